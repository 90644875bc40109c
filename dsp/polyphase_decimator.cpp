#include "dsp/polyphase_decimator.h"

#include <cstring>
#include <initializer_list>

#include "dsp/aligned_memory.h"
#include "dsp/fir_decimator_kernel.h"

// How a decimator keeps its stream; chosen when it is built, from the tap count, the factor,
// the largest block and the vector width.
enum class StreamForm {
  // The samples in polyphase form: the sample at stream index s, window index
  // t = s + tapCount - 1, lies in phase t % factor, row t / factor, so that output k (stream
  // index k * factor) reads its tap i from phase i % factor, row k + i / factor, and consecutive
  // outputs lie next to each other in every phase. Each run splits its samples into the phases,
  // then computes
  // its outputs whole. Each phase keeps rows firstRow .. firstRow + phaseStride - 1; when a
  // run's rows would pass that, the rows still needed move to the front.
  kHistory,
  // The same, read by the kernel that shares each sample vector among the groups of a pass.
  kSharedHistory,
  // No samples kept: each output's sum, accumulated as its samples arrive, oldest first, and
  // carried from run to run. For short blocks, which hold too few outputs to keep the adder
  // busy when each is summed whole.
  kRunningSums,
};

// The record, its taps and its stream are one block from AlignedAlloc, in that order, each
// array on a 64-byte boundary.
struct PolyphaseDecimator {
  uint32_t tag;                      // kPolyphaseDecimatorTag while live
  const DecimationKernels* kernels;  // the width its form runs at: the one in use when it was
                                     // built, or a narrower one where that runs faster
  StreamForm form;                   // how the stream is kept
  int32_t tapCount;                  // N >= 1
  int32_t factor;                    // >= 1
  int32_t maxBlockLength;            // the longest piece taken at once, >= 1
  // The taps, arranged for the form's kernel (see PlaceTaps); tapStride is the distance between
  // their rows (0 for kHistory, which keeps them in order).
  double* taps;
  int32_t tapStride;
  int32_t tapPadding;  // kRunningSums: zero taps before and after each phase's taps
  // kHistory, kSharedHistory: the samples, [size: phaseCount * phaseStride];
  // kRunningSums: the ring of groups of running sums, [size: phaseStride * width], where group g
  // (outputs g * width .. g * width + width - 1) lies in slot g % phaseStride.
  double* stream;
  int32_t phaseCount;   // kept phases, min(factor, N); or 0 for running sums
  int32_t phaseStride;  // rows each phase holds; or the ring's slots, a power of two
  int32_t reachRows;    // (tapCount - 1) / factor
  int32_t reachPhase;   // (tapCount - 1) % factor
  // Where the stream stands: the next output is the filtered sample at stream index
  // nextOutput * factor, which lies `phase` samples into the next run (0..factor-1).
  int64_t nextOutput;
  int32_t phase;
  // kHistory, kSharedHistory: the row at the front of each phase. kRunningSums: how many
  // groups' windows have started, their sums cleared.
  int64_t firstRow;
};

namespace {

constexpr uint32_t kPolyphaseDecimatorTag = 0x50444331;

// Sharing each sample vector among the groups of a pass pays once each phase's window spans
// this many vectors' worth of rows, and the window this many vectors' worth of taps.
constexpr int64_t kSharedMinRowsPerLane = 4;
constexpr int64_t kSharedMinTapsPerLane = 16;
// The record with its rounding to a whole line, the taps' rounding and AlignedAlloc's own
// slack, in doubles.
constexpr int64_t kFixedDoubles =
    (RoundUpToAlignment(sizeof(PolyphaseDecimator)) + 2 * AlignedMemoryAlignment + 8) / 8;
// About what one call of memmove costs beyond its copying, in rows of one phase (doubles).
constexpr int64_t kMoveCallRows = 16;

// Sizes of one decimator's block, in 64 bits so that oversized arguments show as a block too
// large rather than as an overflow.
struct DecimatorLayout {
  const DecimationKernels* kernels;  // the vector width the form runs at
  StreamForm form;
  int64_t tapStride;      // see PolyphaseDecimator
  int64_t tapPadding;     // see PolyphaseDecimator
  int64_t tapDoubles;     // doubles the taps take
  int32_t phaseCount;     // see PolyphaseDecimator
  int64_t phaseStride;    // see PolyphaseDecimator
  int64_t streamDoubles;  // doubles the stream takes
  int64_t tapsOffset;     // first byte of the taps, after the record
  int64_t streamOffset;   // first byte of the stream, after the taps
  int64_t totalBytes;     // the whole block as AlignedAlloc is asked for it
};

// What a form costs at a width, in cycles, fitted to the measured time of every form at every
// width over blocks of 32 to 1024 samples, 16 to 1024 taps and factors 1 to 200 (an Ice Lake
// server core at 3.26 GHz). The form the fit chooses ran on average within 1 per cent of the
// fastest one measured there, at worst 1.2 times its time.
struct HistoryCosts {
  double perVectorTap;    // one tap of one vector of outputs, in a pass that fills the adder
  double perSplitSample;  // one kept sample split into its phase
  double perPass;         // setting up a pass and storing its outputs
  double perRun;          // a call's own bookkeeping
};
struct RunningCosts {
  double perGroupSample;  // one sample taken by one group of running sums
  double perSample;       // a sample checked and stepped through the phases
  double perRun;          // a call's own bookkeeping
};
// By width: SSE2, AVX2, AVX-512 (the shared kernel, the only history form AVX-512 runs: its
// plain kernel's sliding loads straddle cache lines and run no faster than AVX2).
constexpr HistoryCosts kHistoryCosts[] = {
    {1.0, 1.9, 17, 81}, {1.0, 1.5, 21, 88}, {1.2, 4.4, 170, 0}};
constexpr RunningCosts kRunningCosts[] = {{1.1, 1.1, 40}, {1.2, 0.79, 36}, {2.0, 0, 0}};

int32_t WidthIndex(const DecimationKernels& kernels) {
  return kernels.width == 8 ? 2 : (kernels.width == 4 ? 1 : 0);
}

// A pass of fewer vectors than this cannot overlap enough additions to hide the adder's
// latency, and takes as long as this many.
constexpr int64_t kLatencyVectors = 4;

// Cycles per block of maxBlockLength samples, as the costs above count them, to choose a form
// and a width.
struct CycleModel {
  int64_t tapCount;
  int64_t factor;
  int64_t maxBlockLength;

  // Vectors of chains that passes of up to passVectors vectors take over `vectors` vectors, each
  // pass at least kLatencyVectors. The shared kernel's last pass runs a power of two of vectors.
  static double Chains(int64_t vectors, int64_t passVectors, bool powerOfTwoLast) {
    int64_t left = vectors % passVectors;
    if (powerOfTwoLast && left > 0) {
      int64_t power = 1;
      while (power < left)
        power *= 2;
      left = power;
    }
    const int64_t whole = passVectors > kLatencyVectors ? passVectors : kLatencyVectors;
    return static_cast<double>(vectors / passVectors * whole +
                               (left == 0 ? 0 : (left < kLatencyVectors ? kLatencyVectors : left)));
  }

  // Whole outputs from the history; a block shorter than the factor holds an output only now
  // and then, and pays for it as often.
  double History(const DecimationKernels& kernels) const {
    const HistoryCosts& c = kHistoryCosts[WidthIndex(kernels)];
    const double outputs = static_cast<double>(maxBlockLength) / static_cast<double>(factor);
    const int64_t outputsRoundedUp = (maxBlockLength + factor - 1) / factor;
    const int64_t vectors = (outputsRoundedUp + kernels.width - 1) / kernels.width;
    const bool shared = kernels.fromHistoryShared != nullptr;
    const int64_t passVectors = kernels.passVectors;
    const double chains =
        outputs < 1 ? kLatencyVectors * outputs : Chains(vectors, passVectors, shared);
    const double passes =
        outputs < 1 ? outputs : static_cast<double>((vectors + passVectors - 1) / passVectors);
    const double phases = static_cast<double>(factor < tapCount ? factor : tapCount);
    return c.perVectorTap * static_cast<double>(tapCount) * chains +
           c.perSplitSample * outputs * phases + c.perPass * passes + c.perRun;
  }

  // Running sums: every group alive during the block takes every sample of it.
  double RunningSums(const DecimationKernels& kernels) const {
    const RunningCosts& c = kRunningCosts[WidthIndex(kernels)];
    const int64_t width = kernels.width;
    const int64_t span = tapCount + (width - 1) * factor;
    const int64_t groups = (span + maxBlockLength) / (width * factor) + 1;
    const double block = static_cast<double>(maxBlockLength);
    return c.perGroupSample * block * Chains(groups, kernels.passVectors, false) +
           c.perSample * block + c.perRun;
  }
};

// AVX-512 running sums pay only up to this factor: past it most lanes of a group lie outside
// their windows, and the group's straddling loads cost more than AVX2's narrower groups save
// (measured 1.1 to 1.3 times AVX2's time from factor 16 on).
constexpr int64_t kWideRunningMaxFactor = 8;

bool RunsSums(const DecimationKernels& kernels, int64_t factor) {
  return kernels.fromHistoryShared == nullptr || factor <= kWideRunningMaxFactor;
}

bool SharesVectors(const DecimationKernels& kernels, int64_t tapCount, int64_t factor) {
  return kernels.fromHistoryShared != nullptr &&
         (tapCount - 1) / factor + 1 >= kSharedMinRowsPerLane * kernels.width &&
         tapCount >= kSharedMinTapsPerLane * kernels.width;
}

// The history: the rows a run of maxBlockLength samples reaches after its first output's first
// row, and room for more runs before the rows move. Each move copies the rows of one window,
// about phaseCount * (reach / factor + 1) samples; the room makes that at most about two copied
// samples per sample taken.
void SizeHistory(int64_t tapCount, int64_t factor, int64_t maxBlockLength,
                 DecimatorLayout* layout) {
  const int64_t reach = tapCount - 1;
  layout->phaseCount = static_cast<int32_t>(factor < tapCount ? factor : tapCount);
  const int64_t rowsOfRun = (maxBlockLength - 1 + reach) / factor + 1;
  const int64_t windowSamples = layout->phaseCount * (reach / factor + 1);
  const int64_t room = (windowSamples + 2 * factor - 1) / (2 * factor);
  layout->phaseStride = rowsOfRun + (room > 1 ? room : 1);
  layout->streamDoubles = layout->phaseCount * layout->phaseStride;
}

// Running sums: each phase's taps with enough zeros around them for any group alive during a
// run to take every sample of it, and a ring for the groups alive during one run.
void SizeRunningSums(int64_t tapCount, int64_t factor, int64_t maxBlockLength, int64_t width,
                     DecimatorLayout* layout) {
  const int64_t reach = tapCount - 1;
  layout->tapPadding = (maxBlockLength + factor - 1) / factor + width + 1;
  layout->tapStride = reach / factor + 1 + 2 * layout->tapPadding;
  layout->tapDoubles = factor * layout->tapStride;
  layout->phaseCount = 0;
  // A power of two, so that a group's slot is a mask away.
  const int64_t groups = (maxBlockLength - 1 + reach) / (width * factor) + 3;
  layout->phaseStride = 1;
  while (layout->phaseStride < groups)
    layout->phaseStride *= 2;
  layout->streamDoubles = layout->phaseStride * width;
}

void SizeTapsAndRecord(DecimatorLayout* layout) {
  const int64_t doubleBytes = sizeof(double);
  layout->tapsOffset = RoundUpToAlignment(sizeof(PolyphaseDecimator));
  layout->streamOffset = layout->tapsOffset + RoundUpToAlignment(doubleBytes * layout->tapDoubles);
  layout->totalBytes = layout->streamOffset + doubleBytes * layout->streamDoubles;
}

// Doubles a decimator may keep: 4 per tap and 2 per block sample, less the record, the
// rounding of the taps to whole lines and what AlignedAlloc adds.
int64_t Budget(int64_t tapCount, int64_t maxBlockLength) {
  return 4 * tapCount + 2 * maxBlockLength - kFixedDoubles;
}

DecimatorLayout HistoryLayout(const DecimationKernels& kernels, int32_t tapCount, int32_t factor,
                              int32_t maxBlockLength) {
  DecimatorLayout layout{};
  layout.kernels = &kernels;
  const bool shared = SharesVectors(kernels, tapCount, factor);
  layout.form = shared ? StreamForm::kSharedHistory : StreamForm::kHistory;
  SizeHistory(tapCount, factor, maxBlockLength, &layout);
  // The shared kernel reads tap i at (i % widthFactor) * tapStride + i / widthFactor.
  const int64_t widthFactor = static_cast<int64_t>(kernels.width) * factor;
  layout.tapStride = shared ? (tapCount + widthFactor - 1) / widthFactor : 0;
  layout.tapDoubles = shared ? widthFactor * layout.tapStride : tapCount;
  // What the memory budget leaves gives the rows room for more runs between moves, up to the
  // rows of one more run.
  const int64_t rowsOfRun = (int64_t{maxBlockLength} + tapCount - 2) / factor + 1;
  const int64_t spare =
      (Budget(tapCount, maxBlockLength) - layout.tapDoubles - layout.streamDoubles) /
      layout.phaseCount;
  if (spare > 0) {
    layout.phaseStride += spare < rowsOfRun ? spare : rowsOfRun;
    layout.streamDoubles = layout.phaseCount * layout.phaseStride;
  }
  SizeTapsAndRecord(&layout);
  return layout;
}

// The form and width for these arguments: the history or running sums at the width in use or
// a narrower one, whichever the model finds fastest and keeps within 4 doubles per tap and 2
// per block sample. AVX-512 keeps the history only in the shared form.
DecimatorLayout LayoutFor(const DecimationKernels& inUse, int32_t tapCount, int32_t factor,
                          int32_t maxBlockLength) {
  const CycleModel model{tapCount, factor, maxBlockLength};
  DecimatorLayout best{};
  double bestCycles = 0;
  const int64_t budget = Budget(tapCount, maxBlockLength);
  for (const DecimationKernels* kernels : {&Sse2Kernels, &Avx2Kernels, &Avx512Kernels}) {
    if (kernels->width > inUse.width) continue;
    const bool history =
        kernels->fromHistoryShared == nullptr || SharesVectors(*kernels, tapCount, factor);
    const double historyCycles = model.History(*kernels);
    if (history && (best.kernels == nullptr || historyCycles < bestCycles)) {
      best = HistoryLayout(*kernels, tapCount, factor, maxBlockLength);
      bestCycles = historyCycles;
    }
    DecimatorLayout running{};
    running.kernels = kernels;
    running.form = StreamForm::kRunningSums;
    SizeRunningSums(tapCount, factor, maxBlockLength, kernels->width, &running);
    const double cycles = model.RunningSums(*kernels);
    if (!RunsSums(*kernels, factor) || running.tapDoubles + running.streamDoubles > budget ||
        cycles >= bestCycles) {
      continue;
    }
    SizeTapsAndRecord(&running);
    best = running;
    bestCycles = cycles;
  }
  return best;
}

bool Fits(const DecimatorLayout& layout) {
  return layout.totalBytes <= INT32_MAX && layout.phaseStride <= INT32_MAX &&
         layout.tapStride <= INT32_MAX;
}

bool Live(const PolyphaseDecimator* decimator) {
  return decimator->tag == kPolyphaseDecimatorTag;
}

// Where the form's kernel reads tap i of the reversed taps (given[tapCount-1-i]).
int64_t TapIndex(const PolyphaseDecimator* d, int64_t i) {
  const int64_t factor = d->factor;
  switch (d->form) {
    case StreamForm::kHistory:
      return i;
    case StreamForm::kSharedHistory: {
      const int64_t widthFactor = d->kernels->width * factor;
      return i % widthFactor * d->tapStride + i / widthFactor;
    }
    case StreamForm::kRunningSums:
      // Phase i % factor, descending from the window's oldest sample: lane l of a group takes
      // tap i - l * factor one place after lane l - 1's.
      return i % factor * d->tapStride + d->tapPadding + (d->tapCount - 1) / factor - i / factor;
  }
  return i;
}

void PlaceTaps(PolyphaseDecimator* d, const double* given, int64_t tapDoubles) {
  std::memset(d->taps, 0, sizeof(double) * static_cast<size_t>(tapDoubles));
  for (int32_t i = 0; i < d->tapCount; ++i)
    d->taps[TapIndex(d, i)] = given[d->tapCount - 1 - i];
}

int64_t StreamDoubles(const PolyphaseDecimator* d) {
  const int64_t rows = d->phaseStride;
  return d->form == StreamForm::kRunningSums ? rows * d->kernels->width : rows * d->phaseCount;
}

// A silent start. Of the history only the rows before the first sample are cleared: every
// other row is written before an output reads it, and a block from a host that announces a
// huge one is not touched all over.
void ClearStream(PolyphaseDecimator* d) {
  if (d->form == StreamForm::kRunningSums) {
    std::memset(d->stream, 0, sizeof(double) * static_cast<size_t>(StreamDoubles(d)));
  } else {
    const size_t rowsBefore = static_cast<size_t>(d->reachRows) + 1;
    for (int32_t p = 0; p < d->phaseCount; ++p)
      std::memset(d->stream + int64_t{p} * d->phaseStride, 0, sizeof(double) * rowsBefore);
  }
  d->nextOutput = 0;
  d->phase = 0;
  d->firstRow = 0;
}

// The window index (stream index + tapCount - 1) of the next sample, as a row and a phase.
struct WindowPlace {
  int64_t row;
  int32_t phase;
};

// The next sample lies at stream index nextOutput * factor - phase, window index
// (nextOutput + reachRows) * factor + reachPhase - phase.
WindowPlace NextSampleWindow(const PolyphaseDecimator* d) {
  if (d->reachPhase >= d->phase) return {d->nextOutput + d->reachRows, d->reachPhase - d->phase};
  return {d->nextOutput + d->reachRows - 1, d->reachPhase - d->phase + d->factor};
}

// Moves the rows from `firstNeeded` up to `writtenEnd` (exclusive) to the front of each phase.
void MoveRowsToFront(PolyphaseDecimator* d, int64_t firstNeeded, int64_t writtenEnd) {
  const int64_t rows = writtenEnd - firstNeeded;
  const int64_t shift = firstNeeded - d->firstRow;
  const int64_t stride = d->phaseStride;
  d->firstRow = firstNeeded;
  // Many short phases go faster in one move of the whole history: each phase's tail then takes
  // the next phase's first rows, which are past its rows written and written before read.
  if (stride - rows < rows + kMoveCallRows) {
    std::memmove(d->stream, d->stream + shift,
                 sizeof(double) * static_cast<size_t>(d->phaseCount * stride - shift));
    return;
  }
  for (int32_t p = 0; p < d->phaseCount; ++p) {
    double* phase = d->stream + p * stride;
    std::memmove(phase, phase + shift, sizeof(double) * static_cast<size_t>(rows));
  }
}

// A piece of at most maxBlockLength samples, kept in polyphase form: split into the history,
// then the outputs among them read from there, so that dst may overlap src.
void DecimateFromHistory(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                         double* dst) {
  const int64_t firstOutput = d->nextOutput;
  const WindowPlace first = NextSampleWindow(d);
  const int64_t lastRow = first.row + (first.phase + int64_t{count} - 1) / d->factor;
  if (lastRow - d->firstRow >= d->phaseStride) {
    // The rows written so far end with the next sample's row, if it has begun.
    MoveRowsToFront(d, firstOutput, first.phase > 0 ? first.row + 1 : first.row);
  }
  const PolyphaseSplitJob split{src,           count,         first.phase,
                                d->factor,     d->phaseCount, d->stream + (first.row - d->firstRow),
                                d->phaseStride};
  d->kernels->splitIntoPhases(split);
  if (outputs == 0) return;
  const PhaseJob job{
      d->taps, d->tapCount, d->stream + (firstOutput - d->firstRow), d->phaseStride, d->factor,
      outputs, dst};
  if (d->form == StreamForm::kSharedHistory) {
    d->kernels->fromHistoryShared(SharedPhaseJob{job, d->tapStride});
  } else {
    d->kernels->fromHistory(job);
  }
}

bool AllFinite(const double* x, int32_t count) {
  // An infinity or a NaN has every exponent bit set, and only then does adding one exponent
  // step carry into the sign bit. In integers, without a branch per sample.
  constexpr uint64_t kExponent = 0x7FF0000000000000u;
  constexpr uint64_t kExponentStep = 0x0010000000000000u;
  uint64_t carries = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, x + i, sizeof(bits));
    carries |= (bits & kExponent) + kExponentStep;
  }
  return (carries >> 63) == 0;
}

// Lane 0 of group g's running sums.
double* GroupSums(PolyphaseDecimator* d, int64_t group) {
  return d->stream + (group & (d->phaseStride - 1)) * d->kernels->width;
}

// Running sums over a piece that holds an infinity or a NaN, which a zero tap would turn into a
// NaN: every output whose window the piece reaches takes exactly its own samples, one by one.
void AdvanceSumsOneByOne(PolyphaseDecimator* d, const double* src, int32_t count,
                         int64_t firstGroup, int64_t endGroup) {
  const int64_t width = d->kernels->width;
  const int64_t reach = d->tapCount - 1;
  const int64_t first = d->nextOutput * d->factor - d->phase;
  for (int64_t output = firstGroup * width; output < endGroup * width; ++output) {
    const int64_t at = output * d->factor;  // the output's own sample, its window's newest
    const int64_t from = at - reach > first ? at - reach : first;
    const int64_t to = at < first + count - 1 ? at : first + count - 1;
    double* sum = GroupSums(d, output / width) + output % width;
    for (int64_t s = from; s <= to; ++s)
      *sum = *sum + d->taps[TapIndex(d, s - (at - reach))] * src[s - first];
  }
}

// A piece of at most maxBlockLength samples, kept as running sums: every group alive during
// the piece takes all of its samples, then the outputs it completes are copied out, after every
// sample has been read, so that dst may overlap src.
void DecimateRunningSums(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                         double* dst) {
  const int64_t width = d->kernels->width;
  const int64_t firstOutput = d->nextOutput;
  const WindowPlace first = NextSampleWindow(d);
  // The groups whose outputs are not all out yet, up to the last whose window starts in the
  // piece: group g's first lane starts at window index g * width * factor.
  const int64_t firstGroup = firstOutput / width;
  const int64_t groupSpan = width * d->factor;
  const int64_t lastWindow = first.row * d->factor + first.phase + count - 1;
  for (; d->firstRow * groupSpan <= lastWindow; ++d->firstRow)
    std::memset(GroupSums(d, d->firstRow), 0, sizeof(double) * static_cast<size_t>(width));
  const int64_t endGroup = d->firstRow;

  if (AllFinite(src, count)) {
    // Where group firstGroup reads the piece's first sample's taps.
    const int64_t row = first.row - firstGroup * width;
    const double* taps =
        d->taps + first.phase * int64_t{d->tapStride} + d->tapPadding + d->reachRows - row;
    const RunningJob job{src,
                         count,
                         taps,
                         first.phase,
                         d->factor,
                         d->tapStride,
                         d->stream,
                         static_cast<int32_t>(firstGroup & (d->phaseStride - 1)),
                         d->phaseStride,
                         static_cast<int32_t>(endGroup - firstGroup)};
    d->kernels->runningSums(job);
  } else {
    AdvanceSumsOneByOne(d, src, count, firstGroup, endGroup);
  }
  // The outputs lie lane after lane, group after group round the ring.
  int64_t group = firstGroup;
  int64_t lane = firstOutput % width;
  const double* sums = GroupSums(d, group);
  for (int32_t k = 0; k < outputs; ++k) {
    dst[k] = sums[lane];
    if (++lane == width) {
      lane = 0;
      sums = GroupSums(d, ++group);
    }
  }
}

// One piece of at most maxBlockLength samples. Returns the outputs written.
int32_t DecimatePiece(PolyphaseDecimator* d, const double* src, int32_t count, double* dst) {
  const int32_t outputs = d->phase < count ? (count - 1 - d->phase) / d->factor + 1 : 0;
  if (d->form == StreamForm::kRunningSums) {
    DecimateRunningSums(d, src, count, outputs, dst);
  } else {
    DecimateFromHistory(d, src, count, outputs, dst);
  }
  d->nextOutput += outputs;
  d->phase = static_cast<int32_t>(d->phase + int64_t{outputs} * d->factor - count);
  return outputs;
}

// Whether dst starts inside src's samples past their first one.
bool StartsInside(const double* src, int32_t srcLen, const double* dst) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(src);
  const uintptr_t to = reinterpret_cast<uintptr_t>(dst);
  return to > from && to - from < sizeof(double) * static_cast<uint64_t>(srcLen);
}

}  // namespace

int32_t CreatePolyphaseDecimator(PolyphaseDecimator** decimator, const double* taps,
                                 int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (decimator == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  if (factor <= 0) return StatusBadFactor;
  if (maxBlockLength <= 0) return StatusBadSize;
  const DecimatorLayout layout = LayoutFor(KernelsInUse(), tapCount, factor, maxBlockLength);
  if (!Fits(layout)) return StatusNoMemory;
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(layout.totalBytes)));
  if (block == nullptr) return StatusNoMemory;

  PolyphaseDecimator* d = reinterpret_cast<PolyphaseDecimator*>(block);
  d->tag = kPolyphaseDecimatorTag;
  d->kernels = layout.kernels;
  d->form = layout.form;
  d->tapCount = tapCount;
  d->factor = factor;
  d->maxBlockLength = maxBlockLength;
  d->taps = reinterpret_cast<double*>(block + layout.tapsOffset);
  d->tapStride = static_cast<int32_t>(layout.tapStride);
  d->tapPadding = static_cast<int32_t>(layout.tapPadding);
  d->stream = reinterpret_cast<double*>(block + layout.streamOffset);
  d->phaseCount = layout.phaseCount;
  d->phaseStride = static_cast<int32_t>(layout.phaseStride);
  d->reachRows = (tapCount - 1) / factor;
  d->reachPhase = (tapCount - 1) % factor;
  PlaceTaps(d, taps, layout.tapDoubles);
  ClearStream(d);
  *decimator = d;
  return StatusOk;
}

int32_t PolyphaseDecimate(PolyphaseDecimator* decimator, const double* src, int32_t srcLen,
                          double* dst, int32_t* dstLen) {
  if (decimator == nullptr || dstLen == nullptr) return StatusNullPointer;
  if (srcLen > 0 && (src == nullptr || dst == nullptr)) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  if (srcLen < 0) return StatusBadSize;
  // A piece's outputs may land on the samples of later pieces only when dst lies ahead of src.
  if (srcLen > decimator->maxBlockLength && StartsInside(src, srcLen, dst)) return StatusBadSize;

  int32_t written = 0;
  for (int32_t at = 0; at < srcLen;) {
    const int32_t left = srcLen - at;
    const int32_t count = left < decimator->maxBlockLength ? left : decimator->maxBlockLength;
    written += DecimatePiece(decimator, src + at, count, dst + written);
    at += count;
  }
  *dstLen = written;
  return StatusOk;
}

int32_t PolyphaseDecimatorPhase(const PolyphaseDecimator* decimator) {
  if (decimator == nullptr || !Live(decimator)) return -1;
  return decimator->phase;
}

int32_t ResetPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  ClearStream(decimator);
  return StatusOk;
}

int32_t DestroyPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  AlignedFree(decimator);
  return StatusOk;
}

int64_t PolyphaseDecimatorBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (tapCount <= 0 || factor <= 0 || maxBlockLength <= 0) return 0;
  const DecimatorLayout layout = LayoutFor(KernelsInUse(), tapCount, factor, maxBlockLength);
  if (!Fits(layout)) return 0;
  return layout.totalBytes + AlignedMemoryAlignment + static_cast<int64_t>(sizeof(void*));
}
