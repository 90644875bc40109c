#ifndef VANTRELL_DSP_FIR_INTERPOLATOR_H_
#define VANTRELL_DSP_FIR_INTERPOLATOR_H_

#include <cstdint>

#include "dsp/primitive_status.h"

// Marks a live FirInterpolator; every operation checks it.
constexpr uint32_t FirInterpolatorTag = 0x46495550;

// Puts a stream that was subsampled by `factor` back at the full rate: the kept samples
// zero-stuffed (factor - 1 zeros after each), through N taps, times factor. Output n, q samples
// after the newest kept sample k, is
//   factor * (h[q + (L_q-1)*factor] * kept[k-L_q+1] + ... + h[q + factor] * kept[k-1] + h[q] *
//   kept[k])
// accumulated from +0.0, oldest first, L_q = ceil((N - q) / factor) terms: the terms of
// FirFilterOne over the zero-stuffed stream that are not products with a stuffed zero, in the
// same order. Those products only add zeros, so the value is FirFilterOne's times factor.
//
// One block from AlignedAlloc holds the record, the taps split into their polyphase components, the
// history and a scratch line. Outputs of one phase read windows one kept sample apart, so
// FirInterpolateBlock computes several of them side by side, each in the order above. The fields
// are visible for reading; only the functions below change them.
struct FirInterpolator {
  uint32_t tag;         // FirInterpolatorTag while the state is live
  double* phaseTaps;    // [size: factor * phaseLength] row q (at q * phaseLength): the L_q taps
                        // of outputs q after a kept sample, oldest sample's first
  double* history;      // [size: 2 * phaseLength] every kept sample is stored at p and
                        // p + phaseLength, so the newest phaseLength are always contiguous
  double* line;         // [size: phaseLength + 256] scratch of FirInterpolateBlock: the window,
                        // then the kept samples of a piece of the block
  double* sums;         // [size: 256] scratch of FirInterpolateBlock: one phase's outputs of a
                        // piece, before the gain
  int32_t tapCount;     // N >= 1
  int32_t factor;       // >= 1
  int32_t phaseLength;  // ceil(N / factor): the most kept samples one output reads
  int32_t writeIndex;   // 0..phaseLength-1: where the next kept sample goes, and the start of
                        // the window read after it
  int32_t phase;        // 0..factor-1: outputs before the next kept sample falls due, as
                        // Subsample's phase counts them; 0 at creation
};

// Builds an interpolator with a silent history from N taps in designed order.
//   state:    written with the new handle on success, untouched otherwise
//   taps:     [size: tapCount] read only during the call
//   tapCount: N >= 1
//   factor:   >= 1
// Returns StatusOk, StatusNullPointer (state or taps null), StatusBadFirLength (N <= 0),
// StatusBadFactor (factor <= 0) or StatusNoMemory (the block does not fit in a signed 32-bit
// byte count, or the heap refuses).
int32_t CreateFirInterpolator(FirInterpolator** state, const double* taps, int32_t tapCount,
                              int32_t factor);

// The kept samples that a block of `outputs` full-rate samples takes from the current phase:
// what Subsample with the same factor and phase would keep from a block of that length. 0 for
// a null or dead state, or outputs <= 0.
int32_t FirInterpolatorKeptDue(const FirInterpolator* state, int32_t outputs);

// Writes dstLen full-rate outputs, taking each kept sample as it falls due.
//   kept:    [size: keptLen] read; exactly FirInterpolatorKeptDue(state, dstLen) samples
//   dst:     [size: dstLen] written; may not overlap kept
//   state:   a live interpolator
// Returns StatusOk, StatusNullPointer (kept, dst or state null), StatusBadContext (state not
// live) or StatusBadSize (dstLen <= 0, or keptLen not the count due), checked in that order; on
// failure nothing is written. Allocates nothing; one thread per state at a time.
int32_t FirInterpolateBlock(const double* kept, int32_t keptLen, double* dst, int32_t dstLen,
                            FirInterpolator* state);

// Advances the state as FirInterpolateBlock would over dstLen outputs, without computing them:
// the history stays ready for outputs at any later moment. Same checks (no dst).
int32_t FirInterpolatorSkip(const double* kept, int32_t keptLen, int32_t dstLen,
                            FirInterpolator* state);

// Releases the whole block; the handle dangles afterwards. Returns StatusOk, StatusNullPointer
// or StatusBadContext (then nothing is freed).
int32_t DestroyFirInterpolator(FirInterpolator* state);

#endif  // VANTRELL_DSP_FIR_INTERPOLATOR_H_
