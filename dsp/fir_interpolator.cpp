#include "dsp/fir_interpolator.h"

#include "dsp/aligned_memory.h"
#include "dsp/fir_decimator_kernel.h"

namespace {

// The taps of outputs q samples after a kept sample: h[q], h[q + factor], ...
int32_t PhaseTapCount(const FirInterpolator& state, int32_t q) {
  if (q >= state.tapCount) return 0;
  return (state.tapCount - q + state.factor - 1) / state.factor;
}

// Kept samples the line takes at a time: FirInterpolateBlock works through longer blocks in
// pieces of at most this many.
constexpr int32_t kLineKept = 256;

FirInterpolator* AllocateBlock(int32_t tapCount, int32_t factor) {
  const int64_t phaseLength = (static_cast<int64_t>(tapCount) + factor - 1) / factor;
  const int64_t tapsOffset = RoundUpToAlignment(sizeof(FirInterpolator));
  const int64_t historyOffset =
      tapsOffset + RoundUpToAlignment(static_cast<int64_t>(sizeof(double)) * factor * phaseLength);
  const int64_t lineOffset =
      historyOffset + RoundUpToAlignment(static_cast<int64_t>(sizeof(double)) * 2 * phaseLength);
  const int64_t sumsOffset = lineOffset + RoundUpToAlignment(static_cast<int64_t>(sizeof(double)) *
                                                             (phaseLength + kLineKept));
  const int64_t totalBytes = sumsOffset + static_cast<int64_t>(sizeof(double)) * kLineKept;
  if (totalBytes > INT32_MAX) return nullptr;
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(totalBytes)));
  if (block == nullptr) return nullptr;
  FirInterpolator* state = reinterpret_cast<FirInterpolator*>(block);
  state->phaseTaps = reinterpret_cast<double*>(block + tapsOffset);
  state->history = reinterpret_cast<double*>(block + historyOffset);
  state->line = reinterpret_cast<double*>(block + lineOffset);
  state->sums = reinterpret_cast<double*>(block + sumsOffset);
  state->phaseLength = static_cast<int32_t>(phaseLength);
  return state;
}

void Push(FirInterpolator& state, double x) {
  const int32_t length = state.phaseLength;
  int32_t p = state.writeIndex;
  state.history[p] = x;
  state.history[p + length] = x;
  p = p + 1;
  if (p >= length) p = 0;
  state.writeIndex = p;
}

// The state after a block of dstLen outputs that took `kept`: only the newest phaseLength kept
// samples stay in the history, so the older ones are not pushed; the write index moves on past
// all of them.
void Advance(FirInterpolator& state, const double* kept, int32_t keptLen, int32_t dstLen) {
  const int32_t length = state.phaseLength;
  const int32_t skipped = keptLen > length ? keptLen - length : 0;
  state.writeIndex =
      static_cast<int32_t>((state.writeIndex + static_cast<int64_t>(skipped)) % length);
  for (int32_t k = skipped; k < keptLen; ++k)
    Push(state, kept[k]);
  state.phase =
      static_cast<int32_t>(state.phase + static_cast<int64_t>(keptLen) * state.factor - dstLen);
}

// Outputs m = 0..count-1 (at most kLineKept) of one phase, dst[m * stride] = gain * (row[0] *
// samples[m] + ... + row[taps-1] * samples[m + taps-1]) accumulated from +0.0 in that order:
// the decimators' kernel at factor 1, whose consecutive outputs read windows one sample apart.
void PhaseOutputs(const double* row, int32_t taps, const double* samples, int32_t count,
                  double gain, double* dst, int32_t stride, double* sums) {
  if (taps == 0) {
    for (int32_t m = 0; m < count; ++m)
      dst[static_cast<int64_t>(m) * stride] = +0.0;
    return;
  }
  KernelsInUse().fromHistory(PhaseJob{row, taps, samples, 0, 1, count, sums});
  for (int32_t m = 0; m < count; ++m)
    dst[static_cast<int64_t>(m) * stride] = sums[m] * gain;
}

// One piece of at most kLineKept kept samples. The line holds the history's window, oldest
// first, then the piece's kept samples, so that the newest kept sample of every output sits at
// a line position that grows by one from one output of a phase to its next.
void InterpolatePiece(const double* kept, int32_t keptLen, double* dst, int32_t dstLen,
                      FirInterpolator& state) {
  const int32_t length = state.phaseLength;
  const int32_t factor = state.factor;
  double* line = state.line;
  for (int32_t k = 0; k < length; ++k)
    line[k] = state.history[state.writeIndex + k];
  for (int32_t k = 0; k < keptLen; ++k)
    line[length + k] = kept[k];
  // Counting t = i - phase + factor from the first output i, output i is t % factor samples
  // after the kept sample at line position length - 1 + t / factor.
  for (int32_t q = 0; q < factor; ++q) {
    const int32_t t = q >= factor - state.phase ? q : q + factor;
    const int32_t first = t - factor + state.phase;
    if (first >= dstLen) continue;
    const int32_t count = (dstLen - 1 - first) / factor + 1;
    const int32_t taps = PhaseTapCount(state, q);
    const int32_t newest = length - 1 + t / factor;
    PhaseOutputs(state.phaseTaps + static_cast<int64_t>(q) * length, taps, line + newest - taps + 1,
                 count, static_cast<double>(factor), dst + first, factor, state.sums);
  }
  Advance(state, kept, keptLen, dstLen);
}

int32_t CheckBlock(const double* kept, int32_t keptLen, int32_t dstLen,
                   const FirInterpolator* state) {
  if (kept == nullptr || state == nullptr) return StatusNullPointer;
  if (state->tag != FirInterpolatorTag) return StatusBadContext;
  if (dstLen <= 0 || keptLen != FirInterpolatorKeptDue(state, dstLen)) return StatusBadSize;
  return StatusOk;
}

}  // namespace

int32_t CreateFirInterpolator(FirInterpolator** state, const double* taps, int32_t tapCount,
                              int32_t factor) {
  if (state == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  if (factor <= 0) return StatusBadFactor;
  FirInterpolator* created = AllocateBlock(tapCount, factor);
  if (created == nullptr) return StatusNoMemory;

  created->tag = FirInterpolatorTag;
  created->tapCount = tapCount;
  created->factor = factor;
  created->writeIndex = 0;
  created->phase = 0;
  for (int32_t q = 0; q < factor; ++q) {
    const int32_t count = PhaseTapCount(*created, q);
    double* row = created->phaseTaps + static_cast<int64_t>(q) * created->phaseLength;
    for (int32_t j = 0; j < count; ++j)
      row[j] = taps[q + static_cast<int64_t>(count - 1 - j) * factor];
  }
  // A silent history; both halves, so that the state holds no undefined doubles at all.
  for (int32_t i = 0; i < 2 * created->phaseLength; ++i)
    created->history[i] = 0.0;
  *state = created;
  return StatusOk;
}

int32_t FirInterpolatorKeptDue(const FirInterpolator* state, int32_t outputs) {
  if (state == nullptr || state->tag != FirInterpolatorTag || outputs <= 0) return 0;
  return state->phase < outputs ? (outputs - 1 - state->phase) / state->factor + 1 : 0;
}

int32_t FirInterpolateBlock(const double* kept, int32_t keptLen, double* dst, int32_t dstLen,
                            FirInterpolator* state) {
  if (dst == nullptr) return StatusNullPointer;
  const int32_t status = CheckBlock(kept, keptLen, dstLen, state);
  if (status != StatusOk) return status;
  // Pieces of kLineKept * factor outputs take at most kLineKept kept samples each.
  const int64_t pieceLength = static_cast<int64_t>(kLineKept) * state->factor;
  for (int32_t done = 0; done < dstLen;) {
    const int32_t length =
        static_cast<int32_t>(pieceLength < dstLen - done ? pieceLength : dstLen - done);
    const int32_t due = FirInterpolatorKeptDue(state, length);
    InterpolatePiece(kept, due, dst + done, length, *state);
    kept += due;
    done += length;
  }
  return StatusOk;
}

int32_t FirInterpolatorSkip(const double* kept, int32_t keptLen, int32_t dstLen,
                            FirInterpolator* state) {
  const int32_t status = CheckBlock(kept, keptLen, dstLen, state);
  if (status != StatusOk) return status;
  Advance(*state, kept, keptLen, dstLen);
  return StatusOk;
}

int32_t DestroyFirInterpolator(FirInterpolator* state) {
  if (state == nullptr) return StatusNullPointer;
  if (state->tag != FirInterpolatorTag) return StatusBadContext;
  AlignedFree(state);
  return StatusOk;
}
