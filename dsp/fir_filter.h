#ifndef VANTRELL_DSP_FIR_FILTER_H_
#define VANTRELL_DSP_FIR_FILTER_H_

#include <cstdint>

#include "dsp/primitive_status.h"

// Marks a live FirState; every operation checks it.
constexpr uint32_t FirStateTag = 0x46493133;

// One single-rate FIR filter: its taps and its history. The record, the taps and the delay line
// are one block from AlignedAlloc (record first, then taps, then delay line, each array on a
// 64-byte boundary); the caller keeps only the record's address. The fields are visible so that
// block-wise filters over the same state can read them; only the functions below change them.
//
// Invariant between calls: delayLine[writeIndex .. writeIndex+tapCount-1] holds the last
// tapCount input samples (or initial delay values not yet pushed out), oldest first.
struct FirState {
  uint32_t tag;        // FirStateTag while the state is live
  double* taps;        // [size: tapCount] the given taps reversed: taps[i] = given[tapCount-1-i]
  double* delayLine;   // [size: 2*tapCount] every sample is stored at p and p+tapCount, so the
                       // newest tapCount samples are always contiguous
  int32_t tapCount;    // N >= 1
  int32_t writeIndex;  // 0..N-1: where the next sample goes, and the start of the window read
                       // after it
};

// Builds a state from N taps (in designed order) and an optional initial delay line.
//   state:        written with the new handle on success, untouched otherwise
//   taps:         [size: tapCount] read only during the call
//   tapCount:     N >= 1
//   initialDelay: [size: tapCount] or null for zeros; initialDelay[0] stands for the sample just
//                 before the first one filtered, initialDelay[1] for the one before, ...
// Returns StatusOk, StatusNullPointer (state or taps null), StatusBadFirLength (N <= 0) or
// StatusNoMemory (the block does not fit in a signed 32-bit byte count, or the heap refuses).
int32_t CreateFirState(FirState** state, const double* taps, int32_t tapCount,
                       const double* initialDelay);

// Pushes x and writes y[n] = h[N-1]*x[n-N+1] + ... + h[0]*x[n], accumulated from the oldest
// sample to the newest starting at +0.0. Returns StatusOk, StatusNullPointer (state or out
// null) or StatusBadContext (state not live); on failure neither the state nor *out changes.
// One thread per state at a time; no allocation.
int32_t FirFilterOne(double x, double* out, FirState* state);

// Releases the whole block; the handle dangles afterwards. Returns StatusOk, StatusNullPointer
// or StatusBadContext (then nothing is freed).
int32_t DestroyFirState(FirState* state);

#endif  // VANTRELL_DSP_FIR_FILTER_H_
