#ifndef VANTRELL_DSP_FIR_DECIMATOR_H_
#define VANTRELL_DSP_FIR_DECIMATOR_H_

#include <cstdint>

#include "dsp/fir_filter.h"
#include "dsp/primitive_status.h"

// The vector widths the block decimator can run its lanes at.
enum FirDecimatorWidth : int32_t {
  FirDecimatorWidthWidest = 0,  // the widest that this processor and its system offer
  FirDecimatorWidthSse2 = 2,    // two doubles per 128-bit vector; every processor we run on
  FirDecimatorWidthAvx2 = 4,    // four doubles per 256-bit vector, where AVX2 is usable
  FirDecimatorWidthAvx512 = 8,  // eight doubles per 512-bit vector, where AVX-512F is usable
};

// FirFilterOne for every sample of src followed by Subsample with the same factor and phase,
// bit for bit, but only the outputs that the subsampling keeps are computed. Each kept output is
// accumulated as FirFilterOne does it (from +0.0, from the oldest sample to the newest, one
// multiply and one add per tap); several consecutive kept outputs run side by side in vector
// lanes. Afterwards `state` is what those FirFilterOne calls would have left (the last tapCount
// samples in its window, writeIndex advanced by srcLen), so block calls and FirFilterOne calls
// can be mixed on one stream, at any factors.
//   src:          [size: srcLen] read; overlaps neither dst nor the workspace
//   srcLen:       > 0
//   dst:          written with the kept outputs; room for ceil((srcLen - *phase) / factor) is
//                 the caller's duty
//   dstLen:       written with the number of outputs kept
//   factor:       > 0, the distance between kept samples
//   phase:        in: index in this block of the first sample to keep, 0..factor-1;
//                 out: index in the next block of the next sample to keep
//   state:        a live FirState; its delay line also serves as scratch during the call
//   workspace:    [size: workspaceLen] scratch, or null. With FirDecimatorWorkspaceLength
//                 doubles for the block the samples are first split into their polyphase
//                 components, which is
//                 fastest when the factor is small against the taps; with less they are read
//                 where they lie. The outputs are the same either way.
//   workspaceLen: doubles at workspace, >= 0
// Returns StatusOk, StatusNullPointer (src, dst, dstLen, phase or state null),
// StatusBadContext (state not live), StatusBadSize (srcLen <= 0), StatusBadFactor
// (factor <= 0) or StatusBadPhase, checked in that order; on failure nothing is written.
// Allocates nothing; one thread per state at a time.
int32_t FirDecimateBlock(const double* src, int32_t srcLen, double* dst, int32_t* dstLen,
                         int32_t factor, int32_t* phase, FirState* state, double* workspace,
                         int32_t workspaceLen);

// The doubles of workspace with which FirDecimateBlock takes its fastest path for any block of
// up to blockLength samples through tapCount taps, at any factor and phase; 0 when an argument
// is not positive or the count does not fit a signed 32-bit integer.
int32_t FirDecimatorWorkspaceLength(int32_t tapCount, int32_t blockLength);

// Whether this processor and its system can run `width` (Widest always can): the processor
// reports the instruction set (CPUID) and the system saves its registers (XGETBV).
bool FirDecimatorWidthAvailable(FirDecimatorWidth width);

// Chooses, for the whole process, the width that later FirDecimateBlock calls use: `width` when
// it is available, otherwise the widest available one. Returns the width now in use (never
// Widest). Until it is called the widest available width is used. Meant for tests and
// benchmarks that compare the widths; call it while no other thread decimates.
FirDecimatorWidth SelectFirDecimatorWidth(FirDecimatorWidth width);

// The width FirDecimateBlock uses now (never Widest).
FirDecimatorWidth FirDecimatorWidthInUse();

#endif  // VANTRELL_DSP_FIR_DECIMATOR_H_
