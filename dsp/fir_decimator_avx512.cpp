// The decimation kernel in eight 512-bit lanes. This file alone is compiled for AVX-512F
// (without fused multiply-add, which would change the roundings); it runs only once the
// processor and its system are known to offer it.
#include <immintrin.h>

#include "dsp/fir_decimator_kernel.h"
#include "dsp/fir_decimator_lanes.h"

namespace {

struct Avx512Lanes {
  using Vector = __m512d;
  using Mask = __mmask8;  // the lanes a partial load reads
  static constexpr int kWidth = 8;
  // From the phases a pass holds only its accumulators, the tap and a product: eight fit in
  // x86-64's thirty-two registers, four in the eight of i686.
  static constexpr int kPhaseGroups = sizeof(void*) == 8 ? 8 : 4;

  static Vector Zero() { return _mm512_setzero_pd(); }
  static Vector Add(Vector a, Vector b) { return _mm512_add_pd(a, b); }
  static Vector Mul(Vector a, Vector b) { return _mm512_mul_pd(a, b); }
  static Vector Broadcast(const double* p) { return _mm512_set1_pd(*p); }
  static Vector Load(const double* p) { return _mm512_loadu_pd(p); }
  static Mask FirstLanes(int n) { return static_cast<Mask>((1u << n) - 1); }
  static Vector LoadFirst(const double* p, Mask mask) { return _mm512_maskz_loadu_pd(mask, p); }
  static void StoreFirst(double* p, Vector v, Mask mask) { _mm512_mask_storeu_pd(p, mask, v); }
  // An 8 x 8 transpose as two 4 x 4 ones side by side, one in each 256-bit half: each load
  // takes four samples of a row into a half, so that only one of the two shuffle steps
  // crosses the halves' 128-bit blocks, where the plain 8 x 8 transpose has two such steps
  // (those shuffles bind a kernel reading windows this way: the linear form's at 1024 taps
  // and factor 200 went from 2.8 to 2.2 cycles a tap on Zen 5). Halves of rows (0, 2), (1, 3),
  // (4, 6), (5, 7) put the columns in row order.
  static void LoadColumns(const double* const rows[kWidth], int32_t i, Vector out[kWidth]) {
    constexpr int kLowBlocks = 0x88;   // blocks 0 and 2 of each source
    constexpr int kHighBlocks = 0xDD;  // blocks 1 and 3 of each source
    for (int h = 0; h < 2; ++h) {
      const int32_t at = i + 4 * h;
      const Vector a0 = Halves(rows[0] + at, rows[2] + at);
      const Vector a1 = Halves(rows[1] + at, rows[3] + at);
      const Vector a2 = Halves(rows[4] + at, rows[6] + at);
      const Vector a3 = Halves(rows[5] + at, rows[7] + at);
      const Vector even01 = _mm512_unpacklo_pd(a0, a1);
      const Vector odd01 = _mm512_unpackhi_pd(a0, a1);
      const Vector even45 = _mm512_unpacklo_pd(a2, a3);
      const Vector odd45 = _mm512_unpackhi_pd(a2, a3);
      out[4 * h + 0] = _mm512_shuffle_f64x2(even01, even45, kLowBlocks);
      out[4 * h + 1] = _mm512_shuffle_f64x2(odd01, odd45, kLowBlocks);
      out[4 * h + 2] = _mm512_shuffle_f64x2(even01, even45, kHighBlocks);
      out[4 * h + 3] = _mm512_shuffle_f64x2(odd01, odd45, kHighBlocks);
    }
  }
  // Four samples from `low` in the low half and four from `high` in the high half.
  static Vector Halves(const double* low, const double* high) {
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(low)), _mm256_loadu_pd(high),
                              1);
  }
  static void Deinterleave(const double* p, Vector out[2]) {
    const Vector low = _mm512_loadu_pd(p);
    const Vector high = _mm512_loadu_pd(p + 8);
    const __m512i even = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odd = _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1);
    out[0] = _mm512_permutex2var_pd(low, even, high);
    out[1] = _mm512_permutex2var_pd(low, odd, high);
  }
  static void Store(double* out, Vector v) { _mm512_storeu_pd(out, v); }
};

// Splitting into phases goes through 8 x 8 transposes, whose lanes only whole rows of one or
// two samples fill (a copy, an interleave); for longer rows the 4 x 4 transposes of AVX2 waste
// less and run faster (measured: factor 3 0.62 ns a sample against 0.86, factor 4 0.54 against
// 0.67).
PolyphaseSplit SplitFor(int32_t factor) {
  return factor <= 2 ? SplitIntoPhases<Avx512Lanes> : Avx2Kernels.splitFor(factor);
}

}  // namespace

const DecimationKernels Avx512Kernels = {Avx512Lanes::kWidth,
                                         Avx512Lanes::kPhaseGroups,
                                         SplitFor,
                                         DecimateFromHistory<Avx512Lanes>,
                                         DecimateFromHistoryPair<Avx512Lanes>,
                                         DecimateFromHistoryShared<Avx512Lanes>,
                                         DecimateFromHistorySharedPair<Avx512Lanes>,
                                         AdvanceRunningSums<Avx512Lanes>,
                                         DecimateFromSamples<Avx512Lanes>,
                                         DecimateFromSamplesPair<Avx512Lanes>};
