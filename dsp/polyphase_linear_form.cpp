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

void DecimateLinear(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                    double* dst) {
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
  if (outputs == 0) return;
  const double* window = d->stream + (windowStart - (d->firstRow - reach));
  d->kernels->fromSamples(LinearJob{d->taps, d->tapCount, window, d->factor, outputs, dst});
}

}  // namespace

const PolyphaseForm LinearForm = {DecimationFormLinear, LinearTapIndex, ClearLinear, DecimateLinear,
                                  nullptr};
