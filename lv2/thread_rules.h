// LV2's threading rules for one plug-in instance, checked on every entry point in debug builds
// (compiled out with NDEBUG), as a host that breaks them would break the plug-in:
//   - instance calls (activate, deactivate, cleanup) run alone, on the host's main thread;
//   - audio calls (connect_port, run, work_response, end_run) never beside another audio call
//     or an instance call: one audio thread at a time, whichever it is;
//   - work runs on a thread that is not real-time, one call at a time, beside run if it likes.
// The plug-in's own parts check where they stand too: designs are asked for and retired only
// from within an audio call.
#pragma once

#include <atomic>
#include <cassert>

namespace lv2plugin {

class ThreadRules {
 public:
  enum class Call { kInstance, kAudio, kWork };

  // Marks a call of `kind` as running while it lives.
  class Scope {
   public:
    Scope(ThreadRules& rules, Call kind) : rules_(rules), kind_(kind) { rules_.Enter(kind_); }
    ~Scope() { rules_.Leave(kind_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ThreadRules& rules_;
    Call kind_;
  };

  // Whether an audio call is running (for the checks of the plug-in's own parts; with NDEBUG,
  // where nothing is counted, always false).
  bool InAudioCall() const { return audio_.load(std::memory_order_relaxed) > 0; }

 private:
  std::atomic<int>& Counter(Call kind) {
    return kind == Call::kInstance ? instance_ : kind == Call::kAudio ? audio_ : work_;
  }
  // The counters serve the checks alone, so they go with them: a locked instruction on every
  // entry and exit would fence each run() from the work around it.
  void Enter(Call kind) {
#ifndef NDEBUG
    const int before = Counter(kind).fetch_add(1, std::memory_order_acq_rel);
    assert(before == 0 && "LV2: a call of this class is already running on another thread");
    if (kind != Call::kWork) {
      assert(instance_.load(std::memory_order_acquire) + audio_.load(std::memory_order_acquire) ==
                 1 &&
             "LV2: an instance call overlaps an audio call");
    }
#else
    (void)kind;
#endif
  }
  void Leave(Call kind) {
#ifndef NDEBUG
    Counter(kind).fetch_sub(1, std::memory_order_acq_rel);
#else
    (void)kind;
#endif
  }

  std::atomic<int> instance_{0};  // instance calls running
  std::atomic<int> audio_{0};     // audio calls running
  std::atomic<int> work_{0};      // work calls running
};

}  // namespace lv2plugin
