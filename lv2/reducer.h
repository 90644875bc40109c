// The plug-in's processing, apart from the LV2 glue: the channels' input histories, the design
// in use, and the crossfade that takes the output from one setting to the next without a click
// or a gap. Everything Run needs is taken when the reducer is made or activated.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "lv2/controls.h"
#include "lv2/design.h"

namespace lv2plugin {

// Where designs are made and released: the host's worker thread, or, for a host without one,
// at once inside the call. Called from Run only.
class DesignService {
 public:
  virtual ~DesignService() = default;
  // Asks for a design of `key`, handed back later through Reducer::OnDesigned (a null one when
  // it could not be made). False when the request could not be queued; Run asks again later.
  virtual bool RequestDesign(DesignKey key) = 0;
  // Takes a design nobody uses any more, to delete it. False when it could not be queued.
  virtual bool Retire(Design* design) = 0;
};

class Reducer {
 public:
  // The dry histories hold this many samples per channel (a power of two): past the longest
  // latency and a chunk.
  static constexpr int32_t kDryLength = 131072;

  // `service` outlives the reducer; its first designs are planned for runs of `runLength`
  // samples (PlannedRunLength), later ones for the runs the host is seen to make. Call Init
  // before anything else.
  Reducer(int32_t channels, double sampleRate, int32_t runLength, DesignService* service);
  ~Reducer();
  Reducer(const Reducer&) = delete;
  Reducer& operator=(const Reducer&) = delete;

  // Takes the histories and the design for the default controls. False when memory runs out.
  bool Init() noexcept;
  // Starts a new stream: silent histories, and the settings of `controls` at once, with no
  // crossfade. Not real-time safe (it may design).
  void Activate(const Controls& controls) noexcept;
  // Processes `frames` (any count) samples of every channel; in and out may be the same
  // buffers. Allocates, locks and waits for nothing, unless the service designs inside the
  // call (no worker).
  void Run(const Controls& controls, const float* const* in, float* const* out,
           uint32_t frames) noexcept;
  // A design asked for with RequestDesign, or null; from the audio thread (work_response).
  void OnDesigned(Design* design) noexcept;

  // The delay of the output behind the input in samples, for the latency port.
  int32_t Latency() const;
  // The factor of the filters heard, for the rate port.
  int32_t Factor() const { return current_.design->Key().factor; }

 private:
  // What the output is made of: a design's output in a mode, or the dry input delayed by the
  // latency that design and mode have (bypassed, or factor 1), so that neither bypassing nor
  // sweeping through factor 1 moves the signal in time.
  struct Voice {
    Design* design = nullptr;
    OutputMode mode = OutputMode::Hold;
    bool enabled = true;
    bool Is(const Design* d, OutputMode m, bool e) const {
      return design == d && mode == m && enabled == e;
    }
    bool operator==(const Voice& other) const {
      return Is(other.design, other.mode, other.enabled);
    }
    bool operator!=(const Voice& other) const { return !(*this == other); }
  };

  void WatchRuns(uint32_t frames);
  void ChooseVoice(const Controls& controls);
  Design* TakePlan(Design* replanned);
  void StartFade(const Voice& next);
  void FinishFade();
  void ProcessChunk(const float* const* in, float* const* out, uint32_t offset, int32_t count);
  // Moves `design` on by the chunk in input_, every channel.
  void AdvanceDesign(Design* design, int32_t count);
  void Write(const Voice& voice, int32_t channel, int32_t count, float* out);
  // A voice's output for the chunk, in `scratch` or in the design's own buffer.
  const double* Render(const Voice& voice, int32_t channel, int32_t count, double* scratch);
  void Mix(const double* from, const double* to, int32_t count, float* out) const;
  DesignKey KeyOf(const Controls& controls);
  Design* HeldDesign(DesignKey key) const;
  // Whether the voice plays the input from the dry rings, delayed by its latency.
  static bool PlaysDry(const Voice& voice);
  bool Holds(const Design* design) const;
  void Release(Design* design);
  void RetireWaiting();
  void DropAllDesigns();

  int32_t channels_;
  DesignService* service_;
  int32_t fadeLength_;  // samples of one crossfade: 10 ms at the host's rate

  int32_t runLength_;       // the runs designs are planned for now
  int64_t lookLength_;      // samples over which the host's runs are watched: a second
  int64_t lookedAt_ = 0;    // samples of the current look so far
  int32_t longestRun_ = 0;  // the longest run of the current look, within kChunkLength

  // [channel][kDryLength] the input as the host gave it, as a ring: the bypassed output. In
  // floats, which holds the port's samples exactly in half the memory the audio thread sweeps.
  std::vector<std::vector<float>> dry_;
  int32_t dryWrite_ = 0;              // where the next input sample goes in each ring
  int64_t dryRecorded_ = kDryLength;  // samples the rings hold of the recent input
  // [channels * kChannelStride] from AlignedAlloc: the chunk being processed, channel after
  // channel, each on a cache line, so that the decimator's vector loads never split one.
  double* input_ = nullptr;
  std::vector<double> fromScratch_;  // [kChunkLength] the output faded from
  std::vector<double> toScratch_;    // [kChunkLength] the output faded to

  // The key of the last factor and taps read, which change far less often than run() is called.
  float keyFactor_ = std::numeric_limits<float>::quiet_NaN();
  float keyTaps_ = std::numeric_limits<float>::quiet_NaN();
  DesignKey key_{kDefaultFactor, kDefaultTaps};

  Voice current_;  // what the output is
  Voice next_;     // what it fades to, while `fading_`
  bool fading_ = false;
  int64_t fadePosition_ = 0;      // samples since the fade began
  int64_t warmUp_ = 0;            // samples at its start that only fill next_'s new histories
  Design* ready_ = nullptr;       // a design handed back and not yet faded to
  bool requested_ = false;        // a design is being made
  std::vector<Design*> waiting_;  // released designs the service has not taken yet; capacity
                                  // reserved by Init for every design the reducer can hold
};

}  // namespace lv2plugin
