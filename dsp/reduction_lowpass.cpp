/*
 * Range-checks factor and tap count, then passes the derived cutoff and length to the general
 * lowpass design.
 */
#include "dsp/reduction_lowpass.h"

#include "dsp/lowpass_design.h"
#include "dsp/primitive_status.h"

int32_t DesignReductionLowpass(int32_t factor, int32_t tapCount, double* taps) {
  if (factor < kSmallestReductionFactor || factor > kLargestReductionFactor) return StatusBadSize;
  if (tapCount < 1 || tapCount > kMostDesignedTaps) return StatusBadSize;
  // A tapCount of 3 writes 5 taps, so the array must hold the raised count.
  return DesignLowpassFir(ReductionCutoff(factor), taps, DesignedTapCount(tapCount), WindowHamming,
                          0);
}
