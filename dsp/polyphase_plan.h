#ifndef VANTRELL_DSP_POLYPHASE_PLAN_H_
#define VANTRELL_DSP_POLYPHASE_PLAN_H_

// Inside the polyphase decimator: the plan of one decimator, made when it is built. The
// layout of its block for each form and width, and the choice among them: the form and width
// forced (dsp/decimation_choice.h), or else the fastest in a short timed trial on this
// processor, among those that keep within 4 doubles per tap and 2 per block sample.

#include <cstdint>

#include "dsp/polyphase_forms.h"

// Sizes of one decimator's block, in 64 bits so that oversized arguments show as a block too
// large rather than as an overflow.
struct DecimatorLayout {
  const PolyphaseForm* form;         // how the stream is kept
  const DecimationKernels* kernels;  // the vector width the form runs at
  int64_t tapStride;                 // see PolyphaseDecimator
  int64_t tapPadding;                // see PolyphaseDecimator
  int64_t tapDoubles;                // doubles the taps take
  int32_t phaseCount;                // see PolyphaseDecimator
  int64_t phaseStride;               // see PolyphaseDecimator
  int64_t streamDoubles;             // doubles the stream takes
  int64_t tapsOffset;                // first byte of the taps, after the record
  int64_t streamOffset;              // first byte of the stream, after the taps
  int64_t totalBytes;                // the whole block as AlignedAlloc is asked for it
};

// The layout a decimator of these taps takes (arguments in range, taps [size: tapCount] in
// designed order, runLength 1..maxBlockLength the runs it will mostly take, on which the trial
// times the candidates, streams 1, or 2 for two decimators run as a pair, which the trial times
// so); totalBytes past INT32_MAX when even the smallest would not fit. Not real-time safe: the
// trial builds and runs a decimator of each candidate, about a millisecond in all at a thousand
// taps, and takes a lock for a few copies.
DecimatorLayout PlanDecimator(const double* taps, int32_t tapCount, int32_t factor,
                              int32_t maxBlockLength, int32_t runLength, int32_t streams);

// The most bytes any layout PlanDecimator may choose now takes; 0 when none fits.
int64_t LargestPlannedBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength);

// A decimator laid out as `layout` (which fits), its taps placed and its stream silent; null
// when the heap refuses.
PolyphaseDecimator* BuildDecimator(const DecimatorLayout& layout, const double* taps,
                                   int32_t tapCount, int32_t factor, int32_t maxBlockLength);

// Starts the stream again: a silent history, the next output at the next run's first sample.
void ClearStream(PolyphaseDecimator* d);

#endif  // VANTRELL_DSP_POLYPHASE_PLAN_H_
