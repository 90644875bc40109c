// The decimation kernel in four 256-bit lanes. This file alone is compiled for AVX2 (without
// fused multiply-add, which would change the roundings); it runs only once the processor is
// known to have it.
#include <immintrin.h>

#include "dsp/fir_decimator_kernel.h"
#include "dsp/fir_decimator_lanes.h"

namespace {

struct Avx2Lanes {
  using Vector = __m256d;
  using Mask = __m256i;  // all ones in the lanes a partial load reads
  static constexpr int kWidth = 4;
  // From the phases a pass holds only its accumulators, the tap and a product: eight fit in
  // x86-64's sixteen registers.
  static constexpr int kPhaseGroups = sizeof(void*) == 8 ? 8 : 2;

  static Vector Zero() { return _mm256_setzero_pd(); }
  static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
  static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
  static Vector Broadcast(const double* p) { return _mm256_broadcast_sd(p); }
  static Vector Load(const double* p) { return _mm256_loadu_pd(p); }
  static Mask FirstLanes(int n) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_set_epi64x(3, 2, 1, 0));
  }
  static Vector LoadFirst(const double* p, Mask mask) { return _mm256_maskload_pd(p, mask); }
  static void StoreFirst(double* p, Vector v, Mask mask) { _mm256_maskstore_pd(p, mask, v); }
  // Rows 0 and 2 share one vector and rows 1 and 3 another, two samples of each; interleaving
  // the two gives two columns.
  static void LoadColumns(const double* const rows[kWidth], int32_t i, Vector out[kWidth]) {
    const Vector evenRowsLow = Halves(rows[0] + i, rows[2] + i);
    const Vector oddRowsLow = Halves(rows[1] + i, rows[3] + i);
    const Vector evenRowsHigh = Halves(rows[0] + i + 2, rows[2] + i + 2);
    const Vector oddRowsHigh = Halves(rows[1] + i + 2, rows[3] + i + 2);
    out[0] = _mm256_unpacklo_pd(evenRowsLow, oddRowsLow);
    out[1] = _mm256_unpackhi_pd(evenRowsLow, oddRowsLow);
    out[2] = _mm256_unpacklo_pd(evenRowsHigh, oddRowsHigh);
    out[3] = _mm256_unpackhi_pd(evenRowsHigh, oddRowsHigh);
  }
  static void Deinterleave(const double* p, Vector out[2]) {
    // Lanes 0 to 3 of the two unpacked vectors hold samples 0, 4, 2, 6 and 1, 5, 3, 7.
    const Vector low = _mm256_loadu_pd(p);
    const Vector high = _mm256_loadu_pd(p + 4);
    out[0] = _mm256_permute4x64_pd(_mm256_unpacklo_pd(low, high), _MM_SHUFFLE(3, 1, 2, 0));
    out[1] = _mm256_permute4x64_pd(_mm256_unpackhi_pd(low, high), _MM_SHUFFLE(3, 1, 2, 0));
  }
  static void Store(double* out, Vector v) { _mm256_storeu_pd(out, v); }

  // Two samples from `low` in the low half and two from `high` in the high half.
  static Vector Halves(const double* low, const double* high) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(low)), _mm_loadu_pd(high), 1);
  }
};

PolyphaseSplit SplitFor(int32_t) {
  return SplitIntoPhases<Avx2Lanes>;
}

}  // namespace

const DecimationKernels Avx2Kernels = {Avx2Lanes::kWidth,
                                       Avx2Lanes::kPhaseGroups,
                                       SplitFor,
                                       DecimateFromHistory<Avx2Lanes>,
                                       DecimateFromHistoryPair<Avx2Lanes>,
                                       DecimateFromHistoryShared<Avx2Lanes>,
                                       DecimateFromHistorySharedPair<Avx2Lanes>,
                                       AdvanceRunningSums<Avx2Lanes>,
                                       DecimateFromSamples<Avx2Lanes>,
                                       DecimateFromSamplesPair<Avx2Lanes>};
