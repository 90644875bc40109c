// The renderer's command line: what to render, how the host sets up each effect instance and
// what to print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dsp/reduction_lowpass.h"
#include "tools/render/status.h"

namespace render {

// Bounds the renderer accepts; the module itself takes any positive tap count up to the same
// bound through its taps parameter.
// The renderer refuses fewer taps than the design makes rather than design more than asked.
constexpr int32_t kMinTaps = kFewestDesignedTaps;
constexpr int32_t kMaxTaps = kMostDesignedTaps;
constexpr int32_t kMaxBlockLength = 1048576;
constexpr int32_t kMinVectorLength = 2;  // the module turns shorter vectors into 2
constexpr int32_t kDefaultBlockLength = 1024;

// The renderer's own default lowpass, in output samples of delay: DefaultTaps gives
// 2 x 16 x factor + 1 taps, so the delay, (taps - 1) / 2, is 16 whole output samples and is
// trimmed exactly, and the work per input sample (taps / factor) is the same at every factor.
// At every factor from 2 to 200 that rejects a tone at 1.1 times the new Nyquist frequency by
// 47.4 dB or more and keeps the band up to 0.9 of it within 0.1 dB, where the module's fixed
// 16 taps let most of that tone through.
constexpr int32_t kDefaultDelayOutputSamples = 16;
constexpr int32_t DefaultTaps(int32_t factor) {
  return 2 * kDefaultDelayOutputSamples * (factor > 1 ? factor : 1) + 1;
}
constexpr int32_t kMinFactor = kSmallestReductionFactor;  // the module's, as --rate asks
constexpr int32_t kMaxFactor = kLargestReductionFactor;

// What the run does.
enum class Job {
  kRender,       // INPUT OUTPUT, or IN... -o DIR
  kDemo,         // --demo OUTPUT
  kListFactors,  // --list-factors
  kSaveOnly,     // --save-settings without audio: configure and keep the settings
  kHelp,         // --help
  kVersion,      // --version
};

struct RenderOptions {
  Job job = Job::kRender;
  std::vector<std::string> inputs;      // audio files read (kRender); "-" is standard input
  std::string output;                   // the audio file written (kRender with one input, kDemo)
  std::string outputDirectory;          // -o DIR: each input's name there (kRender)
  std::string type;                     // --type: the output container where no name gives one
  std::string modulePath;               // --module; empty: libVantrell.so beside the tool
  std::optional<int32_t> blockLength;   // --block; absent: 1024, or a multiple of the factor
  std::optional<int32_t> vectorLength;  // --vector: the input pin as a vector of this length
  std::optional<int32_t> factor;        // --factor; absent: --rate's, or the module's choice
  std::optional<int32_t> rate;          // --rate: the output rate in Hz, which sets the factor
  std::optional<int32_t> taps;          // --taps; absent: a loaded count, else DefaultTaps
  bool playBufferOutput = false;        // --play-buffer-output: parameter 3 set to 1
  std::optional<int> sampleFormat;      // --format, as a libsndfile subtype
  double gainDecibels = 0.0;            // --gain
  bool dither = true;                   // --dither tpdf (the default) or none
  bool keepDelay = false;               // --keep-delay: the output as late as a host gets it
  int jobs = 0;                         // --jobs: files rendered at once; 0: one per core
  bool json = false;                    // --json: one JSON summary per file
  std::string plot;                     // --plot FILE.png or .svg
  std::string saveSettings;             // --save-settings FILE, empty when not asked for
  std::string loadSettings;             // --load-settings FILE, empty when not asked for
  bool trace = false;                   // --trace: every host request on stderr
  bool quiet = false;                   // --quiet: no progress bar, no summary
};

// Reads the arguments after the program name; a failure is always a usage error.
Status ParseOptions(int argc, const char* const* argv, RenderOptions* options);

// The text of --help.
std::string HelpText();

}  // namespace render
