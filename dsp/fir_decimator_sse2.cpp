// The decimation kernel in two 128-bit lanes, the baseline of both builds.
#include <emmintrin.h>

#include "dsp/fir_decimator_kernel.h"
#include "dsp/fir_decimator_lanes.h"

namespace {

// Supplies the vector operations for the kernel templates instantiated below. Loads and stores of
// a full vector use the unaligned forms, so pointers need no 16-byte alignment.
struct Sse2Lanes {
  using Vector = __m128d;
  using Mask = int;  // how many of the two lanes a partial load reads: 0, 1 or 2
  static constexpr int kWidth = 2;
  // From the phases a pass holds only its accumulators, the tap and a product: eight fit in
  // x86-64's sixteen registers.
  static constexpr int kPhaseGroups = sizeof(void*) == 8 ? 8 : 4;

  static Vector Zero() { return _mm_setzero_pd(); }
  static Vector Add(Vector a, Vector b) { return _mm_add_pd(a, b); }
  static Vector Mul(Vector a, Vector b) { return _mm_mul_pd(a, b); }
  static Vector Broadcast(const double* p) { return _mm_load1_pd(p); }
  static Vector Load(const double* p) { return _mm_loadu_pd(p); }
  // SSE2 has no masked load for doubles, so the count itself serves as the mask and the partial
  // operations branch on it.
  static Mask FirstLanes(int n) { return n; }
  // Reads no element past the count and zeroes the other lanes: with lanes == 1 the result is
  // {p[0], 0}, and with 0 p is not read.
  static Vector LoadFirst(const double* p, Mask lanes) {
    if (lanes >= kWidth) return _mm_loadu_pd(p);
    return lanes == 1 ? _mm_load_sd(p) : _mm_setzero_pd();
  }
  // Elements past the count keep their old contents in memory.
  static void StoreFirst(double* p, Vector v, Mask lanes) {
    if (lanes >= kWidth) {
      _mm_storeu_pd(p, v);
    } else if (lanes == 1) {
      _mm_store_sd(p, v);
    }
  }
  // Transposes a 2x2 block: rows {a0, a1} and {b0, b1} become {a0, b0} and {a1, b1}. Elements i
  // and i + 1 must be readable in both rows.
  static void LoadColumns(const double* const rows[kWidth], int32_t i, Vector out[kWidth]) {
    const Vector row0 = _mm_loadu_pd(rows[0] + i);
    const Vector row1 = _mm_loadu_pd(rows[1] + i);
    out[0] = _mm_unpacklo_pd(row0, row1);
    out[1] = _mm_unpackhi_pd(row0, row1);
  }
  // Reads four doubles: 0, 1, 2, 3 become {0, 2} and {1, 3}.
  static void Deinterleave(const double* p, Vector out[2]) {
    const Vector low = _mm_loadu_pd(p);
    const Vector high = _mm_loadu_pd(p + 2);
    out[0] = _mm_unpacklo_pd(low, high);
    out[1] = _mm_unpackhi_pd(low, high);
  }
  static void Store(double* out, Vector v) { _mm_storeu_pd(out, v); }
};

// The argument is ignored because one split serves every value here.
PolyphaseSplit SplitFor(int32_t) {
  return SplitIntoPhases<Sse2Lanes>;
}

}  // namespace

// Initialised by position, so the entries must follow the field order of DecimationKernels.
const DecimationKernels Sse2Kernels = {Sse2Lanes::kWidth,
                                       Sse2Lanes::kPhaseGroups,
                                       SplitFor,
                                       DecimateFromHistory<Sse2Lanes>,
                                       DecimateFromHistoryPair<Sse2Lanes>,
                                       DecimateFromHistoryShared<Sse2Lanes>,
                                       DecimateFromHistorySharedPair<Sse2Lanes>,
                                       AdvanceRunningSums<Sse2Lanes>,
                                       DecimateFromSamples<Sse2Lanes>,
                                       DecimateFromSamplesPair<Sse2Lanes>};
