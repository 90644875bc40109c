// The renderer's command line: what to render, how the host sets up each effect instance and
// what to print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/render/status.h"

namespace render {

// Bounds the renderer accepts; the module itself takes any positive tap count up to the same
// bound through its taps parameter.
// The lowpass design makes no filter shorter than 5 taps.
constexpr int32_t kMinTaps = 5;
constexpr int32_t kMaxTaps = 1048576;
constexpr int32_t kMaxBlockLength = 1048576;
constexpr int32_t kMinVectorLength = 2;  // the module turns shorter vectors into 2
constexpr int32_t kDefaultBlockLength = 1024;

// What the run does.
enum class Job {
  kRender,       // INPUT OUTPUT
  kDemo,         // --demo OUTPUT
  kListFactors,  // --list-factors
  kSaveOnly,     // --save-settings without audio: configure and keep the settings
  kHelp,         // --help
};

struct RenderOptions {
  Job job = Job::kRender;
  std::string input;                          // audio file read (kRender)
  std::string output;                         // audio file written (kRender, kDemo)
  std::string modulePath;                     // --module; empty: libVantrell.so beside the tool
  int32_t blockLength = kDefaultBlockLength;  // --block: the host's play buffer, in samples
  std::optional<int32_t> vectorLength;        // --vector: the input pin as a vector of this length
  std::optional<int32_t> factor;              // --factor; absent: the module's own choice
  std::optional<int32_t> taps;                // --taps; absent: the module's (or a loaded) count
  bool playBufferOutput = false;              // --play-buffer-output: parameter 3 set to 1
  std::optional<int> sampleFormat;            // --format, as a libsndfile subtype
  std::string saveSettings;                   // --save-settings FILE, empty when not asked for
  std::string loadSettings;                   // --load-settings FILE, empty when not asked for
  bool trace = false;                         // --trace: every host request on stderr
  bool quiet = false;                         // --quiet: no progress bar, no summary
};

// Reads the arguments after the program name; a failure is always a usage error.
Status ParseOptions(int argc, const char* const* argv, RenderOptions* options);

// The text of --help.
std::string HelpText();

}  // namespace render
