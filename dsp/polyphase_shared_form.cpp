// The history read by the kernel that loads each sample vector once for all the groups of a
// pass that read it (see SharedPhaseJob); the samples are kept as for HistoryForm.
#include "dsp/polyphase_forms.h"

namespace {

// Tap i at (i % (width * factor)) * tapStride + i / (width * factor).
int64_t SharedTapIndex(const PolyphaseDecimator& d, int64_t i) {
  const int64_t widthFactor = int64_t{d.kernels->width} * d.factor;
  return i % widthFactor * d.tapStride + i / widthFactor;
}

void DecimateShared(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                    double* dst) {
  const double* phases = TakeIntoHistory(d, src, count);
  if (outputs == 0) return;
  const PhaseJob job{d->taps, d->tapCount, phases, d->phaseStride, d->factor, outputs, dst};
  d->kernels->fromHistoryShared(SharedPhaseJob{job, d->tapStride});
}

bool DecimatePairShared(PolyphaseDecimator* first, PolyphaseDecimator* second,
                        const double* firstSrc, const double* secondSrc, int32_t count,
                        int32_t outputs, double* firstDst, double* secondDst) {
  return DecimatePairInHistory(
      first, second, firstSrc, secondSrc, count, outputs, firstDst, secondDst,
      [first](const PhasePairJob& job) {
        first->kernels->fromHistorySharedPair(SharedPhasePairJob{
            SharedPhaseJob{job.first, first->tapStride}, job.secondPhases, job.secondDst});
      });
}

}  // namespace

const PolyphaseForm SharedHistoryForm = {DecimationFormShared, SharedTapIndex, ClearHistory,
                                         DecimateShared, DecimatePairShared};
