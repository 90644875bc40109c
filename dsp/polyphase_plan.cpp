#include "dsp/polyphase_plan.h"

#include <x86intrin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>

#include "dsp/aligned_memory.h"
#include "dsp/polyphase_decimator.h"

namespace {

// The record with its rounding to a whole line, the taps' rounding and AlignedAlloc's own
// slack, in doubles.
constexpr int64_t kFixedDoubles =
    (RoundUpToAlignment(sizeof(PolyphaseDecimator)) + 2 * AlignedMemoryAlignment + 8) / 8;

// Doubles a decimator may keep: 4 per tap and 2 per block sample, and no more than one block
// of AlignedAlloc's holds, less the record, the rounding of the taps to whole lines and what
// AlignedAlloc adds. Without the second bound a host's huge block lengths would leave the
// history's spare rows past what can be allocated, and only running sums, which take every
// sample of a block into every output of it, within it.
int64_t Budget(int64_t tapCount, int64_t maxBlockLength) {
  const int64_t mostDoubles = INT32_MAX / static_cast<int64_t>(sizeof(double));
  return std::min(4 * tapCount + 2 * maxBlockLength, mostDoubles) - kFixedDoubles;
}

void SizeTapsAndRecord(DecimatorLayout* layout) {
  const int64_t doubleBytes = sizeof(double);
  layout->tapsOffset = RoundUpToAlignment(sizeof(PolyphaseDecimator));
  layout->streamOffset = layout->tapsOffset + RoundUpToAlignment(doubleBytes * layout->tapDoubles);
  layout->totalBytes = layout->streamOffset + doubleBytes * layout->streamDoubles;
}

// The history: the rows a run of maxBlockLength samples reaches after its first output's first
// row, and room for more runs before the rows move. Each move copies the rows of one window,
// about phaseCount * (reach / factor + 1) samples; the room makes that at most about two copied
// samples per sample taken. What the memory budget leaves besides gives the rows room for more
// runs between moves, up to the rows of one more run.
void SizeHistory(int64_t tapCount, int64_t factor, int64_t maxBlockLength,
                 DecimatorLayout* layout) {
  const int64_t reach = tapCount - 1;
  layout->phaseCount = static_cast<int32_t>(factor < tapCount ? factor : tapCount);
  const int64_t rowsOfRun = (maxBlockLength - 1 + reach) / factor + 1;
  const int64_t windowSamples = layout->phaseCount * (reach / factor + 1);
  const int64_t room = (windowSamples + 2 * factor - 1) / (2 * factor);
  layout->phaseStride = rowsOfRun + (room > 1 ? room : 1);
  const int64_t spare = (Budget(tapCount, maxBlockLength) - layout->tapDoubles -
                         layout->phaseCount * layout->phaseStride) /
                        layout->phaseCount;
  if (spare > 0) layout->phaseStride += spare < rowsOfRun ? spare : rowsOfRun;
  layout->streamDoubles = layout->phaseCount * layout->phaseStride;
}

// Running sums: each phase's taps with enough zeros on either side for any group alive during
// a run to take every sample of it, and a ring for the groups alive during one run. The zeros
// past one phase's taps are the zeros before the next's, which keeps running sums within the
// budget at more widths and block lengths.
void SizeRunningSums(int64_t tapCount, int64_t factor, int64_t maxBlockLength, int64_t width,
                     DecimatorLayout* layout) {
  const int64_t reach = tapCount - 1;
  layout->tapPadding = (maxBlockLength + factor - 1) / factor + width + 1;
  layout->tapStride = reach / factor + 1 + layout->tapPadding;
  layout->tapDoubles = factor * layout->tapStride + layout->tapPadding;
  layout->phaseCount = 0;
  // A power of two, so that a group's slot is a mask away.
  const int64_t groups = (maxBlockLength - 1 + reach) / (width * factor) + 3;
  layout->phaseStride = 1;
  while (layout->phaseStride < groups)
    layout->phaseStride *= 2;
  layout->streamDoubles = layout->phaseStride * width;
}

// The row: the samples of one window and one run, width - 1 doubles more for the kernel's last
// columns, and what the memory budget leaves besides as room for more runs between moves, each
// of which copies at most the samples of one window.
void SizeRow(int64_t tapCount, int64_t maxBlockLength, int64_t width, DecimatorLayout* layout) {
  layout->tapDoubles = tapCount;
  layout->phaseCount = 0;
  const int64_t least = tapCount - 1 + maxBlockLength;
  const int64_t spare = Budget(tapCount, maxBlockLength) - tapCount - least - (width - 1);
  layout->phaseStride = least + (spare > 0 ? spare : 0);
  layout->streamDoubles = layout->phaseStride + width - 1;
}

DecimatorLayout LayoutOf(const PolyphaseForm& form, const DecimationKernels& kernels,
                         int64_t tapCount, int64_t factor, int64_t maxBlockLength) {
  DecimatorLayout layout{};
  layout.form = &form;
  layout.kernels = &kernels;
  if (&form == &RunningSumsForm) {
    SizeRunningSums(tapCount, factor, maxBlockLength, kernels.width, &layout);
  } else if (&form == &LinearForm) {
    SizeRow(tapCount, maxBlockLength, kernels.width, &layout);
  } else {
    // The shared kernel reads tap i at (i % widthFactor) * tapStride + i / widthFactor.
    const int64_t widthFactor = kernels.width * factor;
    const bool shared = &form == &SharedHistoryForm;
    layout.tapStride = shared ? (tapCount + widthFactor - 1) / widthFactor : 0;
    layout.tapDoubles = shared ? widthFactor * layout.tapStride : tapCount;
    SizeHistory(tapCount, factor, maxBlockLength, &layout);
  }
  SizeTapsAndRecord(&layout);
  return layout;
}

bool Fits(const DecimatorLayout& layout) {
  return layout.totalBytes <= INT32_MAX && layout.phaseStride <= INT32_MAX &&
         layout.tapStride <= INT32_MAX;
}

// Forms times widths.
constexpr int kMaxCandidates = 12;

struct Candidates {
  DecimatorLayout layouts[kMaxCandidates];
  int32_t count;
};

// The forced form at the forced width, or every form at every width up to the widest, that
// fits; unforced, only those within the budget. The plain history at the width in use when
// nothing else is left.
Candidates CandidatesFor(int64_t tapCount, int64_t factor, int64_t maxBlockLength) {
  const DecimationForm forcedForm = DecimationFormForced();
  const FirDecimatorWidth forcedWidth = FirDecimatorWidthForced();
  const int32_t widest = FirDecimatorWidthInUse();
  Candidates c{};
  for (const DecimationKernels* kernels : {&Sse2Kernels, &Avx2Kernels, &Avx512Kernels}) {
    if (forcedWidth != FirDecimatorWidthWidest ? kernels->width != forcedWidth
                                               : kernels->width > widest) {
      continue;
    }
    for (const PolyphaseForm* form :
         {&HistoryForm, &SharedHistoryForm, &RunningSumsForm, &LinearForm}) {
      if (forcedForm != DecimationFormChosen && form->name != forcedForm) continue;
      const DecimatorLayout layout = LayoutOf(*form, *kernels, tapCount, factor, maxBlockLength);
      const bool inBudget =
          layout.tapDoubles + layout.streamDoubles <= Budget(tapCount, maxBlockLength);
      if (Fits(layout) && (inBudget || forcedForm != DecimationFormChosen)) {
        c.layouts[c.count++] = layout;
      }
    }
  }
  if (c.count == 0) {
    c.layouts[c.count++] = LayoutOf(HistoryForm, KernelsInUse(), tapCount, factor, maxBlockLength);
  }
  return c;
}

// Multiply-adds one timing of the trial runs: some thousands of cycles at any width, long
// against reading the time-stamp counter.
constexpr int64_t kTrialWork = int64_t{1} << 15;
// A piece of the trial keeps at least this many outputs, a whole pass of the widest kernel.
constexpr int64_t kTrialOutputs = 64;
// A piece of the trial is the runs expected, halved only while it does more multiply-adds than
// this: shorter pieces time the forms' bookkeeping more than their passes, and at 1024 taps
// pieces of 256 samples put the plain and the shared history within 6 per cent where whole
// blocks of 1024 part them by a third.
constexpr int64_t kLongestTrialPiece = kTrialWork * 8;
// Rounds, and timings of each candidate in a round, the fastest counting. Past kLargeTrialWork
// per piece nothing is timed: the passes are long enough for their bookkeeping not to count,
// and the widest width's shared history does the plain history's arithmetic with fewer loads.
constexpr int32_t kTrialRounds = 2;
constexpr int32_t kTimingsPerRound = 2;
constexpr int64_t kLargeTrialWork = kTrialWork * 64;
constexpr int32_t kMostPiecesPerTiming = 16;
// Trials of one choice: the runs expected, and whole blocks when those are longer.
constexpr int32_t kMaxTrials = 2;
// A form this many times slower than the fastest at whole blocks is not chosen for shorter
// runs, however fast it runs them: a host that runs short blocks live may run long ones
// offline, and running sums, the fastest in some short runs, take every sample into every
// output of a long block.
constexpr uint64_t kMostSlowdownAtWholeBlocks = 2;
// TimeCandidates' ticks of a candidate it did not try.
constexpr uint64_t kNotTried = UINT64_MAX;
// Candidates that do this many times the multiply-adds of the fewest are not tried: running
// sums over long blocks, where every sample meets every output of the block.
constexpr int64_t kMostWorkRatio = 8;

// How the trial runs each candidate.
struct Trial {
  const double* taps;
  int32_t tapCount;
  int32_t factor;
  int32_t pieceLength;      // samples a piece takes in one call: the runs expected, or
                            // shorter where those would take long to time
  int32_t piecesPerTiming;  // calls per timing
  int32_t streams;          // 1, or 2 for decimators run as a pair
  bool large;               // too long to time: see kLargeTrialWork
  const double* input;      // [size: pieceLength] silence, for every stream
  double* output[2];        // room for a piece's outputs of each stream
};

Trial TrialFor(const double* taps, int32_t tapCount, int32_t factor, int32_t runLength,
               int32_t streams) {
  Trial t{taps, tapCount, factor, runLength, 1, streams, false, nullptr, {nullptr, nullptr}};
  // A piece's multiply-adds in one stream.
  auto work = [&] { return int64_t{tapCount} * ((t.pieceLength + factor - 1) / factor); };
  while (work() > kLongestTrialPiece && t.pieceLength / 2 >= kTrialOutputs * factor)
    t.pieceLength /= 2;
  // A pair's timings take half as many of its pieces, or pieces half as long where one piece
  // fills a timing already, so that its trial takes as long as one stream's (a plug-in's worker
  // makes a design of every setting it is asked for, one after another).
  if (streams > 1 && work() > kTrialWork && t.pieceLength / 2 >= kTrialOutputs * factor) {
    t.pieceLength /= 2;
  }
  const int64_t perTiming = kTrialWork / work();
  const int64_t pieces =
      perTiming < 1 ? 1 : (perTiming > kMostPiecesPerTiming ? kMostPiecesPerTiming : perTiming);
  t.piecesPerTiming = static_cast<int32_t>(pieces / streams > 0 ? pieces / streams : 1);
  t.large = work() * streams > kLargeTrialWork;
  return t;
}

// The multiply-adds a piece of the trial costs `layout`, counting the lanes that take zero
// taps: the history sums each output whole; running sums take every sample into every group
// alive.
int64_t PieceWork(const DecimatorLayout& layout, const Trial& t) {
  const int64_t outputs = (t.pieceLength + t.factor - 1) / t.factor;
  if (layout.form != &RunningSumsForm) return outputs * t.tapCount;
  const int64_t width = layout.kernels->width;
  return t.pieceLength * ((t.tapCount + t.pieceLength) / t.factor + 2 * width);
}

// Time-stamp counter ticks `d` takes for one timing of the trial: a clock of constant rate,
// read in some tens of cycles, which suits timings this short better than the system's clock
// (a tenth of a microsecond a tick under some systems).
uint64_t TimePieces(PolyphaseDecimator* const (&d)[2], const Trial& t) {
  int32_t written = 0;
  const uint64_t start = __rdtsc();
  for (int32_t piece = 0; piece < t.piecesPerTiming; ++piece) {
    if (t.streams == 1) {
      PolyphaseDecimate(d[0], t.input, t.pieceLength, t.output[0], &written);
    } else {
      PolyphaseDecimatePair(d[0], d[1], t.input, t.input, t.pieceLength, t.output[0], t.output[1],
                            &written);
    }
  }
  return __rdtsc() - start;
}

// Each candidate's time-stamp ticks for one timing of the trial, the least of its timings;
// kNotTried for a candidate not tried (too much work beside the others, or not built). False
// when nothing could be timed. Every candidate is built first; each round warms one candidate's
// caches and times it a few times before the next, as a decimator runs on its own, and the
// rounds go through all of them in turn, so that a stretch of noise on the machine falls on
// several rather than on one.
bool TimeCandidates(const Candidates& c, Trial t, uint64_t (&fastest)[kMaxCandidates]) {
  const int64_t outputs = (t.pieceLength + t.factor - 1) / t.factor;
  const int64_t scratchBytes = sizeof(double) * (int64_t{t.pieceLength} + 2 * outputs);
  if (scratchBytes > INT32_MAX) return false;
  char* scratch = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(scratchBytes)));
  if (scratch == nullptr) return false;
  double* input = reinterpret_cast<double*>(scratch);
  std::memset(input, 0, sizeof(double) * static_cast<size_t>(t.pieceLength));
  t.input = input;
  t.output[0] = input + t.pieceLength;
  t.output[1] = t.output[0] + outputs;
  int64_t leastWork = -1;
  for (int32_t i = 0; i < c.count; ++i) {
    const int64_t work = PieceWork(c.layouts[i], t);
    if (leastWork < 0 || work < leastWork) leastWork = work;
  }
  PolyphaseDecimator* tried[kMaxCandidates][2] = {};
  for (int32_t i = 0; i < c.count; ++i) {
    fastest[i] = kNotTried;
    if (PieceWork(c.layouts[i], t) > kMostWorkRatio * leastWork) continue;
    // Built for the trial's pieces alone, so that a host's huge block costs no memory here.
    const DecimatorLayout piece =
        LayoutOf(*c.layouts[i].form, *c.layouts[i].kernels, t.tapCount, t.factor, t.pieceLength);
    for (int32_t s = 0; s < t.streams; ++s)
      tried[i][s] = BuildDecimator(piece, t.taps, t.tapCount, t.factor, t.pieceLength);
  }
  auto built = [&](int32_t i) {
    return tried[i][0] != nullptr && (t.streams == 1 || tried[i][1] != nullptr);
  };
  for (int32_t round = 0; round < kTrialRounds; ++round) {
    for (int32_t i = 0; i < c.count; ++i) {
      if (!built(i)) continue;
      TimePieces(tried[i], t);  // its caches and branches warmed
      for (int32_t timing = 0; timing < kTimingsPerRound; ++timing) {
        const uint64_t ticks = TimePieces(tried[i], t);
        if (ticks < fastest[i]) fastest[i] = ticks;
      }
    }
  }
  bool timed = false;
  for (int32_t i = 0; i < c.count; ++i) {
    if (built(i)) timed = true;
    for (PolyphaseDecimator* d : tried[i]) {
      if (d != nullptr) DestroyPolyphaseDecimator(d);
    }
  }
  AlignedFree(scratch);
  return timed;
}

// The fastest candidate for the runs expected, trials[0]; with a second trial of whole blocks,
// only among those at most kMostSlowdownAtWholeBlocks times the fastest there. One not tried
// in a trial counts as slowest there. The first candidate (the narrowest width's history) when
// nothing could be timed.
DecimatorLayout FastestOf(const Candidates& c, const Trial* trials, int32_t trialCount) {
  uint64_t ticks[kMaxTrials][kMaxCandidates];
  for (int32_t j = 0; j < trialCount; ++j) {
    if (!TimeCandidates(c, trials[j], ticks[j])) return c.layouts[0];
  }
  const uint64_t leastWhole =
      trialCount > 1 ? *std::min_element(ticks[1], ticks[1] + c.count) : kNotTried;
  int32_t best = -1;
  for (int32_t i = 0; i < c.count; ++i) {
    if (ticks[0][i] == kNotTried) continue;
    if (trialCount > 1 && ticks[1][i] / kMostSlowdownAtWholeBlocks > leastWhole) continue;
    if (best < 0 || ticks[0][i] < ticks[0][best]) best = i;
  }
  return c.layouts[best < 0 ? 0 : best];
}

// The widest width's shared history, or the last candidate (the widest width's) without it.
DecimatorLayout WidestShared(const Candidates& c) {
  const DecimationKernels* widest = c.layouts[c.count - 1].kernels;
  int32_t chosen = c.count - 1;
  for (int32_t i = 0; i < c.count; ++i) {
    if (c.layouts[i].kernels == widest && c.layouts[i].form == &SharedHistoryForm) chosen = i;
  }
  return c.layouts[chosen];
}

// The choices made in this process, so that a decimator built again for the same arguments
// (each start of a run) is not timed again. Design work only; the lock is held for a few
// copies.
struct Remembered {
  int32_t tapCount;
  int32_t factor;
  int32_t maxBlockLength;
  int32_t runLength;
  int32_t streams;                   // decimators run side by side
  int32_t widest;                    // the width in use when the choice was made
  const PolyphaseForm* form;         // the choice, null in a slot not yet used
  const DecimationKernels* kernels;  // its width
};
constexpr int32_t kRememberedChoices = 16;
Remembered remembered[kRememberedChoices];
int32_t nextRemembered = 0;  // the slot written next, round the table
std::atomic_flag rememberedInUse = ATOMIC_FLAG_INIT;

class RememberedLock {
 public:
  RememberedLock() {
    while (rememberedInUse.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~RememberedLock() { rememberedInUse.clear(std::memory_order_release); }
  RememberedLock(const RememberedLock&) = delete;
  RememberedLock& operator=(const RememberedLock&) = delete;
};

bool SameArguments(const Remembered& r, const Remembered& key) {
  return r.form != nullptr && r.tapCount == key.tapCount && r.factor == key.factor &&
         r.maxBlockLength == key.maxBlockLength && r.runLength == key.runLength &&
         r.streams == key.streams && r.widest == key.widest;
}

// The candidate remembered for `key`, or -1.
int32_t RememberedCandidate(const Candidates& c, const Remembered& key) {
  const RememberedLock lock;
  for (const Remembered& r : remembered) {
    if (!SameArguments(r, key)) continue;
    for (int32_t i = 0; i < c.count; ++i) {
      if (c.layouts[i].form == r.form && c.layouts[i].kernels == r.kernels) return i;
    }
  }
  return -1;
}

void Remember(Remembered choice) {
  const RememberedLock lock;
  remembered[nextRemembered] = choice;
  nextRemembered = (nextRemembered + 1) % kRememberedChoices;
}

// Decimators built in this process, numbering them from 1.
std::atomic<uint64_t> builtDecimators{0};

}  // namespace

DecimatorLayout PlanDecimator(const double* taps, int32_t tapCount, int32_t factor,
                              int32_t maxBlockLength, int32_t runLength, int32_t streams) {
  const Candidates c = CandidatesFor(tapCount, factor, maxBlockLength);
  if (c.count == 1 || !Fits(c.layouts[0])) return c.layouts[0];
  // The runs expected, and whole blocks as well where those are longer.
  const Trial trials[kMaxTrials] = {TrialFor(taps, tapCount, factor, runLength, streams),
                                    TrialFor(taps, tapCount, factor, maxBlockLength, streams)};
  if (trials[1].large) return WidestShared(c);
  const int32_t trialCount = trials[0].pieceLength < trials[1].pieceLength ? 2 : 1;
  Remembered key{tapCount, factor, maxBlockLength, runLength, streams, FirDecimatorWidthInUse(),
                 nullptr,  nullptr};
  const int32_t known = RememberedCandidate(c, key);
  if (known >= 0) return c.layouts[known];
  const DecimatorLayout fastest = FastestOf(c, trials, trialCount);
  key.form = fastest.form;
  key.kernels = fastest.kernels;
  Remember(key);
  return fastest;
}

int64_t LargestPlannedBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  const Candidates c = CandidatesFor(tapCount, factor, maxBlockLength);
  int64_t largest = 0;
  for (int32_t i = 0; i < c.count; ++i) {
    if (Fits(c.layouts[i]) && c.layouts[i].totalBytes > largest) largest = c.layouts[i].totalBytes;
  }
  return largest;
}

PolyphaseDecimator* BuildDecimator(const DecimatorLayout& layout, const double* taps,
                                   int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(layout.totalBytes)));
  if (block == nullptr) return nullptr;
  PolyphaseDecimator* d = reinterpret_cast<PolyphaseDecimator*>(block);
  d->tag = kPolyphaseDecimatorTag;
  d->form = layout.form;
  d->kernels = layout.kernels;
  d->split = layout.kernels->splitFor(factor);
  d->tapCount = tapCount;
  d->factor = factor;
  d->maxBlockLength = maxBlockLength;
  d->serial = ++builtDecimators;
  d->sameTapsAs = 0;
  d->taps = reinterpret_cast<double*>(block + layout.tapsOffset);
  d->tapDoubles = static_cast<int32_t>(layout.tapDoubles);
  d->tapStride = static_cast<int32_t>(layout.tapStride);
  d->tapPadding = static_cast<int32_t>(layout.tapPadding);
  d->stream = reinterpret_cast<double*>(block + layout.streamOffset);
  d->phaseCount = layout.phaseCount;
  d->phaseStride = static_cast<int32_t>(layout.phaseStride);
  d->reachRows = (tapCount - 1) / factor;
  d->reachPhase = (tapCount - 1) % factor;
  std::memset(d->taps, 0, sizeof(double) * static_cast<size_t>(layout.tapDoubles));
  for (int32_t i = 0; i < tapCount; ++i)
    d->taps[d->form->tapIndex(*d, i)] = taps[tapCount - 1 - i];
  ClearStream(d);
  return d;
}

void ClearStream(PolyphaseDecimator* d) {
  d->nextOutput = 0;
  d->phase = 0;
  d->firstRow = 0;
  d->form->clearStream(d);
}
