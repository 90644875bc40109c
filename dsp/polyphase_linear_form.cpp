// The samples as they came, in one row: stream[j] holds the sample at stream index
// firstRow - (N - 1) + j, so that output k reads its window, stream indices k * factor - (N - 1)
// to k * factor, oldest first, straight from the row. Each piece is copied in after the
// samples before it; when it would pass the row's end, the samples still needed move to the
// front. For factors so large that a block holds only a few outputs: nothing is split into
// phases, and the kernel turns the windows into lanes as it reads them.
#include <cstring>

#include "dsp/polyphase_forms.h"

namespace {

int64_t LinearTapIndex(const PolyphaseDecimator&, int64_t i) {
  return i;
}

// The samples before the first, silent. What lies past the samples written is never added.
void ClearLinear(PolyphaseDecimator* d) {
  std::memset(d->stream, 0, sizeof(double) * static_cast<size_t>(d->tapCount - 1));
}

// Copies the piece in; returns the next output's window.
const double* TakeIntoRow(PolyphaseDecimator* d, const double* src, int32_t count) {
  const int64_t reach = d->tapCount - 1;
  const int64_t front = d->firstRow - reach;  // the stream index of stream[0]
  const int64_t next = d->nextOutput * d->factor - d->phase;
  const int64_t windowStart = d->nextOutput * d->factor - reach;
  int64_t at = next - front;
  if (at + count > d->phaseStride) {
    // The next output's window on, or the next sample where that window starts later.
    const int64_t keep = (windowStart < next ? windowStart : next) - front;
    std::memmove(d->stream, d->stream + keep, sizeof(double) * static_cast<size_t>(at - keep));
    d->firstRow += keep;
    at -= keep;
  }
  std::memcpy(d->stream + at, src, sizeof(double) * static_cast<size_t>(count));
  return d->stream + (windowStart - (d->firstRow - reach));
}

void DecimateLinear(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                    double* dst) {
  const double* window = TakeIntoRow(d, src, count);
  if (outputs == 0) return;
  d->kernels->fromSamples(LinearJob{d->taps, d->tapCount, window, d->factor, outputs, dst});
}

bool DecimatePairLinear(PolyphaseDecimator* first, PolyphaseDecimator* second,
                        const double* firstSrc, const double* secondSrc, int32_t count,
                        int32_t outputs, double* firstDst, double* secondDst) {
  if (!SameStreamsAndTaps(first, *second)) return false;
  const double* firstWindow = TakeIntoRow(first, firstSrc, count);
  const double* secondWindow = TakeIntoRow(second, secondSrc, count);
  if (outputs == 0) return true;
  const LinearJob job{first->taps, first->tapCount, firstWindow, first->factor, outputs, firstDst};
  first->kernels->fromSamplesPair(LinearPairJob{job, secondWindow, secondDst});
  return true;
}

}  // namespace

const PolyphaseForm LinearForm = {DecimationFormLinear, LinearTapIndex, ClearLinear, DecimateLinear,
                                  DecimatePairLinear};
