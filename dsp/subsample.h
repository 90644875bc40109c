#ifndef VANTRELL_DSP_SUBSAMPLE_H_
#define VANTRELL_DSP_SUBSAMPLE_H_

#include <cstdint>

#include "dsp/primitive_status.h"

// Keeps every factor-th sample of src, starting at *phase, and reports where the next block
// continues, so that a stream cut into blocks of any length is subsampled as one stream.
//   src:    [size: srcLen] read
//   srcLen: > 0
//   dst:    written with the kept samples; room for ceil(srcLen / factor) is the caller's duty.
//           May be src itself: the kept samples are packed to the front.
//   dstLen: written with the number of samples kept
//   factor: > 0, the distance between kept samples
//   phase:  in: index in this block of the first sample to keep, 0..factor-1;
//           out: index in the next block of the next sample to keep
// Returns StatusOk, StatusNullPointer, StatusBadSize (srcLen <= 0), StatusBadFactor
// (factor <= 0) or StatusBadPhase, checked in that order; on failure nothing is written.
int32_t Subsample(const double* src, int32_t srcLen, double* dst, int32_t* dstLen, int32_t factor,
                  int32_t* phase);

#endif  // VANTRELL_DSP_SUBSAMPLE_H_
