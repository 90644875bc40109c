// A small LV2 host on lilv for the tests: one instance of a plug-in found through LV2_PATH,
// its ports connected to buffers this host owns, and optionally the worker feature: its jobs
// run either after each run(), as an offline host runs them, or on a thread of their own, as a
// real-time host runs them. Responses reach work_response() after each run(), then end_run().
// Heap calls are counted during run() and work_response(), the plug-in's audio-thread calls.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lv2/plugin_uris.h"

namespace lv2test {

using lv2plugin::kMonoUri;
using lv2plugin::kStereoUri;
constexpr double kSampleRate = 48000.0;
// The longest run this host asks for.
constexpr uint32_t kMaxRun = 8192;

// The plug-ins of the build's bundle (LV2_PATH is set to it), loaded once for the process.
const LilvPlugin* FindPlugin(const char* uri);
LilvWorld* World();

// How the host offers the worker feature.
enum class Worker {
  kNone,         // not at all: the plug-in designs on a thread of its own
  kBetweenRuns,  // each job runs after the run() that scheduled it, before the next run()
  kThread,       // jobs run on a thread of the host's, whenever it gets to them
};

class PluginHost {
 public:
  // With a nominalBlockLength other than 0 the host offers its options (that length, as
  // bufsz:nominalBlockLength, beside an option the plug-in does not know) and a URID map.
  PluginHost(const char* uri, Worker worker, int32_t nominalBlockLength = 0);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  bool IsLoaded() const { return instance_ != nullptr; }
  int channels() const { return static_cast<int>(inputs_.size()); }

  // A control input by symbol ("factor", "taps", "mode", "enabled").
  void Set(const std::string& symbol, float value);
  // A control port's value by symbol: an input as set, an output as the plug-in left it.
  float Get(const std::string& symbol) const;
  float Latency() const { return Get("latency"); }

  void Activate() { lilv_instance_activate(instance_); }
  void Deactivate() { lilv_instance_deactivate(instance_); }

  // The input and output buffers of a channel, kMaxRun samples each; with `inPlace` the output
  // ports are connected to the input buffers.
  float* Input(int channel) { return inputs_[static_cast<size_t>(channel)].data(); }
  const float* Output(int channel) const;
  void SetInPlace(bool inPlace);

  // One run() of `frames` (<= kMaxRun) samples, then the worker's jobs.
  void Run(uint32_t frames);
  // Runs a whole stream, one vector per channel, cut into runs of the given lengths in turn.
  std::vector<std::vector<float>> Process(const std::vector<std::vector<float>>& input,
                                          const std::vector<uint32_t>& cuts);

  // Heap calls counted in run() and work_response() since the host was made.
  int64_t AudioThreadHeapCalls() const { return audioThreadHeapCalls_; }
  int64_t WorkerJobs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return workerJobs_;
  }
  // The next `count` responses of the worker are refused, as by a host whose queue is full.
  void RefuseResponses(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    refusedResponses_ = count;
  }

 private:
  // Queues of fixed capacity, so that schedule_work and respond themselves allocate nothing.
  struct Message {
    uint32_t size = 0;
    unsigned char data[64] = {};
  };
  struct Queue {
    Message messages[16];
    int count = 0;
    bool Push(uint32_t size, const void* data);
  };
  static LV2_Worker_Status Schedule(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                    const void* data);
  static LV2_Worker_Status Respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                   const void* data);
  void RunJobs();
  void WorkerThread();
  void DeliverResponses();
  void ConnectOutputs();

  LilvInstance* instance_ = nullptr;
  const LV2_Worker_Interface* worker_ = nullptr;  // the plug-in's, when the host offers one
  LV2_Worker_Schedule schedule_{};
  LV2_Feature scheduleFeature_{};
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri);
  std::vector<std::string> uris_;  // URID n is uris_[n - 1]
  LV2_URID_Map map_{};
  LV2_Feature mapFeature_{};
  int32_t blockLengths_[2] = {};  // the option values: the nominal block length, a stranger
  LV2_Options_Option options_[3] = {};
  LV2_Feature optionsFeature_{};
  std::vector<float> controls_;  // one value per port, read by control ports
  std::vector<std::string> symbols_;
  std::vector<uint32_t> inputPorts_;
  std::vector<uint32_t> outputPorts_;
  std::vector<std::vector<float>> inputs_;
  std::vector<std::vector<float>> outputs_;
  bool inPlace_ = false;
  Worker worker_mode_ = Worker::kNone;
  std::mutex mutex_;  // guards the queues and stopping_ (the worker thread shares them)
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
  Queue jobs_;
  Queue responses_;
  int64_t audioThreadHeapCalls_ = 0;
  int64_t workerJobs_ = 0;
  int refusedResponses_ = 0;  // responses still to refuse
};

}  // namespace lv2test
