#ifndef VANTRELL_DSP_POLYPHASE_FORMS_H_
#define VANTRELL_DSP_POLYPHASE_FORMS_H_

// Inside the polyphase decimator: its record, and the few operations each way of keeping the
// stream provides. Each form lives in a file of its own (polyphase_*_form.cpp); the plan
// (polyphase_plan.h) sizes them and chooses among them.

#include <cstdint>

#include "dsp/decimation_choice.h"
#include "dsp/fir_decimator_kernel.h"

struct PolyphaseForm;

// PolyphaseDecimator::tag of a live decimator.
constexpr uint32_t kPolyphaseDecimatorTag = 0x50444331;

// The record, its taps and its stream are one block from AlignedAlloc, in that order, each
// array on a 64-byte boundary.
struct PolyphaseDecimator {
  uint32_t tag;                      // kPolyphaseDecimatorTag while live
  const PolyphaseForm* form;         // how the stream is kept
  const DecimationKernels* kernels;  // the width the form runs at
  PolyphaseSplit split;              // the history's split into phases, for this factor
  int32_t tapCount;                  // N >= 1
  int32_t tapDoubles;                // the taps as arranged (see taps), the zeros among them
  int32_t factor;                    // >= 1
  int32_t maxBlockLength;            // the longest piece taken at once, >= 1
  uint64_t serial;                   // this decimator's own number, none other's in the process
  uint64_t sameTapsAs;  // the serial of the last decimator found to hold the same taps, or 0
  // The taps, arranged for the form's kernel (PolyphaseForm::tapIndex); tapStride is the
  // distance between their rows (0 for the history, which keeps them in order).
  double* taps;
  int32_t tapStride;
  int32_t tapPadding;  // running sums: zero taps before and after each phase's taps
  // The history: the samples, [size: phaseCount * phaseStride];
  // running sums: the ring of groups of running sums, [size: phaseStride * width], where group
  // g (outputs g * width .. g * width + width - 1) lies in slot g % phaseStride;
  // the linear form: the samples in one row, [size: phaseStride + width - 1].
  double* stream;
  int32_t phaseCount;   // kept phases, min(factor, N); or 0 for running sums and the row
  int32_t phaseStride;  // rows each phase holds; the ring's slots, a power of two; or the
                        // samples the row holds
  int32_t reachRows;    // (tapCount - 1) / factor
  int32_t reachPhase;   // (tapCount - 1) % factor
  // Where the stream stands: the next output is the filtered sample at stream index
  // nextOutput * factor, which lies `phase` samples into the next run (0..factor-1).
  int64_t nextOutput;
  int32_t phase;
  // The history: the row at the front of each phase. Running sums: how many groups' windows
  // have started, their sums cleared. The row: N - 1 past the stream index of its first sample.
  int64_t firstRow;
};

// What one form does to a built decimator.
struct PolyphaseForm {
  DecimationForm name;  // the form as callers force and read it
  // Where the form's kernel reads tap i of the reversed taps (given[tapCount-1-i]).
  int64_t (*tapIndex)(const PolyphaseDecimator& d, int64_t i);
  // A silent start, as far as the form needs one; nextOutput, phase and firstRow are zero.
  void (*clearStream)(PolyphaseDecimator* d);
  // A piece of at most maxBlockLength samples with `outputs` outputs among them, written to
  // dst after every sample is taken, so that dst may overlap src. Leaves nextOutput and phase
  // to the caller.
  void (*decimatePiece)(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                        double* dst);
  // decimatePiece on two decimators of this form and width, at the same point of their
  // streams and built for the same factor and block length, their outputs computed side by
  // side; every sample of both is taken before an output of either is written. Returns false,
  // having done nothing, when their taps or layouts differ. Null for a form that cannot pair.
  bool (*decimatePiecePair)(PolyphaseDecimator* first, PolyphaseDecimator* second,
                            const double* firstSrc, const double* secondSrc, int32_t count,
                            int32_t outputs, double* firstDst, double* secondDst);
};

extern const PolyphaseForm HistoryForm;
extern const PolyphaseForm SharedHistoryForm;
extern const PolyphaseForm RunningSumsForm;
extern const PolyphaseForm LinearForm;

// The window index (stream index + tapCount - 1) of the next sample, as a row and a phase.
struct WindowPlace {
  int64_t row;
  int32_t phase;
};

// The next sample lies at stream index nextOutput * factor - phase, window index
// (nextOutput + reachRows) * factor + reachPhase - phase.
inline WindowPlace NextSampleWindow(const PolyphaseDecimator& d) {
  if (d.reachPhase >= d.phase) return {d.nextOutput + d.reachRows, d.reachPhase - d.phase};
  return {d.nextOutput + d.reachRows - 1, d.reachPhase - d.phase + d.factor};
}

// Whether the two streams lie alike and hold the same taps, so that one pass over both gives
// each the outputs it would have alone; for the forms that pair, with one form and width. Taps
// never change once placed, so the taps are compared once for the same partner, whose serial no
// later decimator takes.
bool SameStreamsAndTaps(PolyphaseDecimator* first, const PolyphaseDecimator& second);

// The history's part, which both of its forms share: the rows before the first sample cleared;
// a piece's samples split into the phases, the rows moved to the front first where they would
// pass the end. Returns phase 0 of the piece's first output's row.
void ClearHistory(PolyphaseDecimator* d);
const double* TakeIntoHistory(PolyphaseDecimator* d, const double* src, int32_t count);
// A pair's piece in the histories: where SameStreamsAndTaps holds, both streams' samples
// taken in and, where the piece has outputs, `kernel` called with their PhasePairJob, as the
// plain history's kernel reads them; else false, nothing done.
template <class Kernel>
bool DecimatePairInHistory(PolyphaseDecimator* first, PolyphaseDecimator* second,
                           const double* firstSrc, const double* secondSrc, int32_t count,
                           int32_t outputs, double* firstDst, double* secondDst, Kernel kernel) {
  if (!SameStreamsAndTaps(first, *second)) return false;
  const double* firstPhases = TakeIntoHistory(first, firstSrc, count);
  const double* secondPhases = TakeIntoHistory(second, secondSrc, count);
  if (outputs > 0) {
    kernel(PhasePairJob{PhaseJob{first->taps, first->tapCount, firstPhases, first->phaseStride,
                                 first->factor, outputs, firstDst},
                        secondPhases, secondDst});
  }
  return true;
}

#endif  // VANTRELL_DSP_POLYPHASE_FORMS_H_
