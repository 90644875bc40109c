/*
 * Settles which vector width's kernels the decimators run. A width selected at run time takes
 * precedence over the one the environment names, and both are checked against a processor
 * detection done once. Widest passes through as "none forced" until the width in use is asked for,
 * which resolves it and picks the kernel table.
 */
#include "dsp/fir_decimator.h"

#include <atomic>

#include "dsp/cpu_features.h"
#include "dsp/decimation_choice.h"
#include "dsp/fir_decimator_kernel.h"

namespace {

// The width chosen by SelectFirDecimatorWidth (Widest: none forced), or -1 until then.
std::atomic<int32_t> selectedWidth{-1};

FirDecimatorWidth DetectWidest() {
  const VectorSupport support = DetectVectorSupport();
  if (support.avx512) return FirDecimatorWidthAvx512;
  return support.avx2 ? FirDecimatorWidthAvx2 : FirDecimatorWidthSse2;
}

FirDecimatorWidth WidestAvailable() {
  // Detected on the first call and kept; C++ makes this initialization thread-safe.
  static const FirDecimatorWidth widest = DetectWidest();
  return widest;
}

}  // namespace

bool FirDecimatorWidthAvailable(FirDecimatorWidth width) {
  switch (width) {
    case FirDecimatorWidthWidest:
    case FirDecimatorWidthSse2:
      return true;
    case FirDecimatorWidthAvx2:
      // The enumerators are lane counts, so they compare by width: 8 detected makes 4 available
      // too.
      return WidestAvailable() >= FirDecimatorWidthAvx2;
    case FirDecimatorWidthAvx512:
      return WidestAvailable() >= FirDecimatorWidthAvx512;
  }
  return false;
}

FirDecimatorWidth SelectFirDecimatorWidth(FirDecimatorWidth width) {
  const FirDecimatorWidth chosen =
      width != FirDecimatorWidthWidest && FirDecimatorWidthAvailable(width) ? width
                                                                            : WidestAvailable();
  // Widest is stored as 0, unresolved: nothing is forced, yet the environment is no longer
  // consulted. Asking for 8 where 4 is widest stores 4, as forced.
  selectedWidth.store(width == FirDecimatorWidthWidest ? width : chosen, std::memory_order_relaxed);
  return chosen;
}

FirDecimatorWidth FirDecimatorWidthForced() {
  const int32_t selected = selectedWidth.load(std::memory_order_relaxed);
  if (selected >= 0) return static_cast<FirDecimatorWidth>(selected);
  const FirDecimatorWidth named = EnvironmentDecimationChoice().width;
  if (named == FirDecimatorWidthWidest || FirDecimatorWidthAvailable(named)) return named;
  // A named width that is unavailable still forces one.
  return WidestAvailable();
}

FirDecimatorWidth FirDecimatorWidthInUse() {
  const FirDecimatorWidth forced = FirDecimatorWidthForced();
  return forced == FirDecimatorWidthWidest ? WidestAvailable() : forced;
}

const DecimationKernels& KernelsInUse() {
  switch (FirDecimatorWidthInUse()) {
    case FirDecimatorWidthAvx512:
      return Avx512Kernels;
    case FirDecimatorWidthAvx2:
      return Avx2Kernels;
    default:
      return Sse2Kernels;
  }
}
