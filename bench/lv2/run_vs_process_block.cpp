// The LV2 plug-in's run() against the module's ProcessBlock for the same settings, as each is
// loaded by its own kind of host: the plug-in through lilv (LV2_PATH), the module from its file
// through host/. Both process the same 3 s of noise in blocks of 1024 samples; repetitions
// alternate between the two, and each case prints the median of input samples per second and
// the wrapper's cost per input sample against the module's, with the spread of the ratio.
// Then the stereo plug-in in runs of 64 frames, from a host that names that block length
// (bufsz:nominalBlockLength) against one that names none: CPU time per second of audio.
//   lv2_run_vs_process_block MODULE_PATH [SECONDS_PER_REPETITION]
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/effect_host.h"
#include "host/module.h"
#include "host/sample_blocks.h"

namespace {

constexpr int32_t kBlock = 1024;
constexpr size_t kSignal = 3 * 48000;
constexpr int kRepetitions = 7;

struct Case {
  const char* uri;
  int channels;
  int32_t taps;
  int32_t factor;
  float mode;  // 0 Hold, 1 Smooth
  const char* label;
};

std::vector<double> Noise() {
  std::mt19937 engine(1);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(kSignal + kBlock);
  for (double& s : x)
    s = uniform(engine);
  return x;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// One module instance per channel, as a host of the module runs a stereo track.
class ModuleSide {
 public:
  ModuleSide(const host::Module& module, const Case& c) : factor_(c.factor) {
    host::HostSettings settings;
    settings.blockLength = kBlock;
    settings.inputFormat = MakePinFormat(kPinPlayBuffer, kBlock);
    settings.outputFormat = MakePinFormat(kPinPlayBuffer, kBlock);
    for (int ch = 0; ch < c.channels; ++ch) {
      effects_.push_back(std::make_unique<host::EffectHost>(module, settings));
      int32_t taps = c.taps;
      int32_t factor = c.factor;
      effects_.back()->SetParameter(2, &taps);
      effects_.back()->SetParameter(1, &factor);
      effects_.back()->StartProcessing();
    }
    out_.resize(kBlock);
  }
  ~ModuleSide() {
    for (auto& effect : effects_)
      effect->StopProcessing();
  }
  // The blocks' records are made once, so that the host's side allocates nothing per block.
  void Process(std::vector<double>& x, size_t at) {
    inputs_.Set(0, &x[at], kBlock);
    outputs_.Set(0, out_.data(), kBlock / factor_);
    for (auto& effect : effects_)
      effect->ProcessBlock(inputs_, outputs_, nullptr);
  }

 private:
  int32_t factor_;
  std::vector<std::unique_ptr<host::EffectHost>> effects_;
  std::vector<double> out_;
  host::SampleBlocks inputs_;
  host::SampleBlocks outputs_;
};

// The URIDs of the few URIs a host's options name, numbered from 1.
LV2_URID MapUri(LV2_URID_Map_Handle, const char* uri) {
  static const char* const kKnown[] = {LV2_ATOM__Int, LV2_BUF_SIZE__nominalBlockLength};
  for (LV2_URID id = 0; id < 2; ++id) {
    if (std::strcmp(uri, kKnown[id]) == 0) return id + 1;
  }
  return 0;
}

class PluginSide {
 public:
  // With a nominalBlockLength above 0 the host names it among its options.
  PluginSide(LilvWorld* world, const Case& c, const std::vector<double>& x,
             int32_t nominalBlockLength = 0)
      : nominalBlockLength_(nominalBlockLength) {
    LilvNode* uri = lilv_new_uri(world, c.uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    lilv_node_free(uri);
    if (plugin == nullptr) return;
    options_[0] = {LV2_OPTIONS_INSTANCE,
                   0,
                   MapUri(nullptr, LV2_BUF_SIZE__nominalBlockLength),
                   sizeof(int32_t),
                   MapUri(nullptr, LV2_ATOM__Int),
                   &nominalBlockLength_};
    const LV2_Feature mapFeature{LV2_URID__map, &map_};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options_};
    const LV2_Feature* const features[] = {&mapFeature, &optionsFeature, nullptr};
    instance_ =
        lilv_plugin_instantiate(plugin, 48000.0, nominalBlockLength > 0 ? features : nullptr);
    if (instance_ == nullptr) return;
    controls_ = {static_cast<float>(c.factor), static_cast<float>(c.taps), c.mode, 1.0f, 0.0f};
    for (uint32_t p = 0; p < controls_.size(); ++p)
      lilv_instance_connect_port(instance_, p, &controls_[p]);
    input_.assign(x.begin(), x.end());
    outputs_.assign(static_cast<size_t>(c.channels), std::vector<float>(kBlock));
    channels_ = c.channels;
    lilv_instance_activate(instance_);
  }
  ~PluginSide() {
    if (instance_ == nullptr) return;
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
  }
  bool IsLoaded() const { return instance_ != nullptr; }
  // A run of `frames` (<= kBlock) from input sample `at`.
  void Process(size_t at, uint32_t frames = kBlock) {
    for (int ch = 0; ch < channels_; ++ch) {
      lilv_instance_connect_port(instance_, static_cast<uint32_t>(5 + ch), &input_[at]);
      lilv_instance_connect_port(instance_, static_cast<uint32_t>(5 + channels_ + ch),
                                 outputs_[static_cast<size_t>(ch)].data());
    }
    lilv_instance_run(instance_, frames);
  }

 private:
  int32_t nominalBlockLength_;
  LV2_URID_Map map_{nullptr, MapUri};
  LV2_Options_Option options_[2] = {};  // the block length, then the end
  LilvInstance* instance_ = nullptr;
  std::vector<float> controls_;
  std::vector<float> input_;  // both channels read the same samples
  std::vector<std::vector<float>> outputs_;
  int channels_ = 1;
};

// Input samples per second of both sides over about `seconds`, in batches of 64 blocks that
// alternate between them, so that both meet the same load on a shared machine.
template <class A, class B>
std::pair<double, double> Throughputs(A a, B b, double seconds) {
  double elapsedA = 0.0;
  double elapsedB = 0.0;
  size_t blocks = 0;
  size_t at = 0;
  while (elapsedA + elapsedB < seconds) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 64; ++i)
      a((at + static_cast<size_t>(i) * kBlock) % kSignal);
    elapsedA += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 64; ++i)
      b((at + static_cast<size_t>(i) * kBlock) % kSignal);
    elapsedB += Seconds(start);
    blocks += 64;
    at = (at + 64 * kBlock) % kSignal;
  }
  const double samples = static_cast<double>(blocks) * kBlock;
  return {samples / elapsedA, samples / elapsedB};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The stereo plug-in in runs of 64 frames, from a host naming that block length against one
// naming none, at 64 and 256 taps: CPU time per second of audio, medians of the repetitions.
void PrintNamedBlockLength(LilvWorld* world, const std::vector<double>& x, double seconds) {
  constexpr uint32_t kRun = 64;
  std::printf("\nstereo Hold in runs of %u frames, us of CPU per second of 48 kHz audio\n", kRun);
  std::printf("%5s %6s %20s %20s %8s\n", "taps", "factor", "host names none", "host names 64",
              "ratio");
  for (const int32_t taps : {64, 256}) {
    const Case c{"urn:vantrell:lv2:stereo", 2, taps, 4, 0.0f, "stereo Hold"};
    PluginSide unnamed(world, c, x);
    PluginSide named(world, c, x, static_cast<int32_t>(kRun));
    if (!unnamed.IsLoaded() || !named.IsLoaded()) return;
    std::vector<double> unnamedCosts;
    std::vector<double> namedCosts;
    for (int r = 0; r < kRepetitions; ++r) {
      // Each call of Throughputs takes one whole block's samples in kBlock / kRun runs.
      const auto [unnamedRate, namedRate] = Throughputs(
          [&](size_t at) {
            for (uint32_t i = 0; i < kBlock; i += kRun)
              unnamed.Process(at + i, kRun);
          },
          [&](size_t at) {
            for (uint32_t i = 0; i < kBlock; i += kRun)
              named.Process(at + i, kRun);
          },
          seconds);
      unnamedCosts.push_back(48000.0 / unnamedRate * 1e6);
      namedCosts.push_back(48000.0 / namedRate * 1e6);
    }
    std::printf("%5d %6d %20.1f %20.1f %7.2fx\n", taps, c.factor, Median(unnamedCosts),
                Median(namedCosts), Median(namedCosts) / Median(unnamedCosts));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MODULE_PATH [SECONDS_PER_REPETITION]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 0.3;
  host::Module module(argv[1]);
  if (!module.IsLoaded()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], module.Error().c_str());
    return 1;
  }
  LilvWorld* world = lilv_world_new();
  lilv_world_load_all(world);
  std::vector<double> x = Noise();

  const Case cases[] = {
      {"urn:vantrell:lv2:mono", 1, 64, 4, 0.0f, "mono Hold"},
      {"urn:vantrell:lv2:mono", 1, 16, 2, 0.0f, "mono Hold"},
      {"urn:vantrell:lv2:mono", 1, 256, 16, 0.0f, "mono Hold"},
      {"urn:vantrell:lv2:mono", 1, 1024, 4, 0.0f, "mono Hold"},
      {"urn:vantrell:lv2:stereo", 2, 64, 4, 0.0f, "stereo Hold"},
      {"urn:vantrell:lv2:mono", 1, 64, 4, 1.0f, "mono Smooth"},
  };
  std::printf("%-12s %5s %6s %14s %14s %16s %8s\n", "plug-in", "taps", "factor", "module M/s",
              "run() M/s", "run()/module", "goal");
  int status = 0;
  for (const Case& c : cases) {
    ModuleSide moduleSide(module, c);
    PluginSide pluginSide(world, c, x);
    if (!pluginSide.IsLoaded()) {
      std::fprintf(stderr, "%s: not found through LV2_PATH\n", c.uri);
      return 1;
    }
    std::vector<double> moduleRates;
    std::vector<double> pluginRates;
    std::vector<double> ratios;
    for (int r = 0; r < kRepetitions; ++r) {
      const auto [moduleRate, pluginRate] =
          Throughputs([&](size_t at) { moduleSide.Process(x, at); },
                      [&](size_t at) { pluginSide.Process(at); }, seconds);
      // Per channel-sample: a stereo run does two channels' worth of work.
      moduleRates.push_back(moduleRate * c.channels);
      pluginRates.push_back(pluginRate * c.channels);
      ratios.push_back(moduleRates.back() / pluginRates.back());
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    const double ratio = Median(ratios);
    const bool goalCase = c.taps == 64 && c.factor == 4 && c.mode == 0.0f && c.channels == 1;
    const char* goal = !goalCase ? "" : ratio <= 1.2 ? "ok" : "miss";
    if (goalCase && ratio > 1.2) status = 1;
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.2fx (%.2f-%.2f)", ratio, *low, *high);
    std::printf("%-12s %5d %6d %14.1f %14.1f %16s %8s\n", c.label, c.taps, c.factor,
                Median(moduleRates) / 1e6, Median(pluginRates) / 1e6, spread, goal);
  }
  PrintNamedBlockLength(world, x, seconds);
  lilv_world_free(world);
  return status;
}
