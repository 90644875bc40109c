// The LV2 entry points: two plug-ins, mono and stereo, over one Reducer each. A change of
// factor or taps is designed on the host's worker (work:schedule) when it offers one, else on
// a worker of the plug-in's own, so that run() is real-time safe in every host.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "lv2/controls.h"
#include "lv2/design.h"
#include "lv2/own_worker.h"
#include "lv2/plugin_uris.h"
#include "lv2/reducer.h"
#include "lv2/thread_rules.h"

namespace lv2plugin {
namespace {

// Port indices as vantrell.ttl numbers them; the controls come first in both plug-ins.
enum Port : uint32_t {
  kFactorPort = 0,
  kTapsPort = 1,
  kModePort = 2,
  kEnabledPort = 3,
  kLatencyPort = 4,
  kFirstAudioPort = 5,  // the inputs, then the outputs, then the rate (RatePort)
};

// The rate port follows the audio ports, so that adding it moved no port.
uint32_t RatePort(int32_t channels) {
  return kFirstAudioPort + 2 * static_cast<uint32_t>(channels);
}

// What run() hands to the worker: a design to make, or one to delete.
struct WorkRequest {
  enum Kind : uint32_t { kDesign, kRetire } kind;
  DesignKey key;   // kDesign: what to make
  Design* design;  // kRetire: what to delete
};

class Plugin final : public DesignService {
 public:
  // The first designs are planned for runs of `runLength` samples (PlannedRunLength).
  Plugin(int32_t channels, double sampleRate, int32_t runLength)
      : channels_(channels),
        sampleRate_(sampleRate),
        reducer_(channels, sampleRate, runLength, this) {}

  // Takes the host's worker, or starts one of the plug-in's own over `ownInterface` when the
  // host offers none. False when memory runs out or the thread cannot start.
  bool Init(const LV2_Worker_Schedule* hostSchedule,
            const LV2_Worker_Interface* ownInterface) noexcept {
    if (!reducer_.Init()) return false;
    schedule_ = hostSchedule;
    if (schedule_ != nullptr) return true;
    ownWorker_.reset(new (std::nothrow) OwnWorker(ownInterface, this));
    if (ownWorker_ == nullptr || !ownWorker_->Start()) return false;
    schedule_ = ownWorker_->Schedule();
    return true;
  }

  // The own worker's last answers are taken as run() takes them: no other call runs now.
  ~Plugin() override {
    ThreadRules::Scope scope(rules_, ThreadRules::Call::kAudio);
    ownWorker_.reset();
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  ThreadRules& Rules() { return rules_; }

  void Connect(uint32_t port, void* data) {
    float* value = static_cast<float*>(data);
    switch (port) {
      case kFactorPort:
        factor_ = value;
        return;
      case kTapsPort:
        taps_ = value;
        return;
      case kModePort:
        mode_ = value;
        return;
      case kEnabledPort:
        enabled_ = value;
        return;
      case kLatencyPort:
        latency_ = value;
        return;
      default:
        break;
    }
    if (port == RatePort(channels_)) {
      rate_ = value;
      return;
    }
    const uint32_t audio = port - kFirstAudioPort;
    if (audio < static_cast<uint32_t>(channels_)) {
      inputs_[audio] = value;
    } else if (audio < static_cast<uint32_t>(2 * channels_)) {
      outputs_[audio - channels_] = value;
    }
  }

  void Activate() noexcept {
    reducer_.Activate(ReadControls());
    WriteOutputControls();
  }

  void Run(uint32_t frames) noexcept {
    if (ownWorker_ != nullptr) ownWorker_->DeliverResponses();
    // A plain load first: the exchange, a locked instruction, only when there is news.
    if (responseLost_.load(std::memory_order_relaxed) &&
        responseLost_.exchange(false, std::memory_order_acquire)) {
      reducer_.OnDesigned(nullptr);
    }
    reducer_.Run(ReadControls(), inputs_, outputs_, frames);
    WriteOutputControls();
  }

  // On the worker thread: make or delete a design.
  LV2_Worker_Status Work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                         uint32_t size, const void* data) noexcept {
    if (size != sizeof(WorkRequest)) return LV2_WORKER_ERR_UNKNOWN;
    WorkRequest request;
    std::memcpy(&request, data, sizeof request);
    if (request.kind == WorkRequest::kRetire) {
      delete request.design;
      return LV2_WORKER_SUCCESS;
    }
    Design* design = Design::Create(request.key, channels_);
    // A null design also answers, so that run() may ask again.
    if (respond(handle, sizeof design, &design) != LV2_WORKER_SUCCESS) {
      delete design;
      // The host could not queue the answer: the next run() learns of it and asks again.
      responseLost_.store(true, std::memory_order_release);
      return LV2_WORKER_ERR_NO_SPACE;
    }
    return LV2_WORKER_SUCCESS;
  }

  // In the audio thread: the worker's design.
  LV2_Worker_Status WorkResponse(uint32_t size, const void* body) noexcept {
    if (size != sizeof(Design*)) return LV2_WORKER_ERR_UNKNOWN;
    Design* design = nullptr;
    std::memcpy(&design, body, sizeof design);
    reducer_.OnDesigned(design);
    return LV2_WORKER_SUCCESS;
  }

  bool RequestDesign(DesignKey key) override {
    return Schedule(WorkRequest{WorkRequest::kDesign, key, nullptr});
  }

  bool Retire(Design* design) override {
    return Schedule(WorkRequest{WorkRequest::kRetire, DesignKey{0, 0}, design});
  }

 private:
  // From run() only: the reducer asks for designs and retires them as it processes.
  bool Schedule(const WorkRequest& request) {
    assert(rules_.InAudioCall() && "designs are asked for and retired only from run()");
    return schedule_->schedule_work(schedule_->handle, sizeof request, &request) ==
           LV2_WORKER_SUCCESS;
  }

  // A port the host has not connected reads as its default.
  Controls ReadControls() const {
    Controls controls;
    if (factor_ != nullptr) controls.factor = *factor_;
    if (taps_ != nullptr) controls.taps = *taps_;
    if (mode_ != nullptr) controls.mode = *mode_;
    if (enabled_ != nullptr) controls.enabled = *enabled_;
    return controls;
  }

  void WriteOutputControls() {
    if (latency_ != nullptr) *latency_ = static_cast<float>(reducer_.Latency());
    if (rate_ == nullptr) return;
    // A division only when the factor heard has changed.
    if (reducer_.Factor() != rateFactor_) {
      rateFactor_ = reducer_.Factor();
      rateValue_ = static_cast<float>(sampleRate_ / rateFactor_);
    }
    *rate_ = rateValue_;
  }

  int32_t channels_;
  double sampleRate_;                              // the host's, in Hz
  const LV2_Worker_Schedule* schedule_ = nullptr;  // the host's worker, or ownWorker_'s
  ThreadRules rules_;
  // Set by the worker when the host refused its answer, taken by run(); lock-free.
  std::atomic<bool> responseLost_{false};
  Reducer reducer_;
  const float* factor_ = nullptr;
  const float* taps_ = nullptr;
  const float* mode_ = nullptr;
  const float* enabled_ = nullptr;
  float* latency_ = nullptr;
  float* rate_ = nullptr;
  int32_t rateFactor_ = 0;  // the factor rateValue_ is for
  float rateValue_ = 0.0f;  // the host's rate divided by it
  const float* inputs_[2] = {};
  float* outputs_[2] = {};
  // Only when the host has no worker. Declared last, so that it stops before the reducer goes:
  // it hands back the designs still being made.
  std::unique_ptr<OwnWorker> ownWorker_;
};

Plugin* From(LV2_Handle instance) {
  return static_cast<Plugin*>(instance);
}

// The entry points, each a forwarder that lets no exception out and, in debug builds, checks
// the threading class LV2 gives it (thread_rules.h): instantiate, activate, deactivate and
// cleanup on the host's main thread, alone; connect_port, run and work_response in the audio
// thread; work on the worker's.
using Call = ThreadRules::Call;

// data may be null (a port disconnected): its control then reads as its default.
void ConnectPort(LV2_Handle instance, uint32_t port, void* data) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kAudio);
  From(instance)->Connect(port, data);
}

// Reads the control ports already connected, so that a stream starts at their settings.
void Activate(LV2_Handle instance) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kInstance);
  From(instance)->Activate();
}

// Any frame count, 0 included; every audio port connected.
void Run(LV2_Handle instance, uint32_t frames) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kAudio);
  From(instance)->Run(frames);
}

// The next activate starts afresh; nothing to release before.
void Deactivate(LV2_Handle instance) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kInstance);
}

// The host has drained its worker; the plug-in's own stops with it.
void Cleanup(LV2_Handle instance) noexcept {
  { ThreadRules::Scope scope(From(instance)->Rules(), Call::kInstance); }
  delete From(instance);
}

LV2_Worker_Status WorkOf(LV2_Handle instance, LV2_Worker_Respond_Function respond,
                         LV2_Worker_Respond_Handle handle, uint32_t size,
                         const void* data) noexcept {
  return From(instance)->Work(respond, handle, size, data);
}

LV2_Worker_Status WorkResponseOf(LV2_Handle instance, uint32_t size, const void* body) noexcept {
  return From(instance)->WorkResponse(size, body);
}

LV2_Worker_Status Work(LV2_Handle instance, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kWork);
  return WorkOf(instance, respond, handle, size, data);
}

LV2_Worker_Status WorkResponse(LV2_Handle instance, uint32_t size, const void* body) noexcept {
  ThreadRules::Scope scope(From(instance)->Rules(), Call::kAudio);
  return WorkResponseOf(instance, size, body);
}

// What the host calls.
const LV2_Worker_Interface kWorkerInterface = {Work, WorkResponse, nullptr};
// What the plug-in's own worker calls: its answers arrive from within run(), an audio call
// already.
const LV2_Worker_Interface kOwnWorkerInterface = {WorkOf, WorkResponseOf, nullptr};

const void* ExtensionData(const char* uri) noexcept {
  return std::strcmp(uri, LV2_WORKER__interface) == 0 ? &kWorkerInterface : nullptr;
}

// The host's nominal block length (bufsz:nominalBlockLength, an atom:Int) among its options,
// or 0 when it names none; either may be null.
int64_t NominalBlockLength(const LV2_Options_Option* options, const LV2_URID_Map* map) {
  if (options == nullptr || map == nullptr) return 0;
  const LV2_URID key = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
  const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
  for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
    if (option->key == key && option->type == intType && option->size == sizeof(int32_t) &&
        option->value != nullptr) {
      return *static_cast<const int32_t*>(option->value);
    }
  }
  return 0;
}

// features may be null or lack the worker, the options or the URID map; null is returned when
// memory runs out or the plug-in's own worker cannot start.
LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features) noexcept {
  const LV2_Worker_Schedule* schedule = nullptr;
  const LV2_Options_Option* options = nullptr;
  const LV2_URID_Map* map = nullptr;
  lv2_features_query(features, LV2_WORKER__schedule, &schedule, false, LV2_OPTIONS__options,
                     &options, false, LV2_URID__map, &map, false,
                     static_cast<const char*>(nullptr));
  const int32_t channels = std::strcmp(descriptor->URI, kStereoUri) == 0 ? 2 : 1;
  const int32_t runLength = PlannedRunLength(NominalBlockLength(options, map));
  Plugin* plugin = new (std::nothrow) Plugin(channels, sampleRate, runLength);
  if (plugin != nullptr && !plugin->Init(schedule, &kOwnWorkerInterface)) {
    delete plugin;
    plugin = nullptr;
  }
  return plugin;
}

const LV2_Descriptor kDescriptors[] = {
    {kMonoUri, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData},
    {kStereoUri, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData},
};

}  // namespace
}  // namespace lv2plugin

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  const uint32_t count = sizeof lv2plugin::kDescriptors / sizeof lv2plugin::kDescriptors[0];
  return index < count ? &lv2plugin::kDescriptors[index] : nullptr;
}
