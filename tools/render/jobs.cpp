#include "tools/render/jobs.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "host/module.h"
#include "tools/render/audio_file.h"
#include "tools/render/demo.h"
#include "tools/render/effect_chain.h"
#include "tools/render/file_report.h"
#include "tools/render/interrupt.h"
#include "tools/render/pending_file.h"
#include "tools/render/plot.h"
#include "tools/render/progress.h"
#include "tools/render/render.h"
#include "tools/render/settings_file.h"

namespace render {
namespace {

// A bare name: the loader finds it through the program's RUNPATH, the module built beside the
// program or installed in the prefix's lib/vantrell.
constexpr const char* kModuleFileName = "libVantrell.so";

std::string ModulePath(const RenderOptions& options) {
  if (options.modulePath.empty()) return kModuleFileName;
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
  config->blockLength = options.blockLength.value_or(kDefaultBlockLength);
  config->vectorLength = options.vectorLength;
  config->factor = options.factor;
  config->taps = options.taps;
  config->playBufferOutput = options.playBufferOutput;
  config->trace = options.trace;
  if (options.loadSettings.empty()) {
    config->defaultTaps = !config->taps;
    return std::nullopt;
  }
  config->settingsName = options.loadSettings;
  return ReadSettingsFile(options.loadSettings, &config->savedSettings);
}

// The demo's signal is written as 24-bit samples unless --format says otherwise.
int DemoSubtype() {
  return *SubtypeByName("pcm24");
}

// The stream that carries the JSON summaries: standard output, unless the audio goes there.
std::FILE* JsonStream(const RenderOptions& options) {
  return WritesStandardOutput(options.output) ? stderr : stdout;
}

// Whether people's lines may go to standard error: not when it carries the JSON.
bool StandardErrorIsForPeople(const RenderOptions& options) {
  return !options.json || JsonStream(options) != stderr;
}

// The notes and warnings of one run: printed on standard error as they come, unless it carries
// the JSON, and kept in the run's report for its JSON object.
class Messages {
 public:
  Messages(const RenderOptions& options, Progress& progress, FileReport& report)
      : progress_(progress),
        report_(report),
        notes_(!options.quiet && StandardErrorIsForPeople(options)),
        warnings_(StandardErrorIsForPeople(options)) {}

  void Note(const std::string& text) {
    report_.notes.push_back(text);
    if (notes_) progress_.PrintLine(stderr, "vantrell-render: note: " + text + "\n");
  }
  void Warn(const std::string& text) {
    report_.warnings.push_back(text);
    if (warnings_) progress_.PrintLine(stderr, "vantrell-render: warning: " + text + "\n");
  }

 private:
  Progress& progress_;
  FileReport& report_;
  bool notes_;     // print notes
  bool warnings_;  // print warnings
};

std::string RateWithFactor(int inputRate, int32_t factor) {
  char text[64];
  std::snprintf(text, sizeof text, "%g (factor %d)", static_cast<double>(inputRate) / factor,
                factor);
  return text;
}

// "14700 (factor 3) or 22050 (factor 2)": the rates either side of `rate` that whole factors
// from 2 to 200 reach, the lower first.
std::string NearestRates(int32_t rate, int inputRate) {
  const double ratio = static_cast<double>(inputRate) / rate;
  const int32_t lower = std::clamp(static_cast<int32_t>(std::ceil(ratio)), kMinFactor, kMaxFactor);
  const int32_t higher =
      std::clamp(static_cast<int32_t>(std::floor(ratio)), kMinFactor, kMaxFactor);
  const std::string text = RateWithFactor(inputRate, lower);
  return higher == lower ? text : text + " or " + RateWithFactor(inputRate, higher);
}

// The factor --rate asks for at `inputRate`, which --factor, when also given, must agree with.
Status FactorForRate(const RenderOptions& options, int inputRate, const std::string& input,
                     int32_t* factor) {
  const int32_t rate = *options.rate;
  const std::string subject = input + ": --rate " + std::to_string(rate) + ": ";
  if (rate >= inputRate) {
    return UsageError(subject +
                      (rate == inputRate
                           ? "the input's own rate"
                           : "above the input's " + std::to_string(inputRate) + " Hz") +
                      "; Vantrell only lowers the rate, by a factor from " +
                      std::to_string(kMinFactor) + " to " + std::to_string(kMaxFactor));
  }
  if (inputRate % rate != 0 || inputRate / rate < kMinFactor || inputRate / rate > kMaxFactor) {
    return UsageError(subject + std::to_string(inputRate) + " Hz / " + std::to_string(rate) +
                      " is not a whole factor from " + std::to_string(kMinFactor) + " to " +
                      std::to_string(kMaxFactor) + "; the nearest rates are " +
                      NearestRates(rate, inputRate) + "; sox or ffmpeg convert by other ratios");
  }
  *factor = inputRate / rate;
  if (options.factor && *options.factor != *factor) {
    return UsageError(subject + "disagrees with --factor " + std::to_string(*options.factor) +
                      ": " + std::to_string(inputRate) + " Hz / " + std::to_string(rate) +
                      " is factor " + std::to_string(*factor) + " (give one of them)");
  }
  return std::nullopt;
}

// Without --block, a factor that 1024 does not divide gets the nearest block it does divide.
void ChooseBlock(const RenderOptions& options, ChainConfig* config, Messages& messages) {
  if (options.blockLength || config->vectorLength || !config->factor) return;
  const int32_t factor = *config->factor;
  if (factor < kMinFactor || kDefaultBlockLength % factor == 0) return;
  const int32_t multiple =
      std::max<int32_t>(
          1, static_cast<int32_t>(std::lround(static_cast<double>(kDefaultBlockLength) / factor))) *
      factor;
  config->blockLength = multiple;
  messages.Note("a play buffer of " + std::to_string(multiple) +
                " samples, the multiple of factor " + std::to_string(factor) + " nearest " +
                std::to_string(kDefaultBlockLength) + " (--block chooses another)");
}

int OutputRateFor(int inputRate, int32_t factor, Messages& messages) {
  bool exact = true;
  const int rate = OutputRate(inputRate, factor, &exact);
  if (!exact) {
    messages.Warn(std::to_string(inputRate) + " Hz / " + std::to_string(factor) +
                  " is not a whole rate; written as " + std::to_string(rate) + " Hz");
  }
  return rate;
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

// Puts every file of a run in place, in order; nothing is committed before the run succeeded.
Status CommitAll(std::initializer_list<PendingFile*> files) {
  for (PendingFile* file : files) {
    if (file == nullptr) continue;
    if (Status failure = file->Commit()) return failure;
  }
  return std::nullopt;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The gain and dither for a run: a pass-through at 0 dB keeps the samples as they are.
ConversionPlan ConversionForRun(const RenderOptions& options, int format, int32_t factor) {
  const double gain = std::pow(10.0, options.gainDecibels / 20.0);
  const bool unchanged = factor <= 1 && options.gainDecibels == 0.0;
  return ConversionFor(format, gain, options.dither && !unchanged);
}

// What a render into an output needs besides its source and chain.
struct OutputJob {
  OutputPlan plan;                           // the output at its rate
  FileMetadata metadata;                     // carried over from the input
  bool keepDelay = false;                    // the output as late as a host gets it
  int threads = 1;                           // worker threads for the channels
  std::vector<double>* recording = nullptr;  // null, or where a copy of the output goes
};

// The output sequence of every render: the format, the output, the saved settings and the
// picture made aside, the frames rendered, then everything put in place only when all of it
// succeeded. Fills the report's output side.
Status RenderInto(FrameSource& source, EffectChain& chain, OutputJob& job,
                  const RenderOptions& options, Progress& progress, Messages& messages,
                  FileReport* report) {
  const ChainLayout& layout = chain.Layout();
  OutputFormat format;
  if (Status failure = ChooseOutputFormat(job.plan, &format)) return failure;
  if (!format.note.empty()) messages.Note(format.note);
  std::unique_ptr<AudioWriter> writer;
  if (Status failure = AudioWriter::Create(job.plan, format,
                                           ConversionForRun(options, format.format, layout.factor),
                                           job.metadata, &writer)) {
    return failure;
  }
  std::unique_ptr<PendingFile> settings;
  if (Status failure = PrepareSettingsFile(options, chain, &settings)) return failure;
  std::unique_ptr<PendingFile> picture;
  if (!options.plot.empty()) {
    if (Status failure = PendingFile::Create(options.plot, &picture)) return failure;
  }

  RenderPlan renderPlan;
  renderPlan.trim = DelayTrimFor(layout.factor, layout.taps, job.keepDelay);
  renderPlan.threads = job.threads;
  std::optional<SpectrumPair> spectra;  // only for a plot
  if (picture) {
    spectra.emplace(source.SampleRate(), job.plan.sampleRate, source.Channels())
        .Attach(&renderPlan);
  }
  RecordingSink recording(*writer, job.recording);
  RenderCounts counts;
  if (Status failure = RenderFrames(source, chain, recording, renderPlan, progress, &counts)) {
    return failure;
  }
  if (picture) {
    const PlotRequest request{options.plot, layout.factor, layout.taps, source.SampleRate(),
                              &*spectra};
    if (Status failure = DrawPlot(request, *picture)) return failure;
  }
  if (Status failure = writer->Commit()) return failure;
  if (Status failure = CommitAll({settings.get(), picture.get()})) return failure;

  report->channels = source.Channels();
  report->inputRate = source.SampleRate();
  report->outputRate = job.plan.sampleRate;
  report->inputFrames = counts.inputFrames;
  report->outputFrames = counts.outputFrames;
  report->factor = layout.factor;
  report->taps = layout.taps;
  report->blockLength = layout.inputLength;
  report->trim = renderPlan.trim;
  report->container = format.container;
  report->sampleFormat = SampleFormatName(format.format);
  report->gainDecibels = options.gainDecibels;
  report->clips = writer->Counts();
  return std::nullopt;
}

// One input to one output.
struct FileJob {
  std::string input;
  std::string output;
};

// Everything a file's render shares with the others.
struct Shared {
  const RenderOptions& options;
  const host::Module& module;
  const ChainConfig& config;
  Progress& progress;
  int threads;  // worker threads per file
};

// What the input itself says is wrong with it, after the run: the file ended before the
// length its header gives, or it held samples that are not numbers.
void WarnOfInput(const AudioReader& reader, Messages& messages, FileReport* report) {
  if (reader.TotalFrames() > report->inputFrames) {
    report->truncated = true;
    messages.Warn(reader.Name() + ": truncated: its header promises " +
                  std::to_string(reader.TotalFrames()) + " frames, " +
                  std::to_string(report->inputFrames) + " could be read");
  }
  report->nonFinite = reader.NonFiniteSamples();
  if (report->nonFinite > 0) {
    messages.Warn(reader.Name() + ": " + std::to_string(report->nonFinite) +
                  " samples are NaN or infinite; the lowpass spreads each over the output "
                  "around it");
  }
}

Status RenderFile(const FileJob& job, Shared& shared, FileReport* report) {
  const RenderOptions& options = shared.options;
  Messages messages(options, shared.progress, *report);
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<AudioReader> reader;
  if (Status failure = AudioReader::Open(job.input, &reader)) return failure;
  if (std::optional<std::string> truncation = reader->Truncation()) {
    report->truncated = true;
    messages.Warn(*truncation);
  }
  ChainConfig config = shared.config;
  if (options.rate) {
    int32_t factor = 0;
    if (Status failure = FactorForRate(options, reader->SampleRate(), job.input, &factor)) {
      return failure;
    }
    config.factor = factor;
  }
  OutputJob output;
  output.plan.path = job.output;
  output.plan.type = options.type;
  output.plan.channels = reader->Channels();
  output.plan.sampleRate = reader->SampleRate();
  output.plan.inputSubtype = reader->Subtype();
  output.plan.subtype = options.sampleFormat;
  // Only the container is known yet: what it cannot hold fails before the module is set up.
  OutputFormat format;
  if (Status failure = ChooseOutputFormat(output.plan, &format)) return failure;
  ChooseBlock(options, &config, messages);

  EffectChain chain(shared.module, config);
  if (Status failure = chain.Build(reader->Channels())) return failure;
  const ChainLayout& layout = chain.Layout();
  output.plan.sampleRate = OutputRateFor(reader->SampleRate(), layout.factor, messages);
  // Knowing the length, WAV can choose between its 32-bit sizes and RF64.
  if (reader->TotalFrames() >= 0) {
    output.plan.expectedFrames =
        OutputFrames(reader->TotalFrames(), layout.factor) + layout.outputLength;
  }
  output.metadata = reader->Metadata();
  output.keepDelay = options.keepDelay;
  output.threads = shared.threads;
  if (Status failure =
          RenderInto(*reader, chain, output, options, shared.progress, messages, report)) {
    return failure;
  }
  WarnOfInput(*reader, messages, report);
  if (report->clips.clipped > 0) messages.Warn(ClippingWarning(*report));
  report->seconds = Seconds(started);
  return std::nullopt;
}

// Output names in DIR, each input's own name (with --type, its extension), none twice.
Status PlanFileJobs(const RenderOptions& options, std::vector<FileJob>* jobs) {
  if (options.outputDirectory.empty()) {
    jobs->push_back({options.inputs.front(), options.output});
    return std::nullopt;
  }
  std::string directory = options.outputDirectory;
  // A missing directory is made, as the user asked for the files to go there.
  if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
    return RunError(directory + ": cannot make the directory: " + std::strerror(errno));
  }
  if (directory.back() != '/') directory += '/';
  for (const std::string& input : options.inputs) {
    if (input == kStandardStream) return UsageError("-o DIR: standard input has no name to keep");
    const size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    if (!options.type.empty()) name = name.substr(0, name.rfind('.')) + "." + options.type;
    const std::string output = directory + name;
    for (const FileJob& other : *jobs) {
      if (other.output == output) {
        return UsageError(input + ": its output " + output + " would be written twice (also by " +
                          other.input + ")");
      }
    }
    jobs->push_back({input, output});
  }
  return std::nullopt;
}

// Whether an output would replace its own input.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return a != kStandardStream && b != kStandardStream && stat(a.c_str(), &first) == 0 &&
         stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The cores this process may run on (taskset, cgroups), not those of the machine.
int CoreCount() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The frames of every input, for one progress bar; negative when one is a stream.
int64_t TotalFrames(const std::vector<FileJob>& jobs) {
  int64_t total = 0;
  for (const FileJob& job : jobs) {
    if (job.input == kStandardStream) return -1;
    std::unique_ptr<AudioReader> reader;
    if (AudioReader::Open(job.input, &reader)) continue;  // its own render says why
    if (reader->TotalFrames() < 0) return -1;
    total += reader->TotalFrames();
  }
  return total;
}

// Renders every file, `options.jobs` at once, each on its own thread with its own effects.
Status RenderFiles(const RenderOptions& options, const host::Module& module,
                   const ChainConfig& config) {
  std::vector<FileJob> jobs;
  if (Status failure = PlanFileJobs(options, &jobs)) return failure;
  const auto started = std::chrono::steady_clock::now();
  // No bar where the JSON goes.
  Progress progress = Progress::ForTerminal([&jobs] { return TotalFrames(jobs); },
                                            options.quiet || !StandardErrorIsForPeople(options));
  const int parallel =
      std::clamp(options.jobs > 0 ? options.jobs : CoreCount(), 1, static_cast<int>(jobs.size()));
  Shared shared{options, module, config, progress, std::max(1, CoreCount() / parallel)};

  std::vector<Status> outcomes(jobs.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t k; (k = next++) < jobs.size() && !StopRequested();) {
      FileReport report;
      report.input = jobs[k].input;
      report.output = jobs[k].output;
      Status& outcome = outcomes[k];
      try {
        outcome = SameFile(jobs[k].input, jobs[k].output)
                      ? UsageError(jobs[k].output + ": is the input itself; choose another name")
                      : RenderFile(jobs[k], shared, &report);
      } catch (const std::bad_alloc&) {
        outcome = RunError(jobs[k].input + ": out of memory");
      }
      if (outcome) {
        report.error = outcome->message;
        if (StandardErrorIsForPeople(options)) {
          progress.PrintLine(stderr, "vantrell-render: " + outcome->message + "\n");
        }
      }
      if (options.json) {
        progress.PrintLine(JsonStream(options), JsonSummary(report) + "\n");
      } else if (!options.quiet && !outcome) {
        progress.PrintLine(stderr, HumanSummary(report) + "\n");
      }
    }
  };
  std::vector<std::thread> threads;
  for (int k = 1; k < parallel; ++k)
    threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads)
    thread.join();
  progress.Finish();

  // Each file that was stopped said so already.
  if (StopRequested()) return Failure{StopExitCode(), ""};
  if (jobs.size() == 1) {
    // The message is out already; only the exit status is left to give.
    return outcomes.front() ? Failure{outcomes.front()->exitCode, ""} : Status{};
  }
  const size_t failed = static_cast<size_t>(
      std::count_if(outcomes.begin(), outcomes.end(), [](const Status& s) { return bool(s); }));
  if (!options.quiet && !options.json) {
    char total[160];
    std::snprintf(total, sizeof total, "%zu files: %zu rendered, %zu failed, %.2f s\n", jobs.size(),
                  jobs.size() - failed, failed, Seconds(started));
    progress.PrintLine(stderr, total);
  }
  if (failed == 0) return std::nullopt;
  return Failure{kExitFailure, ""};
}

Status RenderDemo(const RenderOptions& options, const host::Module& module, ChainConfig config) {
  if (!config.factor && config.savedSettings.empty()) {
    config.factor = kDemoFactor;
    config.factorRequired = false;  // a length without it keeps the module's own choice
  }
  EffectChain chain(module, config);
  if (Status failure = chain.Build(1)) return failure;
  const ChainLayout& layout = chain.Layout();
  const DemoSignal signal = MakeDemoSignal(layout.factor, layout.taps);
  Progress progress = Progress::ForTerminal(
      [&signal] { return static_cast<int64_t>(signal.samples.size()); }, options.quiet);
  FileReport report;
  Messages messages(options, progress, report);

  SignalSource source(signal.samples, signal.sampleRate);
  OutputJob output;
  output.plan.path = options.output;
  output.plan.type = options.type;
  output.plan.sampleRate = OutputRateFor(signal.sampleRate, layout.factor, messages);
  output.plan.inputSubtype = DemoSubtype();
  output.plan.subtype = options.sampleFormat;
  output.plan.expectedFrames = OutputFrames(source.TotalFrames(), layout.factor);
  // The measurement reads the output as a host gets it, aligned with the input it came from.
  output.keepDelay = true;
  std::vector<double> recorded;
  output.recording = &recorded;
  if (Status failure = RenderInto(source, chain, output, options, progress, messages, &report)) {
    return failure;
  }
  const AliasingMeasurement measurement =
      MeasureAliasing(signal, recorded, layout.factor, layout.taps);
  const DemoFacts facts{options.output, DescribeInputPin(config), layout.factor, layout.taps,
                        output.plan.sampleRate};
  std::fputs(DemoReport(signal, measurement, facts).c_str(), stderr);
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
  if (Status failure = CommitAll({settings.get()})) return failure;
  if (!options.quiet) {
    std::fprintf(stderr, "%s: factor %d, %d taps saved\n", options.saveSettings.c_str(),
                 chain.Layout().factor, chain.Layout().taps);
  }
  return std::nullopt;
}

// The output name alone must already say which container to write.
Status CheckOutputName(const RenderOptions& options) {
  if (options.job == Job::kRender && !options.outputDirectory.empty()) return std::nullopt;
  OutputPlan plan;
  plan.path = options.output;
  plan.type = options.type;
  plan.sampleRate = kDemoSampleRate;
  plan.inputSubtype = DemoSubtype();
  OutputFormat format;
  return ChooseOutputFormat(plan, &format);
}

}  // namespace

Status RunJob(const RenderOptions& options) {
  if (options.job == Job::kHelp) {
    std::fputs(HelpText().c_str(), stdout);
    return std::nullopt;
  }
  if (options.job == Job::kVersion) {
    std::printf("vantrell-render %s (%s)\n", VANTRELL_VERSION, LibraryVersion().c_str());
    return std::nullopt;
  }
  if (options.job == Job::kRender || options.job == Job::kDemo) {
    if (Status failure = CheckOutputName(options)) return failure;
  }
  // The trace is for people: it would break the JSON stream a script reads.
  if (options.trace && !StandardErrorIsForPeople(options)) {
    return UsageError(
        "--trace: standard error carries the JSON while the audio goes to "
        "standard output; write the audio to a file, or leave out --json");
  }
  ChainConfig config;
  if (Status failure = ConfigFrom(options, &config)) return failure;
  std::unique_ptr<host::Module> module;
  if (Status failure = LoadModule(options, &module)) return failure;
  switch (options.job) {
    case Job::kRender:
      return RenderFiles(options, *module, config);
    case Job::kDemo:
      return RenderDemo(options, *module, config);
    case Job::kListFactors:
      return ListFactors(*module, config);
    case Job::kSaveOnly:
      return SaveOnly(options, *module, config);
    case Job::kHelp:
    case Job::kVersion:
      break;
  }
  return std::nullopt;
}

}  // namespace render
