#include "dsp/subsample.h"

int32_t Subsample(const double* src, int32_t srcLen, double* dst, int32_t* dstLen, int32_t factor,
                  int32_t* phase) {
  if (src == nullptr || dst == nullptr || dstLen == nullptr || phase == nullptr) {
    return StatusNullPointer;
  }
  if (srcLen <= 0) return StatusBadSize;
  if (factor <= 0) return StatusBadFactor;
  if (*phase < 0 || *phase >= factor) return StatusBadPhase;

  // Element by element from the front, never memcpy: dst may be src.
  if (factor == 1) {
    for (int32_t i = 0; i < srcLen; ++i)
      dst[i] = src[i];
    *dstLen = srcLen;
    *phase = 0;
    return StatusOk;
  }
  // 64 bits: the index may step past INT32_MAX before the loop sees it leave the block.
  int64_t i = *phase;
  int32_t kept = 0;
  while (i < srcLen) {
    dst[kept] = src[i];
    kept = kept + 1;
    i = i + factor;
  }
  *phase = static_cast<int32_t>(i - srcLen);
  *dstLen = kept;
  return StatusOk;
}
