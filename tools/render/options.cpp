#include "tools/render/options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tools/render/audio_file.h"

namespace render {
namespace {

// A whole decimal number within [min, max], the whole text and nothing else; `bounds`, when
// given, says why the range is what it is.
Status ParseWhole(const std::string& option, const std::string& text, long min, long max,
                  int32_t* value, const std::string& bounds = "") {
  char* end = nullptr;
  errno = 0;
  const long number = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE) {
    return UsageError(option + " " + text + ": not a whole number");
  }
  if (number < min || number > max) {
    return UsageError(option + " " + text + ": out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")" + (bounds.empty() ? "" : ": " + bounds));
  }
  *value = static_cast<int32_t>(number);
  return std::nullopt;
}

Status ParseOptional(const std::string& option, const std::string& text, long min, long max,
                     std::optional<int32_t>* value, const std::string& bounds = "") {
  int32_t number = 0;
  if (Status failure = ParseWhole(option, text, min, max, &number, bounds)) return failure;
  *value = number;
  return std::nullopt;
}

struct OptionRule {
  const char* name;  // e.g. "--block"
  bool takesValue;   // whether the next argument (or "=value") belongs to it
  std::function<Status(RenderOptions&, const std::string&)> apply;
};

const std::vector<OptionRule>& Rules() {
  static const std::vector<OptionRule> rules = {
      {"--block", true,
       [](RenderOptions& o, const std::string& v) {
         return ParseWhole("--block", v, 1, kMaxBlockLength, &o.blockLength);
       }},
      {"--vector", true,
       [](RenderOptions& o, const std::string& v) {
         return ParseOptional("--vector", v, kMinVectorLength, kMaxBlockLength, &o.vectorLength);
       }},
      {"--factor", true,
       [](RenderOptions& o, const std::string& v) {
         return ParseOptional("--factor", v, 1, INT32_MAX, &o.factor);
       }},
      {"--taps", true,
       [](RenderOptions& o, const std::string& v) {
         return ParseOptional("--taps", v, kMinTaps, kMaxTaps, &o.taps,
                              "the lowpass needs at least " + std::to_string(kMinTaps) + " taps");
       }},
      {"--format", true,
       [](RenderOptions& o, const std::string& v) -> Status {
         o.sampleFormat = SubtypeByName(v);
         if (!o.sampleFormat) {
           return UsageError("--format " + v + ": unknown sample format (use one of " +
                             SampleFormatNames() + ")");
         }
         return std::nullopt;
       }},
      {"--module", true,
       [](RenderOptions& o, const std::string& v) -> Status {
         o.modulePath = v;
         return std::nullopt;
       }},
      {"--save-settings", true,
       [](RenderOptions& o, const std::string& v) -> Status {
         o.saveSettings = v;
         return std::nullopt;
       }},
      {"--load-settings", true,
       [](RenderOptions& o, const std::string& v) -> Status {
         o.loadSettings = v;
         return std::nullopt;
       }},
      {"--play-buffer-output", false,
       [](RenderOptions& o, const std::string&) -> Status {
         o.playBufferOutput = true;
         return std::nullopt;
       }},
      {"--trace", false,
       [](RenderOptions& o, const std::string&) -> Status {
         o.trace = true;
         return std::nullopt;
       }},
      {"--quiet", false,
       [](RenderOptions& o, const std::string&) -> Status {
         o.quiet = true;
         return std::nullopt;
       }},
  };
  return rules;
}

const OptionRule* FindRule(const std::string& name) {
  for (const OptionRule& rule : Rules()) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// Which job the flags and the file names ask for.
struct JobRequest {
  bool demo = false;
  bool listFactors = false;
  bool help = false;
  std::vector<std::string> files;
};

Status ChooseJob(const JobRequest& request, RenderOptions* options) {
  const size_t files = request.files.size();
  if (request.help) {
    options->job = Job::kHelp;
  } else if (request.demo) {
    if (request.listFactors) return UsageError("--demo and --list-factors: choose one");
    if (files != 1) return UsageError("--demo: give exactly one output file (--demo OUT.wav)");
    options->job = Job::kDemo;
    options->output = request.files[0];
  } else if (request.listFactors) {
    if (files != 0) return UsageError("--list-factors: takes no audio files");
    options->job = Job::kListFactors;
  } else if (files == 2) {
    options->job = Job::kRender;
    options->input = request.files[0];
    options->output = request.files[1];
  } else if (files == 0 && !options->saveSettings.empty()) {
    options->job = Job::kSaveOnly;
  } else if (files == 0) {
    return UsageError("no input: give INPUT OUTPUT, or --demo OUT.wav (see --help)");
  } else if (files == 1) {
    return UsageError(request.files[0] + ": no output file given (INPUT OUTPUT)");
  } else {
    return UsageError("too many file names: expected INPUT OUTPUT, got " + std::to_string(files));
  }
  return std::nullopt;
}

}  // namespace

Status ParseOptions(int argc, const char* const* argv, RenderOptions* options) {
  JobRequest request;
  bool onlyFiles = false;  // after "--"
  for (int k = 0; k < argc; ++k) {
    const std::string argument = argv[k];
    if (onlyFiles || argument.size() < 2 || argument[0] != '-') {
      request.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
    } else if (argument == "--help" || argument == "-h") {
      request.help = true;
    } else if (argument == "--demo") {
      request.demo = true;
    } else if (argument == "--list-factors") {
      request.listFactors = true;
    } else {
      const size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      const OptionRule* rule = FindRule(name);
      if (rule == nullptr) return UsageError(name + ": unknown option (see --help)");
      std::string value;
      if (rule->takesValue && equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (rule->takesValue) {
        if (k + 1 >= argc) return UsageError(name + ": needs a value");
        value = argv[++k];
      } else if (equals != std::string::npos) {
        return UsageError(name + ": takes no value");
      }
      if (Status failure = rule->apply(*options, value)) return failure;
    }
  }
  return ChooseJob(request, options);
}

std::string HelpText() {
  return R"(usage: vantrell-render [options] INPUT OUTPUT
       vantrell-render [options] --demo OUTPUT
       vantrell-render [options] --list-factors

Renders an audio file through the Vantrell module as a host does: one effect instance per
channel, each lowpass-filtered and reduced by the factor; OUTPUT is written at the input rate
divided by the factor. INPUT may be any file libsndfile reads; OUTPUT is WAV, FLAC or AIFF by
its name (.wav, .flac, .aif, .aiff) and keeps the input's sample format unless --format says
otherwise. OUTPUT is replaced only when the whole run succeeds.

Input pin:
  --block N            the host's play buffer of N samples, 1 to 1048576 (default 1024);
                       the input pin takes blocks of N samples unless --vector is given
  --vector L           the input pin as a vector of L doubles, 2 to 1048576: blocks of L
Effect settings:
  --factor F           reduction factor; only those the module offers for the block length
                       (see --list-factors). Default: the module's choice, its smallest.
                       A length without a divisor from 2 to 200 offers none: then the module
                       passes the signal through and only --factor 1 is accepted
  --taps T             lowpass filter taps, 5 to 1048576 (default: the module's 16)
  --play-buffer-output ask the module to announce its output as the host's play buffer;
                       it does so only when the output block is as long as the play buffer
                       (factor 1, or --vector 2N with factor 2); the samples are the same
  --load-settings FILE start from the module's 12 saved bytes in FILE (options still win)
  --save-settings FILE keep the module's 12 saved bytes in FILE; without audio files this
                       only configures the module and saves
Files and output:
  --format NAME        output samples: pcm16, pcm24, pcm32, float or double
                       (FLAC holds only pcm16 and pcm24)
  --module PATH        the module to load (default: libVantrell.so beside this program)
  --demo OUTPUT        render a built-in test signal (sweep, then a tone above the new
                       Nyquist frequency) and report the aliasing rejection; defaults to
                       --factor 4 (when offered) --taps 64 --format pcm24
  --list-factors       print the factors the module offers for the block length and stop
  --trace              print every request the module makes of the host on stderr
  --quiet              no progress bar and no summary line
  --help               this text

Exit status: 0 done, 1 failure (files, module), 2 bad usage.

Examples:
  vantrell-render --demo demo.wav
  vantrell-render in.wav out.wav --factor 4 --taps 64
  vantrell-render in.flac out.wav --block 4096 --factor 8
  vantrell-render in.wav out.wav --vector 2048 --factor 2 --play-buffer-output
  vantrell-render --block 1000 --list-factors
  vantrell-render in.wav out.flac --format pcm16
  vantrell-render --factor 8 --taps 128 --save-settings preset.bin
  vantrell-render in.wav out.wav --load-settings preset.bin
  vantrell-render in.wav out.wav --factor 2 --trace 2>requests.txt
)";
}

}  // namespace render
