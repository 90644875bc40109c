#include "lv2/sample_loops.h"

#include "dsp/fir_decimator.h"

namespace lv2plugin {

extern const SampleLoops Sse2SampleLoops;
extern const SampleLoops Avx2SampleLoops;

const SampleLoops& SampleLoopsInUse() {
  // The widths are ordered: wherever the decimator runs AVX2 or wider, AVX2 is usable.
  return FirDecimatorWidthInUse() >= FirDecimatorWidthAvx2 ? Avx2SampleLoops : Sse2SampleLoops;
}

}  // namespace lv2plugin
