#ifndef VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_
#define VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_

// Inside the decimators: the kept outputs of one run as the vector kernels see them. The
// kernels of each instruction set live in a source file of their own, compiled for it.

#include <cstdint>

// The outputs read from the samples in polyphase form, so that consecutive outputs lie next to
// each other: tap i of output k is phases[(i % factor) * phaseStride + k + i / factor]. Only
// phases below tapCount are ever read (all of them when factor <= tapCount).
struct PhaseJob {
  const double* taps;    // [size: tapCount] reversed, as FirState keeps them
  int32_t tapCount;      // N >= 1
  const double* phases;  // each phase holds count + (N - 1) / factor samples from here; nothing
                         // past them is read
  int32_t phaseStride;   // distance between the starts of two phases
  int32_t factor;        // > 0
  int32_t count;         // outputs to write, > 0
  double* dst;           // [size: count]
};

// Two streams decimated by the same taps side by side, each output of either in its own lane
// as alone: a short job of one stream holds too few outputs to keep the adder busy, since each
// output's additions wait on one another.
struct PhasePairJob {
  PhaseJob first;              // the first stream, whose taps both read
  const double* secondPhases;  // the second's phases, laid out as first.phases
  double* secondDst;           // [size: first.count]
};

// The outputs of a PhaseJob read with each sample vector loaded once for all the groups of a
// pass that read it: group g (outputs g * width .. g * width + width - 1 of the pass) reads the
// vector at row offset r with its tap (r - g * width) * factor + phase. The taps are arranged so
// that the taps these groups take from one vector lie side by side, descending: tap i at
// taps[(i % (width * factor)) * tapStride + i / (width * factor)].
struct SharedPhaseJob {
  PhaseJob phases;    // phases.taps arranged as above
  int32_t tapStride;  // ceil(tapCount / (width * factor))
};

// Two streams' SharedPhaseJobs by the same taps side by side, as PhasePairJob pairs the
// history's: each vector of either stream's samples loaded once for its groups that read it.
struct SharedPhasePairJob {
  SharedPhaseJob first;        // the first stream, whose taps both read
  const double* secondPhases;  // the second's phases, laid out as first.phases.phases
  double* secondDst;           // [size: first.phases.count]
};

// New samples of a stream split into its polyphase history. The sample at window index t (its
// stream index plus tapCount - 1) goes to phase t % factor, row t / factor; a phase at or past
// `phaseCount` is never read and so not kept.
struct PolyphaseSplitJob {
  const double* src;    // [size: count] the new samples
  int32_t count;        // > 0
  int32_t firstPhase;   // the phase of src[0], 0..factor-1
  int32_t factor;       // > 0
  int32_t phaseCount;   // phases kept: min(factor, tapCount)
  double* row;          // phase 0 of src[0]'s row; phase p at row + p * phaseStride, the next
                        // row at row + 1
  int32_t phaseStride;  // distance between the starts of two phases
};

// Running sums: every output's sum accumulated as its samples arrive, carried from run to run,
// for runs too short to keep enough outputs in flight. Group g of the job holds `width`
// consecutive outputs whose lanes take, for one sample, the taps at tap + g * width + lane, with
// tap the position for that sample: taps for the job's first sample, then tapStride on for the
// next phase, or back to phase 0 and one tap before at the end of the phases. Lanes before
// their window or past their output take zero taps, which leaves a finite sum as it is.
struct RunningJob {
  const double* src;   // [size: count] the run's samples, all finite
  int32_t count;       // > 0
  const double* taps;  // where group 0 reads src[0]'s taps
  int32_t firstPhase;  // the phase of src[0], 0..factor-1
  int32_t factor;      // > 0
  int32_t tapStride;   // distance between the phases of the arranged taps
  double* sums;        // the ring of groups: group g at sums + ((firstSlot + g) % slots) * width
  int32_t firstSlot;   // the ring slot of group 0
  int32_t slots;       // groups the ring holds
  int32_t groups;      // groups to advance, > 0
};

// The outputs read from the samples as they came, for factors so large that a block holds few
// outputs and each sample meets few of them: tap i of output k is samples[k * factor + i].
struct LinearJob {
  const double* taps;     // [size: tapCount] reversed, as FirState keeps them
  int32_t tapCount;       // N >= 1
  const double* samples;  // output 0's window, oldest sample first; readable (not necessarily
                          // written) up to width - 1 doubles past the last output's window
  int32_t factor;         // > 0
  int32_t count;          // outputs to write, > 0
  double* dst;            // [size: count]
  // The run's samples, which the kernel copies to `into` (in samples' row, where the samples
  // before them end) a stretch at a time under its additions, kLinearCopyLead vectors before
  // each kLinearCopyLead vectors' worth of taps; only where the last output's window starts at
  // least as far before `into` (LinearKernelCopies), so that every load finds its samples
  // copied and the stores long done. Else runLength is 0 and the caller has copied them.
  const double* run;  // [size: runLength]
  double* into;       // [size: runLength]
  int32_t runLength;  // >= 0
};

// Measured on Zen 5, 1024 taps at factor 200: stretches of 8 vectors cost AVX2 a twentieth
// there, 16 none; 32 would leave that cell out at AVX-512, its newest window starting 223
// samples before the run.
constexpr int32_t kLinearCopyLead = 16;

// Whether the kernel of `width` doubles may copy the run (see LinearJob), given the last
// output's window and where the run goes. Not in the 32-bit build, whose eight vector
// registers the pass's columns and sums fill already: there the copy cost the pass a quarter
// of its speed at 1024 taps and factor 200 (Zen 5, under Wine).
inline bool LinearKernelCopies(const double* lastWindow, const double* into, int32_t width) {
  return sizeof(void*) == 8 && into - lastWindow >= int64_t{kLinearCopyLead} * width;
}

// Two streams' LinearJobs by the same taps side by side, as PhasePairJob pairs the history's.
struct LinearPairJob {
  LinearJob first;              // the first stream, whose taps both read
  const double* secondSamples;  // the second's output 0's window, laid out as first.samples
  double* secondDst;            // [size: first.count]
  const double* secondRun;      // the second's run, [size: first.runLength]
  double* secondInto;           // where it goes in the second's row
};

// Splits a run's samples into the phases (see PolyphaseSplitJob).
using PolyphaseSplit = void (*)(const PolyphaseSplitJob& job);

// The kernels of one vector width.
struct DecimationKernels {
  int32_t width;        // doubles per vector
  int32_t passVectors;  // vectors of outputs a pass from the history runs side by side
  // The split for rows of `factor` samples, looked up once when a decimator is built, so that
  // a short run pays no call on the way to another width's split.
  PolyphaseSplit (*splitFor)(int32_t factor);
  void (*fromHistory)(const PhaseJob& job);
  void (*fromHistoryPair)(const PhasePairJob& job);
  void (*fromHistoryShared)(const SharedPhaseJob& job);
  void (*fromHistorySharedPair)(const SharedPhasePairJob& job);
  void (*runningSums)(const RunningJob& job);
  void (*fromSamples)(const LinearJob& job);
  void (*fromSamplesPair)(const LinearPairJob& job);
};

// Two lanes of 128 bits; SSE2 is the baseline of both builds.
extern const DecimationKernels Sse2Kernels;
// Four lanes of 256 bits; use only where AVX2 is usable.
extern const DecimationKernels Avx2Kernels;
// Eight lanes of 512 bits; use only where AVX-512F is usable.
extern const DecimationKernels Avx512Kernels;

// The kernels of the width FirDecimatorWidthInUse() names.
const DecimationKernels& KernelsInUse();

#endif  // VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_
