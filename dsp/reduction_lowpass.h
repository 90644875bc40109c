#ifndef VANTRELL_DSP_REDUCTION_LOWPASS_H_
#define VANTRELL_DSP_REDUCTION_LOWPASS_H_

// The lowpass that comes before every factor-th sample is kept, stated once for every face of
// Vantrell: the module, its LV2 plug-in, the renderer, the benchmark and the tests all design
// with it, so the same factor and tap count give the same taps everywhere.

#include <cstdint>

// The factors a reduction may keep every factor-th sample by; factor 1 filters nothing.
constexpr int32_t kSmallestReductionFactor = 2;
constexpr int32_t kLargestReductionFactor = 200;

// The fewest taps the design makes. A count of 1 to 4 is designed with this many; a face
// shows and keeps the count as it was set.
constexpr int32_t kFewestDesignedTaps = 5;
// The most taps any face designs: bounds what one design allocates (8 MiB of doubles).
constexpr int32_t kMostDesignedTaps = 1048576;

// The cutoff of the lowpass for a factor, as a fraction of the input rate: half the new rate,
// 0.5 / factor, except factor 2, which uses a constant just below a quarter. Factor 1 gives
// 0.5, which the design refuses: nothing is filtered at factor 1.
inline double ReductionCutoff(int32_t factor) {
  return factor == 2 ? 0.24999999 : 0.5 / factor;
}

// How many taps the design makes for a requested count: kFewestDesignedTaps for fewer.
inline int32_t DesignedTapCount(int32_t taps) {
  return taps < kFewestDesignedTaps ? kFewestDesignedTaps : taps;
}

// The lowpass's delay in input samples, (N - 1) / 2 for the N taps designed: where the centre
// of its symmetric response lies. Half-integer for an even N.
inline double ReductionDelay(int32_t taps) {
  return (DesignedTapCount(taps) - 1) / 2.0;
}

// Fills taps[0..DesignedTapCount(tapCount)-1] with the Hamming-windowed lowpass for `factor`,
// unnormalised, exactly as every face filters with it.
//   factor:   kSmallestReductionFactor..kLargestReductionFactor (others are refused)
//   taps:     caller's array [size: DesignedTapCount(tapCount)]
//   tapCount: 1..kMostDesignedTaps
// Returns StatusOk, StatusNullPointer (taps null, or the design's scratch refused) or
// StatusBadSize (factor or tap count out of range). Keeps no state; reentrant.
int32_t DesignReductionLowpass(int32_t factor, int32_t tapCount, double* taps);

#endif  // VANTRELL_DSP_REDUCTION_LOWPASS_H_
