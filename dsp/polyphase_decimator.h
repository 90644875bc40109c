#ifndef VANTRELL_DSP_POLYPHASE_DECIMATOR_H_
#define VANTRELL_DSP_POLYPHASE_DECIMATOR_H_

// A lowpass FIR and a subsampling by an integer factor as one object that owns everything a
// stream needs: one copy of the taps and the stream's history, kept in polyphase form (the
// samples split into polyphase components by their position in the factor, the layout the
// vector kernels read) or, where the factor is large, as the samples came, so that each run
// only takes in its own new samples and computes the outputs it keeps.
//
// The outputs are exactly those of FirFilterOne over every sample followed by Subsample from
// phase 0, carried from run to run: output k is the filtered sample at stream index k * factor,
// accumulated from +0.0, oldest sample first, one multiply and one add per tap. Runs of any
// length continue the stream, so an effect's whole blocks (multiples of the factor, phase 0
// each) and a plug-in's free-running runs are served alike.

#include <cstdint>

#include "dsp/decimation_choice.h"
#include "dsp/primitive_status.h"

// Opaque; created by CreatePolyphaseDecimator, released by DestroyPolyphaseDecimator.
struct PolyphaseDecimator;

// Builds a decimator with a silent history whose next output is the next run's first sample.
// Its form (the samples in polyphase form, read plainly or shared; each output's running sum;
// or the samples as they came) and its vector width are the ones forced (VANTRELL_DECIMATION,
// SelectDecimationForm and SelectFirDecimatorWidth: dsp/decimation_choice.h), or else the fastest
// on this processor for blocks of maxBlockLength among those within the memory bound below: each
// candidate is timed on blocks of that length (halved while one holds more than 262,144
// multiply-adds) for some microseconds, about a millisecond in all at a thousand taps, once per
// process for the same arguments; filters too long to time take the widest width's shared history.
// Every choice gives the same bits.
//   decimator:      written with the new handle on success, untouched otherwise
//   taps:           [size: tapCount] in designed order, read only during the call
//   tapCount:       N >= 1
//   factor:         >= 1, the distance between kept samples
//   maxBlockLength: >= 1, the longest run taken in one piece; longer runs are cut into pieces
// Returns StatusOk, StatusNullPointer (decimator or taps null), StatusBadFirLength (N <= 0),
// StatusBadFactor (factor <= 0), StatusBadSize (maxBlockLength <= 0) or StatusNoMemory (the
// block does not fit in a signed 32-bit byte count, or the heap refuses), checked in that
// order. Not real-time safe: it allocates and runs the trial.
int32_t CreatePolyphaseDecimator(PolyphaseDecimator** decimator, const double* taps,
                                 int32_t tapCount, int32_t factor, int32_t maxBlockLength);

// CreatePolyphaseDecimator for a stream that mostly arrives in runs of about runLength samples,
// as a plug-in's host calls it at its buffer size: the form and width are timed on pieces of
// that length, where a short run's fixed costs weigh as they will (at 256 taps and 64-sample
// runs the plain history can beat the shared one that long blocks favour), and on whole blocks,
// where a form more than twice as slow as the fastest is not chosen (running sums, the fastest
// in some short runs, take every sample into every output of a long one). The layout, and the
// longest run taken in one piece, are maxBlockLength's.
//   runLength: 1..maxBlockLength
// Returns as CreatePolyphaseDecimator, with StatusBadSize also for runLength out of range.
int32_t CreatePolyphaseDecimatorForRuns(PolyphaseDecimator** decimator, const double* taps,
                                        int32_t tapCount, int32_t factor, int32_t maxBlockLength,
                                        int32_t runLength);

// Two decimators of the same taps, as CreatePolyphaseDecimatorForRuns builds one, for two
// streams run side by side with PolyphaseDecimatePair (a stereo pair): the trial times the
// candidates as pairs, where a form that loads fewer samples can beat one that keeps more
// additions in flight alone, and both get its choice.
//   first, second: written with the new handles on success, both untouched otherwise
// Returns as CreatePolyphaseDecimatorForRuns (StatusNullPointer also for second null).
int32_t CreatePolyphaseDecimatorPairForRuns(PolyphaseDecimator** first, PolyphaseDecimator** second,
                                            const double* taps, int32_t tapCount, int32_t factor,
                                            int32_t maxBlockLength, int32_t runLength);

// Takes the next srcLen samples of the stream and writes the outputs that fall among them.
//   decimator: a live decimator
//   src:       [size: srcLen] read; may be null when srcLen is 0. It may overlap dst in any
//              way when srcLen <= maxBlockLength (every sample is taken before an output is
//              written); a longer run may start at dst or after it, or lie apart from it.
//   srcLen:    >= 0
//   dst:       written with the outputs; room for ceil(srcLen / factor) is the caller's duty;
//              may be null when srcLen is 0
//   dstLen:    written with the number of outputs
// Returns StatusOk, StatusNullPointer (decimator or dstLen null, or src or dst null with
// srcLen > 0), StatusBadContext (not a live decimator) or StatusBadSize (srcLen < 0, or a run
// longer than maxBlockLength whose dst overlaps src past its start), checked in that order; on
// failure nothing is written and the stream does not move. Allocates, locks and waits for
// nothing; one thread per decimator at a time.
int32_t PolyphaseDecimate(PolyphaseDecimator* decimator, const double* src, int32_t srcLen,
                          double* dst, int32_t* dstLen);

// PolyphaseDecimate on two decimators at once, as for the channels of one signal: built with
// the same taps, factor and maxBlockLength, fed alike since. Where their form allows (the plain
// and the shared history, the samples as they came) their outputs are computed side by side,
// which keeps more additions in flight than a short run of one stream holds, and the shared
// history loads each vector of samples once for all of its outputs in the pass that read it;
// otherwise, or when they were built otherwise, each runs as alone. The outputs are those of
// PolyphaseDecimate on each, bit for bit.
//   first, second:       two distinct live decimators whose next runs keep their first output
//                        at the same index (PolyphaseDecimatorPhase) and whose factors agree
//   firstSrc, secondSrc: [size: srcLen] read; may be null when srcLen is 0. Each stream's src
//                        may overlap its own dst as PolyphaseDecimate allows (pieces of the
//                        smaller maxBlockLength), but not the other stream's buffers.
//   srcLen:              >= 0
//   firstDst, secondDst: written with each one's outputs, room for ceil(srcLen / factor)
//   dstLen:              written with the number of outputs of each, the same for both
// Returns StatusOk, StatusNullPointer (a decimator or dstLen null, or a src or a dst null with
// srcLen > 0), StatusBadContext (not two distinct live decimators, or their factors or
// phases differ) or StatusBadSize (srcLen < 0, one stream's src or dst overlapping the other's,
// or a run longer than maxBlockLength whose dst starts inside its own src past its start),
// checked in that order; on failure nothing is written and
// neither stream moves. Allocates, locks and waits for nothing.
int32_t PolyphaseDecimatePair(PolyphaseDecimator* first, PolyphaseDecimator* second,
                              const double* firstSrc, const double* secondSrc, int32_t srcLen,
                              double* firstDst, double* secondDst, int32_t* dstLen);

// The index in the next run of its first output: 0..factor-1, as Subsample's phase. Returns
// -1 for a null or foreign handle.
int32_t PolyphaseDecimatorPhase(const PolyphaseDecimator* decimator);

// The form and the width the decimator runs; Chosen and Widest for a null or foreign handle.
DecimationForm PolyphaseDecimatorForm(const PolyphaseDecimator* decimator);
FirDecimatorWidth PolyphaseDecimatorWidth(const PolyphaseDecimator* decimator);

// Starts the stream again: a silent history, the next output at the next run's first sample.
// Allocates nothing. Returns StatusOk, StatusNullPointer or StatusBadContext.
int32_t ResetPolyphaseDecimator(PolyphaseDecimator* decimator);

// Releases the decimator; the handle dangles afterwards. Returns StatusOk, StatusNullPointer
// or StatusBadContext (then nothing is freed).
int32_t DestroyPolyphaseDecimator(PolyphaseDecimator* decimator);

// The most bytes a decimator built now with these arguments may take from the heap (its
// layout depends on the form and width it runs), alignment included;
// 0 when an argument is out of range or the block would not fit in a signed 32-bit count.
// At most 32 per tap plus 16 per sample of maxBlockLength, plus one fixed record.
int64_t PolyphaseDecimatorBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength);

#endif  // VANTRELL_DSP_POLYPHASE_DECIMATOR_H_
