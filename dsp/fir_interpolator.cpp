#include "dsp/fir_interpolator.h"

#include "dsp/aligned_memory.h"

namespace {

int64_t RoundUpToAlignment(int64_t bytes) {
  const int64_t alignment = AlignedMemoryAlignment;
  return (bytes + alignment - 1) / alignment * alignment;
}

// The taps of outputs q samples after a kept sample: h[q], h[q + factor], ...
int32_t PhaseTapCount(const FirInterpolator& state, int32_t q) {
  if (q >= state.tapCount) return 0;
  return (state.tapCount - q + state.factor - 1) / state.factor;
}

FirInterpolator* AllocateBlock(int32_t tapCount, int32_t factor) {
  const int64_t phaseLength = (static_cast<int64_t>(tapCount) + factor - 1) / factor;
  const int64_t tapsOffset = RoundUpToAlignment(sizeof(FirInterpolator));
  const int64_t historyOffset =
      tapsOffset + RoundUpToAlignment(static_cast<int64_t>(sizeof(double)) * factor * phaseLength);
  const int64_t totalBytes = historyOffset + static_cast<int64_t>(sizeof(double)) * 2 * phaseLength;
  if (totalBytes > INT32_MAX) return nullptr;
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(totalBytes)));
  if (block == nullptr) return nullptr;
  FirInterpolator* state = reinterpret_cast<FirInterpolator*>(block);
  state->phaseTaps = reinterpret_cast<double*>(block + tapsOffset);
  state->history = reinterpret_cast<double*>(block + historyOffset);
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

double Output(const FirInterpolator& state, int32_t q) {
  const int32_t count = PhaseTapCount(state, q);
  const double* row = state.phaseTaps + static_cast<int64_t>(q) * state.phaseLength;
  // The newest `count` of the window's samples, oldest first.
  const double* window = state.history + state.writeIndex + (state.phaseLength - count);
  double acc = +0.0;
  for (int32_t j = 0; j < count; ++j)
    acc = acc + row[j] * window[j];
  return acc * static_cast<double>(state.factor);
}

int32_t CheckBlock(const double* kept, int32_t keptLen, int32_t dstLen,
                   const FirInterpolator* state) {
  if (kept == nullptr || state == nullptr) return StatusNullPointer;
  if (state->tag != FirInterpolatorTag) return StatusBadContext;
  if (dstLen <= 0 || keptLen != FirInterpolatorKeptDue(state, dstLen)) return StatusBadSize;
  return StatusOk;
}

void Interpolate(const double* kept, double* dst, int32_t dstLen, FirInterpolator& state) {
  int32_t phase = state.phase;
  for (int32_t i = 0; i < dstLen; ++i) {
    int32_t q;
    if (phase == 0) {
      Push(state, *kept++);
      q = 0;
      phase = state.factor;
    } else {
      q = state.factor - phase;
    }
    dst[i] = Output(state, q);
    phase = phase - 1;
  }
  state.phase = phase;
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
  Interpolate(kept, dst, dstLen, *state);
  return StatusOk;
}

int32_t FirInterpolatorSkip(const double* kept, int32_t keptLen, int32_t dstLen,
                            FirInterpolator* state) {
  const int32_t status = CheckBlock(kept, keptLen, dstLen, state);
  if (status != StatusOk) return status;
  // The state the outputs' loop would leave: only the newest phaseLength kept samples stay in
  // the history, so the older ones are not pushed; the write index moves on past all of them.
  const int32_t length = state->phaseLength;
  const int32_t skipped = keptLen > length ? keptLen - length : 0;
  state->writeIndex =
      static_cast<int32_t>((state->writeIndex + static_cast<int64_t>(skipped)) % length);
  for (int32_t k = skipped; k < keptLen; ++k)
    Push(*state, kept[k]);
  state->phase =
      static_cast<int32_t>(state->phase + static_cast<int64_t>(keptLen) * state->factor - dstLen);
  return StatusOk;
}

int32_t DestroyFirInterpolator(FirInterpolator* state) {
  if (state == nullptr) return StatusNullPointer;
  if (state->tag != FirInterpolatorTag) return StatusBadContext;
  AlignedFree(state);
  return StatusOk;
}
