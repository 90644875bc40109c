// The samples as they came, in one row: stream[j] holds the sample at stream index
// firstRow - (N - 1) + j, so that output k reads its window, stream indices k * factor - (N - 1)
// to k * factor, oldest first, straight from the row. Each piece is copied in after the
// samples before it, by the kernel under its additions where it may (see LinearJob); when it
// would pass the row's end, the samples still needed move to the front. For factors so large
// that a block holds only a few outputs: nothing is split into phases, and the kernel turns the
// windows into lanes as it reads them.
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

// Where a piece goes in the row: after the samples before it.
struct RowPlace {
  const double* window;  // the next output's window
  double* into;          // where the piece's first sample goes
};

// Makes room for the piece, which CopyIn or the kernel then copies to `into`.
RowPlace PlaceInRow(PolyphaseDecimator* d, int32_t count) {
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
  return {d->stream + (windowStart - (d->firstRow - reach)), d->stream + at};
}

// Whether the kernel copies the piece in (see LinearJob), the caller's copy otherwise.
bool KernelCopies(const PolyphaseDecimator& d, int32_t outputs, const RowPlace& place) {
  return outputs > 0 && LinearKernelCopies(place.window + int64_t{outputs - 1} * d.factor,
                                           place.into, d.kernels->width);
}

void CopyIn(const double* src, int32_t count, const RowPlace& place) {
  std::memcpy(place.into, src, sizeof(double) * static_cast<size_t>(count));
}

void DecimateLinear(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                    double* dst) {
  const RowPlace place = PlaceInRow(d, count);
  const bool kernelCopies = KernelCopies(*d, outputs, place);
  if (!kernelCopies) CopyIn(src, count, place);
  if (outputs == 0) return;
  d->kernels->fromSamples(LinearJob{d->taps, d->tapCount, place.window, d->factor, outputs, dst,
                                    src, place.into, kernelCopies ? count : 0});
}

bool DecimatePairLinear(PolyphaseDecimator* first, PolyphaseDecimator* second,
                        const double* firstSrc, const double* secondSrc, int32_t count,
                        int32_t outputs, double* firstDst, double* secondDst) {
  if (!SameStreamsAndTaps(first, *second)) return false;
  const RowPlace firstPlace = PlaceInRow(first, count);
  const RowPlace secondPlace = PlaceInRow(second, count);
  // The rows lie alike, so the kernel copies both pieces or neither.
  const bool kernelCopies = KernelCopies(*first, outputs, firstPlace);
  if (!kernelCopies) {
    CopyIn(firstSrc, count, firstPlace);
    CopyIn(secondSrc, count, secondPlace);
  }
  if (outputs == 0) return true;
  const LinearJob job{first->taps,   first->tapCount, firstPlace.window,
                      first->factor, outputs,         firstDst,
                      firstSrc,      firstPlace.into, kernelCopies ? count : 0};
  first->kernels->fromSamplesPair(
      LinearPairJob{job, secondPlace.window, secondDst, secondSrc, secondPlace.into});
  return true;
}

}  // namespace

const PolyphaseForm LinearForm = {DecimationFormLinear, LinearTapIndex, ClearLinear, DecimateLinear,
                                  DecimatePairLinear};
