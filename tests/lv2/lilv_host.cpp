/*
 * A small LV2 host for the tests: it finds a plug-in through lilv, instantiates it with chosen
 * features and runs audio through it in blocks. Work the plug-in schedules goes through Schedule
 * into jobs_, is carried out between runs or by a worker thread, and its answers come back through
 * Respond and responses_ to be delivered after a run. With a worker thread, both queues are shared
 * under mutex_, which is never held while the plug-in's own code is called. Heap calls made on the
 * audio side add up in audioThreadHeapCalls_.
 */
#include "tests/lv2/lilv_host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/lv2/heap_calls.h"

namespace lv2test {

LilvWorld* World() {
  // Built on the first call and kept until the process ends, so the plug-in pointers it hands out
  // stay valid. The path has to be set before lilv_world_load_all, which looks for the bundles.
  static LilvWorld* world = [] {
    // The build's bundle, whoever starts the test.
    setenv("LV2_PATH", VANTRELL_LV2_PATH, 1);
    LilvWorld* w = lilv_world_new();
    lilv_world_load_all(w);
    return w;
  }();
  return world;
}

// Null when no bundle on the path has this URI. The plug-in belongs to the world, so only the node
// made for the lookup is freed.
const LilvPlugin* FindPlugin(const char* uri) {
  LilvNode* node = lilv_new_uri(World(), uri);
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World()), node);
  lilv_node_free(node);
  return plugin;
}

// Refuses a seventeenth message or one larger than a slot and leaves the queue as it was. It
// stores into fixed slots, so it can be called from run() without allocating.
bool PluginHost::Queue::Push(uint32_t size, const void* data) {
  if (count == 16 || size > sizeof messages[0].data) return false;
  messages[count].size = size;
  std::memcpy(messages[count].data, data, size);
  ++count;
  return true;
}

// A URID is the URI's place in uris_ plus one, since LV2 reserves 0 for "none". The same URI gets
// the same number for the life of this host.
LV2_URID PluginHost::Map(LV2_URID_Map_Handle handle, const char* uri) {
  std::vector<std::string>& uris = static_cast<PluginHost*>(handle)->uris_;
  const auto known = std::find(uris.begin(), uris.end(), uri);
  if (known != uris.end()) return static_cast<LV2_URID>(known - uris.begin() + 1);
  uris.push_back(uri);
  return static_cast<LV2_URID>(uris.size());
}

// An unknown URI or a failed instantiation ends construction early, with no port connected and no
// thread started.
PluginHost::PluginHost(const char* uri, Worker worker, int32_t nominalBlockLength)
    : worker_mode_(worker) {
  const LilvPlugin* plugin = FindPlugin(uri);
  if (plugin == nullptr) return;
  LilvWorld* world = World();
  LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
  const uint32_t ports = lilv_plugin_get_num_ports(plugin);
  // The plug-in is later given the address of each element, so this vector must not be resized
  // once the ports are connected.
  controls_.assign(ports, 0.0f);
  symbols_.resize(ports);
  std::vector<float> defaults(ports, 0.0f);
  lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
  for (uint32_t p = 0; p < ports; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    symbols_[p] = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
    const bool isInput = lilv_port_is_a(plugin, port, input);
    // Ports are visited by index, so channel 0 is the audio port with the lowest index in its
    // direction.
    if (lilv_port_is_a(plugin, port, audio)) {
      (isInput ? inputPorts_ : outputPorts_).push_back(p);
    } else if (lilv_port_is_a(plugin, port, control)) {
      controls_[p] = defaults[p];
    }
  }
  lilv_node_free(audio);
  lilv_node_free(input);
  lilv_node_free(control);

  schedule_.handle = this;
  schedule_.schedule_work = Schedule;
  scheduleFeature_.URI = LV2_WORKER__schedule;
  scheduleFeature_.data = &schedule_;
  const bool withWorker = worker != Worker::kNone;
  map_.handle = this;
  map_.map = Map;
  mapFeature_.URI = LV2_URID__map;
  mapFeature_.data = &map_;
  blockLengths_[0] = nominalBlockLength;
  blockLengths_[1] = 4096;
  const LV2_URID intType = Map(this, LV2_ATOM__Int);
  options_[0] = {LV2_OPTIONS_INSTANCE, 0,       Map(this, LV2_BUF_SIZE__maxBlockLength),
                 sizeof(int32_t),      intType, &blockLengths_[1]};
  options_[1] = {LV2_OPTIONS_INSTANCE, 0,       Map(this, LV2_BUF_SIZE__nominalBlockLength),
                 sizeof(int32_t),      intType, &blockLengths_[0]};
  optionsFeature_.URI = LV2_OPTIONS__options;
  optionsFeature_.data = options_;
  std::vector<const LV2_Feature*> features;
  if (withWorker) features.push_back(&scheduleFeature_);
  // A nominal length of 0 stands for a host that offers neither URID mapping nor options, so the
  // plug-in learns no block length.
  if (nominalBlockLength != 0) {
    features.push_back(&mapFeature_);
    features.push_back(&optionsFeature_);
  }
  // LV2 passes features as an array ended by a null pointer.
  features.push_back(nullptr);
  instance_ = lilv_plugin_instantiate(plugin, kSampleRate, features.data());
  if (instance_ == nullptr) return;
  if (withWorker) {
    // Null if the plug-in has no worker interface; Run then skips jobs and responses altogether.
    worker_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));
  }
  // Every buffer holds kMaxRun samples, so no run may be longer than that.
  inputs_.assign(inputPorts_.size(), std::vector<float>(kMaxRun, 0.0f));
  outputs_.assign(outputPorts_.size(), std::vector<float>(kMaxRun, 0.0f));
  // Started only now because the thread uses instance_ and worker_, which are both set by this
  // point.
  if (worker == Worker::kThread && worker_ != nullptr)
    thread_ = std::thread([this] { WorkerThread(); });
  // Every port first gets a control slot, so none is left unconnected; the audio ports are then
  // moved to their buffers.
  for (uint32_t p = 0; p < ports; ++p)
    lilv_instance_connect_port(instance_, p, &controls_[p]);
  for (size_t c = 0; c < inputPorts_.size(); ++c)
    lilv_instance_connect_port(instance_, inputPorts_[c], inputs_[c].data());
  ConnectOutputs();
}

// The worker finishes its jobs and the plug-in receives every response before it is freed, as
// a host drains its worker before cleanup.
PluginHost::~PluginHost() {
  if (thread_.joinable()) {
    {
      // Set under the mutex, so the thread cannot test its condition, miss the change and then
      // sleep through the notification.
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    // A response may make the plug-in hand back a design to delete: those jobs run here.
    DeliverResponses();
    while (jobs_.count > 0) {
      RunJobs();
      DeliverResponses();
    }
  }
  // Freed last, since the jobs and responses above still call into the instance.
  if (instance_ != nullptr) lilv_instance_free(instance_);
}

// The plug-in reads the slot itself, so the value counts from the next run. An unknown symbol is
// ignored.
void PluginHost::Set(const std::string& symbol, float value) {
  const auto at = std::find(symbols_.begin(), symbols_.end(), symbol);
  if (at != symbols_.end()) controls_[static_cast<size_t>(at - symbols_.begin())] = value;
}

// Also reads what the plug-in wrote to an output control, such as the latency. An unknown symbol
// gives NaN, which equals no expected value.
float PluginHost::Get(const std::string& symbol) const {
  const auto at = std::find(symbols_.begin(), symbols_.end(), symbol);
  return at == symbols_.end() ? NAN : controls_[static_cast<size_t>(at - symbols_.begin())];
}

// In place, the result of a run has overwritten that channel's input.
const float* PluginHost::Output(int channel) const {
  const size_t c = static_cast<size_t>(channel);
  return inPlace_ ? inputs_[c].data() : outputs_[c].data();
}

void PluginHost::SetInPlace(bool inPlace) {
  inPlace_ = inPlace;
  ConnectOutputs();
}

void PluginHost::ConnectOutputs() {
  for (size_t c = 0; c < outputPorts_.size(); ++c) {
    float* buffer = inPlace_ ? inputs_[c].data() : outputs_[c].data();
    lilv_instance_connect_port(instance_, outputPorts_[c], buffer);
  }
}

void PluginHost::Run(uint32_t frames) {
  // Counting is per thread, so what the worker thread allocates meanwhile is left out.
  StartCountingHeapCalls();
  lilv_instance_run(instance_, frames);
  audioThreadHeapCalls_ += StopCountingHeapCalls();
  if (worker_ == nullptr) return;
  // A job scheduled in this run is done and answered before the next one, which makes the timing
  // repeatable; with a thread, the answer arrives after whichever run finds it ready.
  if (worker_mode_ == Worker::kBetweenRuns) RunJobs();
  DeliverResponses();
}

void PluginHost::RunJobs() {
  for (int j = 0; j < jobs_.count; ++j) {
    const Message& job = jobs_.messages[j];
    // Called without the mutex, because Respond takes it and would otherwise deadlock.
    worker_->work(lilv_instance_get_handle(instance_), Respond, this, job.size, job.data);
    std::lock_guard<std::mutex> lock(mutex_);
    ++workerJobs_;
  }
  jobs_.count = 0;
}

void PluginHost::WorkerThread() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || jobs_.count > 0; });
    if (jobs_.count == 0) return;  // stopping, and every job done
    // Copied out, since the queue moves up by one below and run() may add to it while the job is
    // being done.
    const Message job = jobs_.messages[0];
    std::copy(jobs_.messages + 1, jobs_.messages + jobs_.count, jobs_.messages);
    --jobs_.count;
    // Released during the work so that Respond can take the mutex and a run() that schedules a job
    // does not wait for this one to finish.
    lock.unlock();
    worker_->work(lilv_instance_get_handle(instance_), Respond, this, job.size, job.data);
    lock.lock();
    ++workerJobs_;
  }
}

// In the audio thread, after run(): the responses so far, then end_run.
void PluginHost::DeliverResponses() {
  Queue ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken as a copy, so work_response runs with the mutex free: it may schedule another job,
    // which locks it.
    ready = responses_;
    responses_.count = 0;
  }
  StartCountingHeapCalls();
  for (int r = 0; r < ready.count; ++r) {
    const Message& response = ready.messages[r];
    worker_->work_response(lilv_instance_get_handle(instance_), response.size, response.data);
  }
  // LV2 lets a plug-in leave end_run null.
  if (worker_->end_run != nullptr) worker_->end_run(lilv_instance_get_handle(instance_));
  audioThreadHeapCalls_ += StopCountingHeapCalls();
}

// From run(): a lock and a copy, no allocation.
LV2_Worker_Status PluginHost::Schedule(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                       const void* data) {
  PluginHost* host = static_cast<PluginHost*>(handle);
  bool queued;
  {
    std::lock_guard<std::mutex> lock(host->mutex_);
    queued = host->jobs_.Push(size, data);
  }
  if (queued) host->wake_.notify_one();
  return queued ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

// From work(), on whichever thread runs the jobs.
LV2_Worker_Status PluginHost::Respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                      const void* data) {
  PluginHost* host = static_cast<PluginHost*>(handle);
  std::lock_guard<std::mutex> lock(host->mutex_);
  // Lets a test act out a full response queue: this many of the next responses are turned away,
  // then they are accepted again.
  if (host->refusedResponses_ > 0) {
    --host->refusedResponses_;
    return LV2_WORKER_ERR_NO_SPACE;
  }
  return host->responses_.Push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

// Cuts are used in turn and started over when they run out, the last run shortened to fit: 250
// samples with cuts of 100 and 30 run as 100, 30, 100 and 20. Channels must be equally long, and
// each cut at most kMaxRun.
std::vector<std::vector<float>> PluginHost::Process(const std::vector<std::vector<float>>& input,
                                                    const std::vector<uint32_t>& cuts) {
  const size_t length = input[0].size();
  std::vector<std::vector<float>> output(input.size(), std::vector<float>(length));
  size_t at = 0;
  for (size_t c = 0; at < length; ++c) {
    const uint32_t frames =
        static_cast<uint32_t>(std::min<size_t>(cuts[c % cuts.size()], length - at));
    for (size_t ch = 0; ch < input.size(); ++ch)
      std::copy_n(input[ch].begin() + static_cast<std::ptrdiff_t>(at), frames, Input(int(ch)));
    Run(frames);
    for (size_t ch = 0; ch < input.size(); ++ch) {
      std::copy_n(Output(int(ch)), frames, output[ch].begin() + static_cast<std::ptrdiff_t>(at));
    }
    at += frames;
  }
  return output;
}

}  // namespace lv2test
