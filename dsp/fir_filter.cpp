#include "dsp/fir_filter.h"

#include "dsp/aligned_memory.h"

namespace {

// Byte offsets inside the state's block, computed in 64 bits so that an oversized tap count
// shows as a block too large rather than as an overflow.
struct FirBlockLayout {
  int64_t tapsOffset;       // first byte of the taps, after the record
  int64_t delayLineOffset;  // first byte of the delay line, after the taps
  int64_t totalBytes;       // the whole block
};

FirBlockLayout LayoutFor(int32_t tapCount) {
  const int64_t tapBytes = static_cast<int64_t>(sizeof(double)) * tapCount;
  FirBlockLayout layout;
  layout.tapsOffset = RoundUpToAlignment(sizeof(FirState));
  layout.delayLineOffset = layout.tapsOffset + RoundUpToAlignment(tapBytes);
  layout.totalBytes = layout.delayLineOffset + 2 * tapBytes;
  return layout;
}

FirState* AllocateFirBlock(int32_t tapCount) {
  const FirBlockLayout layout = LayoutFor(tapCount);
  if (layout.totalBytes > INT32_MAX) return nullptr;
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(layout.totalBytes)));
  if (block == nullptr) return nullptr;
  FirState* state = reinterpret_cast<FirState*>(block);
  state->taps = reinterpret_cast<double*>(block + layout.tapsOffset);
  state->delayLine = reinterpret_cast<double*>(block + layout.delayLineOffset);
  return state;
}

}  // namespace

int32_t CreateFirState(FirState** state, const double* taps, int32_t tapCount,
                       const double* initialDelay) {
  if (state == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  FirState* created = AllocateFirBlock(tapCount);
  if (created == nullptr) return StatusNoMemory;

  created->tag = FirStateTag;
  created->tapCount = tapCount;
  created->writeIndex = 0;
  for (int32_t i = 0; i < tapCount; ++i)
    created->taps[i] = taps[tapCount - 1 - i];
  // The upper copy of the delay line is left as it is: each element there is written before
  // the window first reaches it.
  for (int32_t i = 0; i < tapCount; ++i) {
    created->delayLine[i] = initialDelay == nullptr ? 0.0 : initialDelay[tapCount - 1 - i];
  }
  *state = created;
  return StatusOk;
}

int32_t FirFilterOne(double x, double* out, FirState* state) {
  if (state == nullptr || out == nullptr) return StatusNullPointer;
  if (state->tag != FirStateTag) return StatusBadContext;

  const int32_t tapCount = state->tapCount;
  int32_t p = state->writeIndex;
  state->delayLine[p + tapCount] = x;
  state->delayLine[p] = x;
  p = p + 1;
  if (p >= tapCount) p = 0;
  state->writeIndex = p;

  const double* taps = state->taps;
  const double* window = state->delayLine + p;
  double acc = +0.0;
  for (int32_t i = 0; i < tapCount; ++i)
    acc = acc + taps[i] * window[i];
  *out = acc;
  return StatusOk;
}

int32_t DestroyFirState(FirState* state) {
  if (state == nullptr) return StatusNullPointer;
  if (state->tag != FirStateTag) return StatusBadContext;
  AlignedFree(state);
  return StatusOk;
}
