// The samples in polyphase form, kept as for HistoryForm, and each output's sum over its first
// taps carried: summed in the runs before the one its own sample arrives in, up to
// CarriedHeadTaps of them, so that a run's outputs wait only for the rest, and the chains of
// the outputs that end in a run and of those that carry on overlap. A history form sums each
// of a run's outputs whole once the run has arrived; running sums take every sample of the run
// into every output alive, one chain as long as the run.
#include <cstring>

#include "dsp/polyphase_forms.h"

namespace {

int64_t TapInOrder(const PolyphaseDecimator&, int64_t i) {
  return i;
}

// The carried sums of a silent start: each output whose first taps fall before the stream
// holds their sum over the silence, in order from +0.0 as the literal path adds them, which a
// non-finite tap turns into a NaN.
void ClearCarried(PolyphaseDecimator* d) {
  ClearHistory(d);
  double* ring = CarriedRing(*d);
  std::memset(ring, 0, sizeof(double) * static_cast<size_t>(d->carriedSlots));
  const int32_t headTaps = CarriedHeadTaps(d->tapCount);
  // Output k has tapCount - 1 - k * factor taps before the stream; the sums over the first
  // taps grow with the taps, so the outputs go from the last that has any to output 0.
  double sum = +0.0;
  int32_t summed = 0;
  for (int64_t k = (d->tapCount - 1) / d->factor; k >= 0; --k) {
    const int64_t before = d->tapCount - 1 - k * d->factor;
    const int32_t taps = static_cast<int32_t>(before < headTaps ? before : headTaps);
    for (; summed < taps; ++summed)
      sum = sum + d->taps[summed] * 0.0;
    ring[k & (d->carriedSlots - 1)] = sum;
  }
}

void DecimateCarried(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                     double* dst) {
  const double* phases = TakeIntoHistory(d, src, count);
  const int32_t headTaps = CarriedHeadTaps(d->tapCount);
  const int64_t before = int64_t{d->tapCount} - 1 - d->phase;
  // The later outputs whose first taps take samples of the run: from the first not yet done
  // with them (before - j * factor < headTaps) to the last the run reaches (before - j *
  // factor + count > 0).
  int64_t headFirst = before < headTaps ? 0 : (before - headTaps) / d->factor + 1;
  if (headFirst < outputs) headFirst = outputs;
  int64_t headEnd = before + count > 0 ? (before + count - 1) / d->factor + 1 : 0;
  if (headEnd < headFirst) headEnd = headFirst;
  if (outputs == 0 && headEnd == headFirst) return;
  const CarriedJob job{d->taps,
                       d->tapCount,
                       phases,
                       d->phaseStride,
                       d->factor,
                       static_cast<int32_t>(before),
                       count,
                       headTaps,
                       outputs,
                       static_cast<int32_t>(headFirst),
                       static_cast<int32_t>(headEnd),
                       CarriedRing(*d),
                       static_cast<int32_t>(d->nextOutput & (d->carriedSlots - 1)),
                       d->carriedSlots,
                       dst};
  d->kernels->carriedSums(job);
}

}  // namespace

const PolyphaseForm CarriedSumsForm = {DecimationFormCarried, TapInOrder, ClearCarried,
                                       DecimateCarried, nullptr};
