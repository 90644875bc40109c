// What the renderer tells about each file it rendered: a line for people, a JSON object for
// programs, and the warning when samples were clipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/render.h"
#include "tools/render/sample_conversion.h"

namespace render {

struct FileReport {
  std::string input;  // as named on the command line
  std::string output;
  std::string error;  // why the file failed; empty when it was rendered
  int channels = 0;
  int inputRate = 0;         // Hz
  int outputRate = 0;        // Hz, as written
  int64_t inputFrames = 0;   // frames read
  int64_t outputFrames = 0;  // frames written
  int32_t factor = 0;        // 1: passed through unfiltered
  int32_t taps = 0;
  int32_t blockLength = 0;            // input samples per block
  DelayTrim trim;                     // the lowpass's delay and what was trimmed of it
  std::string container;              // the output's container as --type names it, e.g. "wav"
  std::string sampleFormat;           // the output's samples, e.g. "pcm16", "float", "vorbis"
  double gainDecibels = 0;            // --gain as given
  ClipCounts clips;                   // clipped samples and the peak
  int64_t nonFinite = 0;              // input samples that were NaN or infinite
  bool truncated = false;             // the input held less than its header promised
  std::vector<std::string> notes;     // what the run chose on the user's behalf, as printed
  std::vector<std::string> warnings;  // what may be wrong with the result, as printed
  double seconds = 0;                 // the file's whole run
};

// "in.wav -> out.wav: 2 channels, 48000 Hz -> 12000 Hz, factor 4, 64 taps, ..."
std::string HumanSummary(const FileReport& report);
// One line of JSON with every field of the report.
std::string JsonSummary(const FileReport& report);
// "out.wav: 8000 samples clipped, peak +1.9 dBFS (--gain -2 brings the peak to 0 dBFS)"
std::string ClippingWarning(const FileReport& report);
// One line of JSON for a run that failed before any file: {"ok":false,"error":...}.
std::string JsonFailure(const std::string& message);

}  // namespace render
