/*
 * Turns a stream of samples into every factor-th filtered output, whatever block sizes the caller
 * uses. Creation plans one layout and builds one or two decimators from it. Each block is then cut
 * into pieces no longer than maxBlockLength, and each piece goes to the form stored in the
 * decimator, which does the arithmetic. Phase and nextOutput carry the stream's position from
 * piece to piece, and they move only after the form has run. Handles are tested for null before
 * their tag is read, and a block is checked in full before its first piece changes any state.
 */
#include "dsp/polyphase_decimator.h"

#include <cstdint>

#include "dsp/aligned_memory.h"
#include "dsp/polyphase_plan.h"

namespace {

// Reads through the pointer, so callers must rule out null first.
bool Live(const PolyphaseDecimator* decimator) {
  return decimator->tag == kPolyphaseDecimatorTag;
}

// The outputs among the next `count` samples: every factor-th from the stream's phase on.
int32_t OutputsIn(const PolyphaseDecimator& d, int32_t count) {
  // With phase 2, factor 4 and count 11, (11 - 1 - 2) / 4 + 1 = 3 outputs, at samples 2, 6 and 10.
  // The comparison is needed because division truncates toward zero: phase equal to count would
  // give -1 / 4 + 1 = 1 instead of 0.
  return d.phase < count ? (count - 1 - d.phase) / d.factor + 1 : 0;
}

// The stream moved past `count` samples holding `outputs` outputs.
void MovePast(PolyphaseDecimator* d, int32_t count, int32_t outputs) {
  d->nextOutput += outputs;
  // Rebases the next output's position to the start of the next piece: phase 2, three outputs at
  // factor 4 and 11 samples give 2 + 12 - 11 = 3. The result stays in 0..factor-1. The product is
  // taken in 64 bits because it can pass the 32-bit range before count is subtracted.
  d->phase = static_cast<int32_t>(d->phase + int64_t{outputs} * d->factor - count);
}

// One piece of at most maxBlockLength samples. Returns the outputs written.
int32_t DecimatePiece(PolyphaseDecimator* d, const double* src, int32_t count, double* dst) {
  const int32_t outputs = OutputsIn(*d, count);
  // The form reads phase and nextOutput as they stood before this piece, so MovePast must come
  // after it.
  d->form->decimatePiece(d, src, count, outputs, dst);
  MovePast(d, count, outputs);
  return outputs;
}

// One piece of both, holding `outputs` outputs, side by side where their form pairs them.
void DecimatePiecePair(PolyphaseDecimator* first, PolyphaseDecimator* second,
                       const double* firstSrc, const double* secondSrc, int32_t count,
                       int32_t outputs, double* firstDst, double* secondDst) {
  const PolyphaseForm* form = first->form;
  // The order of the tests matters: the pair function is called only once it is known to exist and
  // to suit both streams. If it returns false, both pieces are run again singly, so it must refuse
  // before changing either stream.
  const bool paired = form == second->form && first->kernels == second->kernels &&
                      form->decimatePiecePair != nullptr &&
                      form->decimatePiecePair(first, second, firstSrc, secondSrc, count, outputs,
                                              firstDst, secondDst);
  if (!paired) {
    DecimatePiece(first, firstSrc, count, firstDst);
    DecimatePiece(second, secondSrc, count, secondDst);
    return;
  }
  // The pair function leaves the positions alone; on the single path DecimatePiece has already
  // moved them.
  MovePast(first, count, outputs);
  MovePast(second, count, outputs);
}

// One decimator, or a pair planned as one (second not null).
int32_t CreateDecimators(PolyphaseDecimator** first, PolyphaseDecimator** second,
                         const double* taps, int32_t tapCount, int32_t factor,
                         int32_t maxBlockLength, int32_t runLength) {
  if (first == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  if (factor <= 0) return StatusBadFactor;
  if (maxBlockLength <= 0 || runLength <= 0 || runLength > maxBlockLength) return StatusBadSize;
  const int32_t streams = second == nullptr ? 1 : 2;
  const DecimatorLayout layout =
      PlanDecimator(taps, tapCount, factor, maxBlockLength, runLength, streams);
  if (layout.totalBytes > INT32_MAX) return StatusNoMemory;
  // Handles stay here until every build has succeeded, so a failure leaves the caller's pointers
  // untouched.
  PolyphaseDecimator* built[2] = {};
  for (int32_t s = 0; s < streams; ++s) {
    built[s] = BuildDecimator(layout, taps, tapCount, factor, maxBlockLength);
    if (built[s] == nullptr) {
      // The second build failed, and the first decimator is known only here, so it must be
      // released now.
      if (s > 0) DestroyPolyphaseDecimator(built[0]);
      return StatusNoMemory;
    }
  }
  *first = built[0];
  if (second != nullptr) *second = built[1];
  return StatusOk;
}

// Whether dst starts inside src's samples past their first one.
bool StartsInside(const double* src, int32_t srcLen, const double* dst) {
  // Compared as integers, since the two pointers may belong to unrelated arrays. For 10 samples,
  // dst at src + 1 counts as inside, while src itself and src + 10 do not.
  const uintptr_t from = reinterpret_cast<uintptr_t>(src);
  const uintptr_t to = reinterpret_cast<uintptr_t>(dst);
  return to > from && to - from < sizeof(double) * static_cast<uint64_t>(srcLen);
}

// Whether a[0 .. aLen-1] and b[0 .. bLen-1] share a double.
bool Overlap(const double* a, int32_t aLen, const double* b, int32_t bLen) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(a);
  const uintptr_t to = reinterpret_cast<uintptr_t>(b);
  const uint64_t aBytes = sizeof(double) * static_cast<uint64_t>(aLen);
  const uint64_t bBytes = sizeof(double) * static_cast<uint64_t>(bLen);
  // The distance is always taken from the lower start to the higher, so the unsigned subtraction
  // cannot wrap, and it is compared with the length of the lower range. Empty ranges share
  // nothing.
  return aLen > 0 && bLen > 0 && (from <= to ? to - from < aBytes : from - to < bBytes);
}

}  // namespace

int32_t CreatePolyphaseDecimator(PolyphaseDecimator** decimator, const double* taps,
                                 int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  return CreatePolyphaseDecimatorForRuns(decimator, taps, tapCount, factor, maxBlockLength,
                                         maxBlockLength);
}

int32_t CreatePolyphaseDecimatorForRuns(PolyphaseDecimator** decimator, const double* taps,
                                        int32_t tapCount, int32_t factor, int32_t maxBlockLength,
                                        int32_t runLength) {
  return CreateDecimators(decimator, nullptr, taps, tapCount, factor, maxBlockLength, runLength);
}

int32_t CreatePolyphaseDecimatorPairForRuns(PolyphaseDecimator** first, PolyphaseDecimator** second,
                                            const double* taps, int32_t tapCount, int32_t factor,
                                            int32_t maxBlockLength, int32_t runLength) {
  // Refused here because CreateDecimators takes a null second as a request for a single decimator
  // and would report success.
  if (second == nullptr) return StatusNullPointer;
  return CreateDecimators(first, second, taps, tapCount, factor, maxBlockLength, runLength);
}

int32_t PolyphaseDecimate(PolyphaseDecimator* decimator, const double* src, int32_t srcLen,
                          double* dst, int32_t* dstLen) {
  if (decimator == nullptr || dstLen == nullptr) return StatusNullPointer;
  // An empty block may come with null buffers; it succeeds with *dstLen set to 0.
  if (srcLen > 0 && (src == nullptr || dst == nullptr)) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  if (srcLen < 0) return StatusBadSize;
  // A piece's outputs may land on the samples of later pieces only when dst lies ahead of src.
  if (srcLen > decimator->maxBlockLength && StartsInside(src, srcLen, dst)) return StatusBadSize;

  int32_t written = 0;
  for (int32_t at = 0; at < srcLen;) {
    const int32_t left = srcLen - at;
    const int32_t count = left < decimator->maxBlockLength ? left : decimator->maxBlockLength;
    // 1000 samples at a maxBlockLength of 256 go as 256, 256, 256 and 232. Since factor is at
    // least 1, written never exceeds at, so with dst equal to src a piece's outputs do not reach
    // the samples of later pieces.
    written += DecimatePiece(decimator, src + at, count, dst + written);
    at += count;
  }
  *dstLen = written;
  return StatusOk;
}

int32_t PolyphaseDecimatePair(PolyphaseDecimator* first, PolyphaseDecimator* second,
                              const double* firstSrc, const double* secondSrc, int32_t srcLen,
                              double* firstDst, double* secondDst, int32_t* dstLen) {
  if (first == nullptr || second == nullptr || dstLen == nullptr) return StatusNullPointer;
  if (srcLen > 0 && (firstSrc == nullptr || secondSrc == nullptr || firstDst == nullptr ||
                     secondDst == nullptr)) {
    return StatusNullPointer;
  }
  // The same handle twice would push both signals through one history.
  if (!Live(first) || !Live(second) || first == second) return StatusBadContext;
  // Equal factor and phase give both streams the same output count in each piece, which the single
  // dstLen relies on. Both then move by the same amounts, so they stay in step.
  if (first->factor != second->factor || first->phase != second->phase) return StatusBadContext;
  if (srcLen < 0) return StatusBadSize;
  // Pieces of one length for both: the shorter of their longest.
  const int32_t piece = first->maxBlockLength < second->maxBlockLength ? first->maxBlockLength
                                                                       : second->maxBlockLength;
  // Where the decimators do not pair, the first's outputs are written before the second's
  // samples are taken: one stream's buffers lie apart from the other's.
  const int32_t outputs = OutputsIn(*first, srcLen);
  // Destinations are measured by the outputs really written, not by srcLen, so unused room behind
  // them may touch the other stream's buffers.
  if (Overlap(firstDst, outputs, secondSrc, srcLen) ||
      Overlap(secondDst, outputs, firstSrc, srcLen) ||
      Overlap(firstDst, outputs, secondDst, outputs)) {
    return StatusBadSize;
  }
  // A stream's own source and destination matter only when there is more than one piece.
  if (srcLen > piece &&
      (StartsInside(firstSrc, srcLen, firstDst) || StartsInside(secondSrc, srcLen, secondDst))) {
    return StatusBadSize;
  }

  int32_t written = 0;
  for (int32_t at = 0; at < srcLen;) {
    const int32_t left = srcLen - at;
    const int32_t count = left < piece ? left : piece;
    // A run in one piece, as a plug-in's short runs are, is not counted twice.
    const int32_t pieceOutputs = count == srcLen ? outputs : OutputsIn(*first, count);
    // The count must be taken before this call, which moves the phase it depends on.
    DecimatePiecePair(first, second, firstSrc + at, secondSrc + at, count, pieceOutputs,
                      firstDst + written, secondDst + written);
    written += pieceOutputs;
    at += count;
  }
  *dstLen = written;
  return StatusOk;
}

int32_t PolyphaseDecimatorPhase(const PolyphaseDecimator* decimator) {
  // No live decimator can report -1, as phases start at 0.
  if (decimator == nullptr || !Live(decimator)) return -1;
  return decimator->phase;
}

DecimationForm PolyphaseDecimatorForm(const PolyphaseDecimator* decimator) {
  if (decimator == nullptr || !Live(decimator)) return DecimationFormChosen;
  return decimator->form->name;
}

FirDecimatorWidth PolyphaseDecimatorWidth(const PolyphaseDecimator* decimator) {
  if (decimator == nullptr || !Live(decimator)) return FirDecimatorWidthWidest;
  return static_cast<FirDecimatorWidth>(decimator->kernels->width);
}

int32_t ResetPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  ClearStream(decimator);
  return StatusOk;
}

int32_t DestroyPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  // Only the record's address is released, so whatever the decimator owns has to lie in that same
  // block.
  AlignedFree(decimator);
  return StatusOk;
}

int64_t PolyphaseDecimatorBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (tapCount <= 0 || factor <= 0 || maxBlockLength <= 0) return 0;
  const int64_t largest = LargestPlannedBytes(tapCount, factor, maxBlockLength);
  // A zero from the planner is passed on without the allowance added below, so 0 keeps its meaning
  // of no size to report.
  if (largest == 0) return 0;
  return largest + AlignedMemoryAlignment + static_cast<int64_t>(sizeof(void*));
}
