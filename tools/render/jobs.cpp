#include "tools/render/jobs.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/module.h"
#include "tools/render/audio_file.h"
#include "tools/render/demo.h"
#include "tools/render/effect_chain.h"
#include "tools/render/pending_file.h"
#include "tools/render/progress.h"
#include "tools/render/render.h"
#include "tools/render/settings_file.h"

namespace render {
namespace {

constexpr const char* kModuleFileName = "libVantrell.so";

// The directory of the running program, from the link the kernel keeps for it.
std::string ProgramDirectory() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  const std::string program(path.data(), static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

std::string ModulePath(const RenderOptions& options) {
  if (options.modulePath.empty()) return ProgramDirectory() + "/" + kModuleFileName;
  // A bare name would send the loader searching the library path instead of here.
  if (options.modulePath.find('/') == std::string::npos) return "./" + options.modulePath;
  return options.modulePath;
}

Status LoadModule(const RenderOptions& options, std::unique_ptr<host::Module>* module) {
  const std::string path = ModulePath(options);
  *module = std::make_unique<host::Module>(path);
  if ((*module)->IsLoaded()) return std::nullopt;
  // The loader's reason usually starts with the path already.
  std::string reason = (*module)->Error();
  if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
  return RunError("module " + path + ": cannot load: " + reason);
}

Status ConfigFrom(const RenderOptions& options, ChainConfig* config) {
  config->blockLength = options.blockLength;
  config->vectorLength = options.vectorLength;
  config->factor = options.factor;
  config->taps = options.taps;
  config->playBufferOutput = options.playBufferOutput;
  config->trace = options.trace;
  if (options.loadSettings.empty()) return std::nullopt;
  config->settingsName = options.loadSettings;
  return ReadSettingsFile(options.loadSettings, &config->savedSettings);
}

// The output name alone must already say which container to write.
Status CheckOutputName(const std::string& path) {
  int format = 0;
  return ChooseOutputFormat(OutputPlan{path, 1, kDemoSampleRate, SF_FORMAT_PCM_16}, &format);
}

// The saved settings, written under a temporary name now and committed with the output.
Status PrepareSettingsFile(const RenderOptions& options, EffectChain& chain,
                           std::unique_ptr<PendingFile>* file) {
  if (options.saveSettings.empty()) return std::nullopt;
  if (Status failure = PendingFile::Create(options.saveSettings, file)) return failure;
  const std::vector<uint8_t> bytes = chain.SavedSettings();
  if (bytes.size() != kSavedSettingsSize || !(*file)->WriteAll(bytes.data(), bytes.size())) {
    return RunError(options.saveSettings + ": cannot write the module's " +
                    std::to_string(bytes.size()) + " saved bytes");
  }
  return std::nullopt;
}

Status CommitSettings(const std::unique_ptr<PendingFile>& file) {
  return file ? file->Commit() : std::nullopt;
}

int OutputRateFor(int inputRate, int32_t factor) {
  bool exact = true;
  const int rate = OutputRate(inputRate, factor, &exact);
  if (!exact) {
    std::fprintf(stderr,
                 "vantrell-render: warning: %d Hz / %d is not a whole rate; written as %d Hz\n",
                 inputRate, factor, rate);
  }
  return rate;
}

Status RenderFile(const RenderOptions& options, const host::Module& module, ChainConfig config) {
  std::unique_ptr<AudioReader> reader;
  if (Status failure = AudioReader::Open(options.input, &reader)) return failure;
  OutputPlan plan{options.output, reader->Channels(), reader->SampleRate(),
                  options.sampleFormat.value_or(reader->Subtype())};
  int format = 0;
  if (Status failure = ChooseOutputFormat(plan, &format)) return failure;

  EffectChain chain(module, config);
  if (Status failure = chain.Build(reader->Channels())) return failure;
  const ChainLayout& layout = chain.Layout();
  plan.sampleRate = OutputRateFor(reader->SampleRate(), layout.factor);
  std::unique_ptr<AudioWriter> writer;
  if (Status failure = AudioWriter::Create(plan, &writer)) return failure;
  std::unique_ptr<PendingFile> settings;
  if (Status failure = PrepareSettingsFile(options, chain, &settings)) return failure;

  Progress progress = Progress::ForTerminal(reader->TotalFrames(), options.quiet);
  RenderCounts counts;
  if (Status failure = RenderFrames(*reader, chain, *writer, progress, &counts)) return failure;
  if (Status failure = writer->Commit()) return failure;
  if (Status failure = CommitSettings(settings)) return failure;
  if (!options.quiet) {
    std::printf("%s -> %s: %d channel%s, %d Hz -> %d Hz, factor %d, %d taps, %lld -> %lld frames\n",
                options.input.c_str(), options.output.c_str(), reader->Channels(),
                reader->Channels() == 1 ? "" : "s", reader->SampleRate(), plan.sampleRate,
                layout.factor, layout.taps, static_cast<long long>(counts.inputFrames),
                static_cast<long long>(counts.outputFrames));
  }
  return std::nullopt;
}

Status RenderDemo(const RenderOptions& options, const host::Module& module, ChainConfig config) {
  if (!config.factor && config.savedSettings.empty()) {
    config.factor = kDemoFactor;
    config.factorRequired = false;  // a length without it keeps the module's own choice
  }
  if (!config.taps && config.savedSettings.empty()) config.taps = kDemoTaps;
  EffectChain chain(module, config);
  if (Status failure = chain.Build(1)) return failure;
  const ChainLayout& layout = chain.Layout();
  const DemoSignal signal = MakeDemoSignal(layout.factor, layout.taps);

  const OutputPlan plan{options.output, 1, OutputRateFor(signal.sampleRate, layout.factor),
                        options.sampleFormat.value_or(SF_FORMAT_PCM_24)};
  std::unique_ptr<AudioWriter> writer;
  if (Status failure = AudioWriter::Create(plan, &writer)) return failure;
  std::unique_ptr<PendingFile> settings;
  if (Status failure = PrepareSettingsFile(options, chain, &settings)) return failure;

  SignalSource source(signal.samples, signal.sampleRate);
  RecordingSink recording(*writer);
  Progress progress = Progress::ForTerminal(source.TotalFrames(), options.quiet);
  RenderCounts counts;
  if (Status failure = RenderFrames(source, chain, recording, progress, &counts)) return failure;
  if (Status failure = writer->Commit()) return failure;
  if (Status failure = CommitSettings(settings)) return failure;

  const AliasingMeasurement measurement =
      MeasureAliasing(signal, recording.Recorded(), layout.factor, layout.taps);
  const DemoFacts facts{options.output, DescribeInputPin(config), layout.factor, layout.taps,
                        plan.sampleRate};
  std::fputs(DemoReport(signal, measurement, facts).c_str(), stdout);
  return std::nullopt;
}

Status ListFactors(const host::Module& module, ChainConfig config) {
  // The list depends on the input pin alone; nothing asked of the factor may hide it.
  config.factor.reset();
  config.savedSettings.clear();
  EffectChain chain(module, config);
  if (Status failure = chain.Build(1)) return failure;
  const std::vector<int32_t>& factors = chain.Layout().offeredFactors;
  std::printf("factors offered for %s:", DescribeInputPin(config).c_str());
  for (int32_t factor : factors)
    std::printf(" %d", factor);
  if (factors.empty()) std::printf(" none (the module passes the signal through: factor 1)");
  std::printf("\n");
  return std::nullopt;
}

Status SaveOnly(const RenderOptions& options, const host::Module& module, ChainConfig config) {
  EffectChain chain(module, config);
  if (Status failure = chain.Build(1)) return failure;
  std::unique_ptr<PendingFile> settings;
  if (Status failure = PrepareSettingsFile(options, chain, &settings)) return failure;
  if (Status failure = CommitSettings(settings)) return failure;
  if (!options.quiet) {
    std::printf("%s: factor %d, %d taps saved\n", options.saveSettings.c_str(),
                chain.Layout().factor, chain.Layout().taps);
  }
  return std::nullopt;
}

}  // namespace

Status RunJob(const RenderOptions& options) {
  if (options.job == Job::kHelp) {
    std::fputs(HelpText().c_str(), stdout);
    return std::nullopt;
  }
  if (options.job == Job::kRender || options.job == Job::kDemo) {
    if (Status failure = CheckOutputName(options.output)) return failure;
  }
  ChainConfig config;
  if (Status failure = ConfigFrom(options, &config)) return failure;
  std::unique_ptr<host::Module> module;
  if (Status failure = LoadModule(options, &module)) return failure;
  switch (options.job) {
    case Job::kRender:
      return RenderFile(options, *module, config);
    case Job::kDemo:
      return RenderDemo(options, *module, config);
    case Job::kListFactors:
      return ListFactors(*module, config);
    case Job::kSaveOnly:
      return SaveOnly(options, *module, config);
    case Job::kHelp:
      break;
  }
  return std::nullopt;
}

}  // namespace render
