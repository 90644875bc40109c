#ifndef VANTRELL_DSP_FIR_DECIMATOR_H_
#define VANTRELL_DSP_FIR_DECIMATOR_H_

#include <cstdint>

// The vector widths the decimation kernels can run their lanes at.
enum FirDecimatorWidth : int32_t {
  FirDecimatorWidthWidest = 0,  // the widest that this processor and its system offer
  FirDecimatorWidthSse2 = 2,    // two doubles per 128-bit vector; every processor we run on
  FirDecimatorWidthAvx2 = 4,    // four doubles per 256-bit vector, where AVX2 is usable
  FirDecimatorWidthAvx512 = 8,  // eight doubles per 512-bit vector, where AVX-512F is usable
};

// Whether this processor and its system can run `width` (Widest always can): the processor
// reports the instruction set (CPUID) and the system saves its registers (XGETBV).
bool FirDecimatorWidthAvailable(FirDecimatorWidth width);

// Chooses, for the whole process, the width of the decimators built later: `width` when
// it is available, otherwise the widest available one. Returns the width now in use (never
// Widest). Until it is called the width VANTRELL_DECIMATION names is used, or else the widest
// available (see dsp/decimation_choice.h). Meant for tests and benchmarks that compare the
// widths; call it while no other thread decimates.
FirDecimatorWidth SelectFirDecimatorWidth(FirDecimatorWidth width);

// The width in use now (never Widest).
FirDecimatorWidth FirDecimatorWidthInUse();

// The width forced now, by SelectFirDecimatorWidth or VANTRELL_DECIMATION: a polyphase
// decimator then runs at exactly that width. Widest when none is forced, and then a polyphase
// decimator may run a narrower width where that is faster.
FirDecimatorWidth FirDecimatorWidthForced();

#endif  // VANTRELL_DSP_FIR_DECIMATOR_H_
