#include "dsp/polyphase_decimator.h"

#include <cstdint>

#include "dsp/aligned_memory.h"
#include "dsp/polyphase_plan.h"

namespace {

bool Live(const PolyphaseDecimator* decimator) {
  return decimator->tag == kPolyphaseDecimatorTag;
}

// One piece of at most maxBlockLength samples. Returns the outputs written.
int32_t DecimatePiece(PolyphaseDecimator* d, const double* src, int32_t count, double* dst) {
  const int32_t outputs = d->phase < count ? (count - 1 - d->phase) / d->factor + 1 : 0;
  d->form->decimatePiece(d, src, count, outputs, dst);
  d->nextOutput += outputs;
  d->phase = static_cast<int32_t>(d->phase + int64_t{outputs} * d->factor - count);
  return outputs;
}

// Whether dst starts inside src's samples past their first one.
bool StartsInside(const double* src, int32_t srcLen, const double* dst) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(src);
  const uintptr_t to = reinterpret_cast<uintptr_t>(dst);
  return to > from && to - from < sizeof(double) * static_cast<uint64_t>(srcLen);
}

}  // namespace

int32_t CreatePolyphaseDecimator(PolyphaseDecimator** decimator, const double* taps,
                                 int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (decimator == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  if (factor <= 0) return StatusBadFactor;
  if (maxBlockLength <= 0) return StatusBadSize;
  const DecimatorLayout layout = PlanDecimator(taps, tapCount, factor, maxBlockLength);
  if (layout.totalBytes > INT32_MAX) return StatusNoMemory;
  PolyphaseDecimator* d = BuildDecimator(layout, taps, tapCount, factor, maxBlockLength);
  if (d == nullptr) return StatusNoMemory;
  *decimator = d;
  return StatusOk;
}

int32_t PolyphaseDecimate(PolyphaseDecimator* decimator, const double* src, int32_t srcLen,
                          double* dst, int32_t* dstLen) {
  if (decimator == nullptr || dstLen == nullptr) return StatusNullPointer;
  if (srcLen > 0 && (src == nullptr || dst == nullptr)) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  if (srcLen < 0) return StatusBadSize;
  // A piece's outputs may land on the samples of later pieces only when dst lies ahead of src.
  if (srcLen > decimator->maxBlockLength && StartsInside(src, srcLen, dst)) return StatusBadSize;

  int32_t written = 0;
  for (int32_t at = 0; at < srcLen;) {
    const int32_t left = srcLen - at;
    const int32_t count = left < decimator->maxBlockLength ? left : decimator->maxBlockLength;
    written += DecimatePiece(decimator, src + at, count, dst + written);
    at += count;
  }
  *dstLen = written;
  return StatusOk;
}

int32_t PolyphaseDecimatorPhase(const PolyphaseDecimator* decimator) {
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
  AlignedFree(decimator);
  return StatusOk;
}

int64_t PolyphaseDecimatorBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (tapCount <= 0 || factor <= 0 || maxBlockLength <= 0) return 0;
  const int64_t largest = LargestPlannedBytes(tapCount, factor, maxBlockLength);
  if (largest == 0) return 0;
  return largest + AlignedMemoryAlignment + static_cast<int64_t>(sizeof(void*));
}
