/*
 * Turns the command line into a RenderOptions, or into a usage error at the first argument that
 * does not fit. ParseOptions walks the arguments once: file names and the flags that pick a job
 * gather in a JobRequest, while the remaining options are looked up in the table from Rules, whose
 * entry checks the value and stores it. Only after the last argument does ChooseJob weigh the
 * gathered flags and files, so options and file names may be mixed in any order. The number
 * parsers write their result only on success. The help text at the end is a fixed string, separate
 * from the table.
 */
#include "tools/render/options.h"

#include <cerrno>
#include <cmath>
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
  // strtol reports overflow through errno but does not clear it on success, so an ERANGE left by
  // an earlier call would make a good number look too large.
  char* end = nullptr;
  errno = 0;
  // Empty text is kept away from strtol, which would return 0 with `end` on the terminating null,
  // just as after a complete number. `end` then stays null, so the test below must look at
  // text.empty() before it reads *end.
  const long number = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE) {
    return UsageError(option + " " + text + ": not a whole number");
  }
  // The range is checked while the number is still a long. The callers' limits fit in 32 bits, so
  // the narrowing below cannot change the value; 4294967297 is refused here instead of wrapping to
  // 1.
  if (number < min || number > max) {
    return UsageError(option + " " + text + ": out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")" + (bounds.empty() ? "" : ": " + bounds));
  }
  *value = static_cast<int32_t>(number);
  return std::nullopt;
}

// ParseWhole for an option whose absence matters: the optional is filled only by a valid number,
// so later code can tell "not given" from any value. ConfigFrom, for one, falls back to the
// default block length when it is empty.
Status ParseOptional(const std::string& option, const std::string& text, long min, long max,
                     std::optional<int32_t>* value, const std::string& bounds = "") {
  int32_t number = 0;
  if (Status failure = ParseWhole(option, text, min, max, &number, bounds)) return failure;
  *value = number;
  return std::nullopt;
}

// One row of the option table. A new option that only fills RenderOptions needs a row here and its
// lines in HelpText; the loop in ParseOptions stays as it is.
struct OptionRule {
  const char* name;       // e.g. "--factor"
  const char* shortName;  // e.g. "-f", or null
  // Decides whether ParseOptions consumes a following argument, so a wrong entry would also shift
  // how the rest of the line is read.
  bool takesValue;        // whether the next argument (or "=value") belongs to it
  // Checks the value and stores it, or returns the usage error that ends the parsing. Options
  // without a value get an empty string.
  std::function<Status(RenderOptions&, const std::string&)> apply;
};

// Returns a Status, though it cannot fail, so that a table entry can be a single return
// expression. The text is not checked, and an empty one reads later as the option not being given,
// since the fields are tested with empty().
Status SetText(std::string* field, const std::string& value) {
  *field = value;
  return std::nullopt;
}

Status SetFlag(bool* field, bool value) {
  *field = value;
  return std::nullopt;
}

// An output rate in Hz, whole or with sox's k for thousands ("12000", "12k", "22.05k").
Status ParseRate(const std::string& text, std::optional<int32_t>* rate) {
  // The suffix picks the path: "12000" goes through the whole-number parser, while "22.05k" is
  // read as the double 22.05 and multiplied to 22050.
  const bool thousands = !text.empty() && (text.back() == 'k' || text.back() == 'K');
  if (!thousands) return ParseOptional("--rate", text, 1, INT32_MAX, rate);
  const std::string number = text.substr(0, text.size() - 1);
  char* end = nullptr;
  const double hertz = number.empty() ? 0.0 : std::strtod(number.c_str(), &end) * 1000.0;
  // The range test is written as a negated "inside" so that NaN, for which every comparison is
  // false, is refused too. It also comes before the cast, which would be undefined for a value
  // beyond int32_t. "0.0005k" is 0.5 Hz and fails the lower bound.
  if (number.empty() || *end != '\0' || !(hertz >= 1.0 && hertz <= INT32_MAX) ||
      hertz != std::floor(hertz)) {
    return UsageError("--rate " + text + ": not a rate in Hz (e.g. 12000 or 12k)");
  }
  *rate = static_cast<int32_t>(hertz);
  return std::nullopt;
}

// A level in dB, which ConversionForRun turns into the factor 10^(dB / 20): the limits of -200 and
// 200 keep that factor between 1e-10 and 1e10.
Status ParseGain(const std::string& text, double* decibels) {
  char* end = nullptr;
  const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan". NaN would slip past the fabs comparison, which is false
  // for it, hence the separate isfinite test.
  if (text.empty() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 200.0) {
    return UsageError("--gain " + text + ": not a level in dB from -200 to 200");
  }
  *decibels = value;
  return std::nullopt;
}

// The options that fill RenderOptions directly. The flags that choose a job are not here;
// ParseOptions handles those itself.
const std::vector<OptionRule>& Rules() {
  using O = RenderOptions;
  using V = const std::string&;
  // Built on the first call and kept until the program ends, so the pointers FindRule returns stay
  // valid. The limits here concern the number alone: --factor accepts any positive 32-bit value,
  // and whether the module offers that factor is settled later, when the chain is built.
  static const std::vector<OptionRule> rules = {
      {"--block", nullptr, true,
       [](O& o, V v) { return ParseOptional("--block", v, 1, kMaxBlockLength, &o.blockLength); }},
      {"--vector", nullptr, true,
       [](O& o, V v) {
         return ParseOptional("--vector", v, kMinVectorLength, kMaxBlockLength, &o.vectorLength);
       }},
      {"--factor", "-f", true,
       [](O& o, V v) { return ParseOptional("--factor", v, 1, INT32_MAX, &o.factor); }},
      {"--rate", "-r", true, [](O& o, V v) { return ParseRate(v, &o.rate); }},
      {"--taps", "-t", true,
       [](O& o, V v) {
         return ParseOptional("--taps", v, kMinTaps, kMaxTaps, &o.taps,
                              "the lowpass needs at least " + std::to_string(kMinTaps) + " taps");
       }},
      {"--format", nullptr, true,
       [](O& o, V v) -> Status {
         // Stored before it is tested: an unknown name leaves the field empty, but the error
         // returned with it keeps main from running a job.
         o.sampleFormat = SubtypeByName(v);
         if (!o.sampleFormat) {
           return UsageError("--format " + v + ": unknown sample format (use one of " +
                             SampleFormatNames() + ")");
         }
         return std::nullopt;
       }},
      {"--type", nullptr, true,
       [](O& o, V v) -> Status {
         // Checked here so that an unknown container name fails while parsing, before a module is
         // loaded or a file opened.
         if (Status failure = CheckContainerType(v)) return failure;
         return SetText(&o.type, v);
       }},
      {"--gain", nullptr, true, [](O& o, V v) { return ParseGain(v, &o.gainDecibels); }},
      {"--dither", nullptr, true,
       [](O& o, V v) -> Status {
         if (v != "tpdf" && v != "none") return UsageError("--dither " + v + ": use tpdf or none");
         // Only the two valid words get this far, so the comparison gives true for tpdf and false
         // for none.
         return SetFlag(&o.dither, v == "tpdf");
       }},
      {"--keep-delay", nullptr, false, [](O& o, V) { return SetFlag(&o.keepDelay, true); }},
      {"--output-dir", "-o", true, [](O& o, V v) { return SetText(&o.outputDirectory, v); }},
      {"--jobs", "-j", true,
       [](O& o, V v) -> Status {
         // The range starts at 1 because RenderFiles takes a count of 0 or less to mean one per
         // core. The local keeps a refused number out of the options.
         int32_t jobs = 0;
         if (Status failure = ParseWhole("--jobs", v, 1, 1024, &jobs)) return failure;
         o.jobs = jobs;
         return std::nullopt;
       }},
      {"--json", nullptr, false, [](O& o, V) { return SetFlag(&o.json, true); }},
      {"--plot", nullptr, true,
       [](O& o, V v) -> Status {
         // The extension runs from the last dot and keeps it: "a.b.svg" gives ".svg", and a name
         // without a dot gives an empty string, which is refused. The comparison is
         // case-sensitive, so ".PNG" is refused as well.
         const size_t dot = v.rfind('.');
         const std::string extension = dot == std::string::npos ? "" : v.substr(dot);
         if (extension != ".png" && extension != ".svg") {
           return UsageError("--plot " + v + ": name the picture .png or .svg");
         }
         return SetText(&o.plot, v);
       }},
      {"--module", nullptr, true, [](O& o, V v) { return SetText(&o.modulePath, v); }},
      {"--save-settings", nullptr, true, [](O& o, V v) { return SetText(&o.saveSettings, v); }},
      {"--load-settings", nullptr, true, [](O& o, V v) { return SetText(&o.loadSettings, v); }},
      {"--play-buffer-output", nullptr, false,
       [](O& o, V) { return SetFlag(&o.playBufferOutput, true); }},
      {"--trace", nullptr, false, [](O& o, V) { return SetFlag(&o.trace, true); }},
      {"--quiet", "-q", false, [](O& o, V) { return SetFlag(&o.quiet, true); }},
  };
  return rules;
}

// Matches the long or the short name exactly and returns null for an unknown one.
const OptionRule* FindRule(const std::string& name) {
  for (const OptionRule& rule : Rules()) {
    // The null test must come first: comparing a std::string with a null pointer is undefined, and
    // many rows have no short name.
    if (name == rule.name || (rule.shortName != nullptr && name == rule.shortName)) return &rule;
  }
  return nullptr;
}

// Which job the flags and the file names ask for.
struct JobRequest {
  bool demo = false;
  bool listFactors = false;
  bool help = false;
  bool version = false;
  // In command-line order, which ChooseRender relies on to tell the input from the output.
  std::vector<std::string> files;
};

// Decides what the file names mean when no other job was asked for. It may still change the job,
// to saving the settings only.
Status ChooseRender(const JobRequest& request, RenderOptions* options) {
  const size_t files = request.files.size();
  // Tested before the count of two, because with -o every name is an input: "a.wav b.wav -o out"
  // renders two files into out, while "a.wav b.wav" alone renders the first into the second.
  if (!options->outputDirectory.empty()) {
    if (files == 0) return UsageError("-o " + options->outputDirectory + ": no input files given");
    options->inputs = request.files;
    return std::nullopt;
  }
  if (files == 2) {
    options->inputs = {request.files[0]};
    options->output = request.files[1];
    return std::nullopt;
  }
  // Without any audio files, --save-settings is a job of its own; with an input and an output it
  // is an extra product of the render.
  if (files == 0 && !options->saveSettings.empty()) {
    options->job = Job::kSaveOnly;
    return std::nullopt;
  }
  if (files == 0) return UsageError("no input: give INPUT OUTPUT, or --demo OUT.wav (see --help)");
  if (files == 1) {
    return UsageError(request.files[0] + ": no output file given (INPUT OUTPUT, or -o DIR)");
  }
  return UsageError("too many file names: expected INPUT OUTPUT, or IN... -o DIR; got " +
                    std::to_string(files));
}

// Picks one job, trying the flags in a fixed order: help, version, demo, list, then render. With
// --help and --demo together, the help wins and the demo's file count is not checked.
Status ChooseJob(const JobRequest& request, RenderOptions* options) {
  const size_t files = request.files.size();
  if (request.help) {
    options->job = Job::kHelp;
  } else if (request.version) {
    options->job = Job::kVersion;
  } else if (request.demo) {
    if (request.listFactors) return UsageError("--demo and --list-factors: choose one");
    if (files != 1) return UsageError("--demo: give exactly one output file (--demo OUT.wav)");
    options->job = Job::kDemo;
    options->output = request.files[0];
  } else if (request.listFactors) {
    if (files != 0) return UsageError("--list-factors: takes no audio files");
    options->job = Job::kListFactors;
  } else {
    options->job = Job::kRender;
    if (Status failure = ChooseRender(request, options)) return failure;
  }
  // Needs the final job, so it follows the choice above. Saving only cannot fail here, as
  // ChooseRender reaches it only with no output directory set.
  if (options->job != Job::kRender && !options->outputDirectory.empty()) {
    return UsageError("-o DIR: only for rendering input files");
  }
  // Each file's render writes the settings to the same name, so several inputs would replace one
  // another's file.
  if (options->inputs.size() > 1 && !options->saveSettings.empty()) {
    return UsageError("--save-settings: only with one input file");
  }
  return std::nullopt;
}

// "-f" for "--factor"; "-f4" carries its value.
bool SplitShortOption(const std::string& argument, std::string* name, std::string* value) {
  // Turns away "-", long options and "--", which ParseOptions treats in other ways.
  if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') return false;
  const OptionRule* rule = FindRule(argument.substr(0, 2));
  if (rule == nullptr) return false;
  *name = rule->name;
  // The value is set only when it is attached: "-f4" gives "--factor" and "4", while "-f" leaves
  // it alone and the caller takes the next argument.
  if (argument.size() > 2) *value = argument.substr(2);
  return true;
}

}  // namespace

// Expects the arguments without the program's name, as main passes them. A repeated option
// overwrites the earlier value, so "--factor 2 --factor 4" means 4. After a failure the options
// may be partly filled; main then reads them only to decide how to print the error.
Status ParseOptions(int argc, const char* const* argv, RenderOptions* options) {
  JobRequest request;
  bool onlyFiles = false;  // after "--"
  for (int k = 0; k < argc; ++k) {
    const std::string argument = argv[k];
    // A lone "-" is shorter than two characters and so counts as a file name, meaning standard
    // input or output. After "--", even a name such as "-take.wav" is a file.
    if (onlyFiles || argument.size() < 2 || argument[0] != '-') {
      request.files.push_back(argument);
      continue;
    }
    std::string name;
    std::string value;
    bool hasValue = false;
    if (argument == "--") {
      onlyFiles = true;
      continue;
    } else if (argument == "--help" || argument == "-h") {
      request.help = true;
      continue;
    } else if (argument == "--version") {
      request.version = true;
      continue;
    } else if (argument == "--demo") {
      // Takes no value of its own: the output is an ordinary file name and may come later, as in
      // "--demo --plot a.png out.wav".
      request.demo = true;
      continue;
    } else if (argument == "--list-factors") {
      request.listFactors = true;
      continue;
    } else if (SplitShortOption(argument, &name, &value)) {
      // An attached value is noted even for an option that takes none, so that "-q5" is refused
      // below rather than read as "-q".
      hasValue = argument.size() > 2;
    } else {
      // Splits at the first "=", so a value may contain more of them: "--plot=a=b.png" names
      // "a=b.png". Without one, find gives npos and substr returns the whole argument. Unknown
      // short options come this way too and fail the lookup below.
      const size_t equals = argument.find('=');
      name = argument.substr(0, equals);
      hasValue = equals != std::string::npos;
      if (hasValue) value = argument.substr(equals + 1);
    }
    const OptionRule* rule = FindRule(name);
    if (rule == nullptr) return UsageError(name + ": unknown option (see --help)");
    if (rule->takesValue && !hasValue) {
      if (k + 1 >= argc) return UsageError(name + ": needs a value");
      // Takes the next argument whatever it starts with, which is what lets "--gain -3" work;
      // advancing k keeps it from being read again as an option.
      value = argv[++k];
    } else if (!rule->takesValue && hasValue) {
      return UsageError(name + ": takes no value");
    }
    if (Status failure = rule->apply(*options, value)) return failure;
  }
  return ChooseJob(request, options);
}

// The ranges and defaults in this text are written out by hand, so a change to the table's limits
// or to a default must be repeated here. It is a raw string: line breaks and column alignment
// print exactly as typed.
std::string HelpText() {
  return R"(usage: vantrell-render [options] INPUT OUTPUT
       vantrell-render [options] INPUT... -o DIR
       vantrell-render [options] --demo OUTPUT
       vantrell-render [options] --list-factors

Renders audio files through the Vantrell module as a host does: one effect instance per
channel, each lowpass-filtered and reduced by the factor; the output is written at the input
rate divided by the factor. INPUT may be any file libsndfile reads, or - for standard input.
OUTPUT is chosen by its name (.wav, .flac, .aif, .aiff, .caf, .w64, .rf64, .ogg, .opus, .mp3),
or by --type; - is standard output, as is a pipe or device named (/dev/stdout); /dev/null
renders and reports and writes nothing. It keeps the input's sample format where the container
holds it, else the nearest one it does (saying so), and the input's tags and channel map.
An output is replaced only when its whole run succeeds, keeping the file's permissions.
Summaries, notes, warnings and progress go to standard error; standard output carries only
audio (OUTPUT -) or JSON (--json).

Rate and filter:
  -r, --rate HZ        the output rate (e.g. 12000 or 12k); the factor is the input rate
                       divided by it, a whole number from 2 to 200 (sox or ffmpeg convert by
                       other ratios); with --factor, both must agree
  -f, --factor F       reduction factor, 2 to 200; only those the module offers for the block
                       length (see --list-factors). Default: the module's choice, its smallest.
                       A length without a divisor from 2 to 200 offers none: then the module
                       passes the signal through and only --factor 1 is accepted
  -t, --taps T         lowpass filter taps, 5 to 1048576. Default 32 x factor + 1 (129 at
                       factor 4): a delay of 16 whole output samples, at least 47 dB rejection
                       at 1.1 times the new Nyquist frequency and the band up to 0.9 of it
                       within 0.1 dB; --taps 16 is the module's own default
  --keep-delay         keep the lowpass's delay of (taps - 1) / 2 input samples, as a host
                       gets it. By default the output is moved earlier by the whole output
                       frames nearest that delay and the tail is fed through
Input pin:
  --block N            the host's play buffer of N samples, 1 to 1048576. Default 1024, or
                       the multiple of the factor nearest 1024 when 1024 has no such divisor
  --vector L           the input pin as a vector of L doubles, 2 to 1048576: blocks of L
  --play-buffer-output ask the module to announce its output as the host's play buffer;
                       it does so only when the output block is as long as the play buffer
                       (factor 1, or --vector 2N with factor 2); the samples are the same
Levels and samples:
  --gain DB            gain before writing, e.g. --gain -3. Samples beyond full scale that the
                       output cannot hold are clipped; their count and peak are reported
  --dither tpdf|none   triangular dither of one step for integer output of 16 bits or fewer
                       (default tpdf; a pass-through at 0 dB is never dithered)
  --format NAME        output samples: pcm16, pcm24, pcm32, float or double
                       (FLAC holds only pcm16 and pcm24; Ogg and MP3 have their own)
  --type NAME          the output container where the name gives none (e.g. with -)
Several files:
  -o, --output-dir DIR write each INPUT as DIR/its name (with --type, that extension)
  -j, --jobs N         files rendered at once (default: one per core); one line per file and
                       a total; a failed file does not stop the others
Reports:
  -q, --quiet          no progress bar and no summary lines
  --json               one JSON object per file, one a line, on stdout (on stderr, then with
                       nothing else, when OUTPUT is standard output): rates, frames, factor,
                       taps, delay trimmed, container, sample format, clipped samples, peak,
                       NaN or infinite input samples, notes, warnings, truncated, time
  --plot FILE          draw the lowpass's magnitude response (.png or .svg) with the new
                       Nyquist frequency and the rejection at 1.02, 1.1 and 1.5 times it; with
                       one input, the spectra of input and output too
  --demo OUTPUT        render a built-in test signal (sweep, then a tone above the new
                       Nyquist frequency) and report the aliasing rejection; defaults to
                       --factor 4 (when offered) --format pcm24
  --list-factors       print the factors the module offers for the block length and stop
  --trace              print every request the module makes of the host on stderr (not with
                       --json when the audio goes to standard output)
Module and settings:
  --module PATH        the module to load (default: libVantrell.so, the one built or installed
                       with this program)
  --load-settings FILE start from the module's 12 saved bytes in FILE (options still win)
  --save-settings FILE keep the module's 12 saved bytes in FILE; without audio files this
                       only configures the module and saves
  --version            the renderer's version
  --help               this text

Exit status: 0 done, 1 failure (files, module, memory), 2 bad usage, 130 interrupted (SIGINT),
143 terminated (SIGTERM). A first Ctrl-C stops at the next block; a second one at once.
Nothing half written is ever left behind.

Examples:
  vantrell-render in.wav out.wav --rate 12000
  vantrell-render in.wav out.wav --factor 4 --taps 128 --plot response.png
  vantrell-render *.flac -o reduced/ --rate 16000 --jobs 4
  vantrell-render in.mp3 out.wav --factor 3
  sox in.wav -t wav - | vantrell-render - - --type flac --factor 2 > out.flac
  vantrell-render in.wav out.flac --format pcm16 --gain -1
  vantrell-render --demo demo.wav --plot demo.png
  vantrell-render --block 1000 --list-factors
  vantrell-render --factor 8 --taps 128 --save-settings preset.bin
  vantrell-render in.wav out.wav --load-settings preset.bin
  vantrell-render in.wav out.wav --factor 2 --trace 2>requests.txt
)";
}

}  // namespace render
