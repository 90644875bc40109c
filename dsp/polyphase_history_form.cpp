// The samples in polyphase form: the sample at stream index s, window index
// t = s + tapCount - 1, lies in phase t % factor, row t / factor, so that output k (stream
// index k * factor) reads its tap i from phase i % factor, row k + i / factor, and consecutive
// outputs lie next to each other in every phase. Each piece splits its samples into the
// phases, then computes its outputs whole. Each phase keeps rows firstRow .. firstRow +
// phaseStride - 1; when a piece's rows would pass that, the rows still needed move to the
// front.
#include <cstring>

#include "dsp/polyphase_forms.h"

namespace {

// About what one call of memmove costs beyond its copying, in rows of one phase (doubles).
constexpr int64_t kMoveCallRows = 16;

// Moves the rows from `firstNeeded` up to `writtenEnd` (exclusive) to the front of each phase.
void MoveRowsToFront(PolyphaseDecimator* d, int64_t firstNeeded, int64_t writtenEnd) {
  const int64_t rows = writtenEnd - firstNeeded;
  const int64_t shift = firstNeeded - d->firstRow;
  const int64_t stride = d->phaseStride;
  d->firstRow = firstNeeded;
  // Many short phases go faster in one move of the whole history: each phase's tail then takes
  // the next phase's first rows, which are past its rows written and written before read.
  if (stride - rows < rows + kMoveCallRows) {
    std::memmove(d->stream, d->stream + shift,
                 sizeof(double) * static_cast<size_t>(d->phaseCount * stride - shift));
    return;
  }
  for (int32_t p = 0; p < d->phaseCount; ++p) {
    double* phase = d->stream + p * stride;
    std::memmove(phase, phase + shift, sizeof(double) * static_cast<size_t>(rows));
  }
}

// Where a piece's samples go: its rows moved to the front first if they would pass the end.
// The test multiplies rather than divides: a division is the slowest step of a short run.
PolyphaseSplitJob PlaceInHistory(PolyphaseDecimator* d, const double* src, int32_t count) {
  const WindowPlace first = NextSampleWindow(*d);
  const int64_t rowsLeft = d->phaseStride - (first.row - d->firstRow);
  if (first.phase + int64_t{count} - 1 >= rowsLeft * d->factor) {
    // The rows written so far end with the next sample's row, if it has begun.
    MoveRowsToFront(d, d->nextOutput, first.phase > 0 ? first.row + 1 : first.row);
  }
  return PolyphaseSplitJob{src,           count,         first.phase,
                           d->factor,     d->phaseCount, d->stream + (first.row - d->firstRow),
                           d->phaseStride};
}

int64_t TapInOrder(const PolyphaseDecimator&, int64_t i) {
  return i;
}

void DecimateFromHistory(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                         double* dst) {
  const double* phases = TakeIntoHistory(d, src, count);
  if (outputs == 0) return;
  d->kernels->fromHistory(
      PhaseJob{d->taps, d->tapCount, phases, d->phaseStride, d->factor, outputs, dst});
}

bool DecimatePairFromHistory(PolyphaseDecimator* first, PolyphaseDecimator* second,
                             const double* firstSrc, const double* secondSrc, int32_t count,
                             int32_t outputs, double* firstDst, double* secondDst) {
  return DecimatePairInHistory(
      first, second, firstSrc, secondSrc, count, outputs, firstDst, secondDst,
      [first](const PhasePairJob& job) { first->kernels->fromHistoryPair(job); });
}

}  // namespace

bool SameStreamsAndTaps(PolyphaseDecimator* first, const PolyphaseDecimator& second) {
  if (first->tapCount != second.tapCount || first->tapDoubles != second.tapDoubles ||
      first->phaseStride != second.phaseStride || first->firstRow != second.firstRow ||
      first->nextOutput != second.nextOutput) {
    return false;
  }
  if (first->sameTapsAs == second.serial) return true;
  if (std::memcmp(first->taps, second.taps,
                  sizeof(double) * static_cast<size_t>(first->tapDoubles)) != 0) {
    return false;
  }
  first->sameTapsAs = second.serial;
  return true;
}

// Only the rows before the first sample: every other row is written before an output reads
// it, and a block from a host that announces a huge one is not touched all over.
void ClearHistory(PolyphaseDecimator* d) {
  const size_t rowsBefore = static_cast<size_t>(d->reachRows) + 1;
  for (int32_t p = 0; p < d->phaseCount; ++p)
    std::memset(d->stream + int64_t{p} * d->phaseStride, 0, sizeof(double) * rowsBefore);
}

const double* TakeIntoHistory(PolyphaseDecimator* d, const double* src, int32_t count) {
  d->split(PlaceInHistory(d, src, count));
  return d->stream + (d->nextOutput - d->firstRow);
}

const PolyphaseForm HistoryForm = {DecimationFormHistory, TapInOrder, ClearHistory,
                                   DecimateFromHistory, DecimatePairFromHistory};
