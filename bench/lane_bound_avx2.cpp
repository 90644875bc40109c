/*
 * Runs four independent accumulators of four lanes over the taps, lane k of accumulator j summing
 * taps[i] * samples[i + 4j + k], then folds the sixteen outputs into one sum.
 */
#include <immintrin.h>

#include "bench/lane_bound.h"

namespace bench {

double LaneBoundPass(const double* taps, const double* samples, int32_t tapCount) {
  __m256d acc0 = _mm256_setzero_pd();
  __m256d acc1 = _mm256_setzero_pd();
  __m256d acc2 = _mm256_setzero_pd();
  __m256d acc3 = _mm256_setzero_pd();
  for (int32_t i = 0; i < tapCount; ++i) {
    const __m256d tap = _mm256_broadcast_sd(taps + i);
    acc0 = _mm256_add_pd(acc0, _mm256_mul_pd(tap, _mm256_loadu_pd(samples + i)));
    acc1 = _mm256_add_pd(acc1, _mm256_mul_pd(tap, _mm256_loadu_pd(samples + i + 4)));
    acc2 = _mm256_add_pd(acc2, _mm256_mul_pd(tap, _mm256_loadu_pd(samples + i + 8)));
    // The last sample read is at (tapCount - 1) + 12 + 3 = tapCount + 14, inside the required
    // length.
    acc3 = _mm256_add_pd(acc3, _mm256_mul_pd(tap, _mm256_loadu_pd(samples + i + 12)));
  }
  double lanes[4];
  _mm256_storeu_pd(lanes, _mm256_add_pd(_mm256_add_pd(acc0, acc1), _mm256_add_pd(acc2, acc3)));
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

}  // namespace bench
