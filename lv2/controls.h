// The plug-in's controls as its ports declare them (vantrell.ttl), and the rules that follow
// from their values: which filters they ask for, and the delay those filters give.
#pragma once

#include <cstdint>

#include "dsp/reduction_lowpass.h"

namespace lv2plugin {

// The reduction factor: 1 passes the signal through unfiltered.
constexpr int32_t kMinFactor = 1;
constexpr int32_t kMaxFactor = kLargestReductionFactor;
constexpr int32_t kDefaultFactor = 4;
// The lowpass taps. The plug-in offers fewer than the module: a host's generic slider over
// a million steps is unusable, and a design of 65536 taps already takes a second.
constexpr int32_t kMinTaps = kFewestDesignedTaps;
constexpr int32_t kMaxTaps = 65536;
constexpr int32_t kDefaultTaps = 64;

// How the kept samples reach the output, at the host's rate.
enum class OutputMode : int32_t {
  Hold = 0,    // each kept sample repeated factor times, as a plain low-rate converter sounds
  Smooth = 1,  // the kept samples zero-stuffed and through the same lowpass, times factor
};

// The control values of one run, as the host left them in its ports.
struct Controls {
  float factor = kDefaultFactor;
  float taps = kDefaultTaps;
  float mode = 0.0f;     // an OutputMode
  float enabled = 1.0f;  // > 0 processes, <= 0 bypasses (lv2:enabled)
};

// The longest stretch of samples the filters take at once; run() cuts longer runs into such
// chunks.
constexpr int32_t kChunkLength = 1024;

// What one set of filters is made for. Equal keys give identical filters, run alike.
struct DesignKey {
  int32_t factor;  // 1..200
  int32_t taps;    // 5..65536; at factor 1 no filter runs, but the taps still set the delay
  // 1..kChunkLength: the runs the decimators' form is chosen for (PlannedRunLength); it
  // changes how fast they run, never a bit of their output.
  int32_t runLength = kChunkLength;
  bool operator==(const DesignKey& other) const {
    return factor == other.factor && taps == other.taps && runLength == other.runLength;
  }
  bool operator!=(const DesignKey& other) const { return !(*this == other); }
  // Whether the filters are the same, however they run.
  bool SameFilters(const DesignKey& other) const {
    return factor == other.factor && taps == other.taps;
  }
};

// The runs to plan designs for: `runLength` (a host's nominal block length, or the longest run
// it has been seen to make) within 1..kChunkLength, or whole chunks for 0 or less (unknown), as
// an offline host may run them. A form chosen for short runs can cost long blocks dearly.
inline int32_t PlannedRunLength(int64_t runLength) {
  if (runLength <= 0 || runLength >= kChunkLength) return kChunkLength;
  return static_cast<int32_t>(runLength);
}

// Factor and taps rounded to the nearest integer and clamped to their ranges; NaN gives the
// default. Planned for whole chunks.
DesignKey DesignKeyOf(const Controls& controls);
// Smooth from 0.5 up, else (NaN too) Hold. Inline, as run() asks on every call.
inline OutputMode OutputModeOf(const Controls& controls) {
  return controls.mode >= 0.5f ? OutputMode::Smooth : OutputMode::Hold;
}
// Enabled above 0 and for NaN (the default); 0 and below bypass, as lv2:enabled asks. Written
// as "not at most 0" so that a NaN leaves the plug-in enabled.
inline bool EnabledOf(const Controls& controls) {
  return !(controls.enabled <= 0.0f);
}

// The delay of the output behind the input, in samples, set by the taps alone so that a host
// need not re-align its session while the factor moves: for "Hold" the lowpass's (taps - 1) / 2,
// rounded down, where each held group starts; for "Smooth" the lowpass's twice, taps - 1. The
// factor 1 passes the input through this late, so that sweeping to it and back keeps the time.
// A held group lasts factor samples from its kept sample on: its centre lies (factor - 1) / 2
// later, the staircase's own lag, which is the sound of holding and not compensated.
inline int32_t LatencyOf(DesignKey key, OutputMode mode) {
  return mode == OutputMode::Hold ? (key.taps - 1) / 2 : key.taps - 1;
}

}  // namespace lv2plugin
