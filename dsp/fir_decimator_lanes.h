#ifndef VANTRELL_DSP_FIR_DECIMATOR_LANES_H_
#define VANTRELL_DSP_FIR_DECIMATOR_LANES_H_

// The decimation kernels, written once for every vector width over a Lanes type that each
// instruction set's source file defines in its own unnamed namespace. Every instantiation then
// has internal linkage, so code compiled for one instruction set can never stand in for
// another's at link time; that is why this header holds nothing but templates.
//
// Every lane runs the taps of one output in FirFilterOne's order, from +0.0, one multiply and
// one add per tap; only lanes and groups of lanes run side by side.
//
// A Lanes type provides:
//   Vector                        a vector of kWidth doubles
//   Mask                          which of a vector's first lanes a partial load reads
//   kWidth                        lanes per vector
//   kPhaseGroups                  vectors of outputs accumulated side by side, to hide the
//                                 adder's latency
//   Zero()                        +0.0 in every lane
//   Add(a, b), Mul(a, b)          one rounding per lane
//   Broadcast(p)                  *p in every lane
//   Load(p)                       lane l is p[l]
//   FirstLanes(n)                 the mask of lanes 0 .. n-1, 0 <= n <= kWidth
//   LoadFirst(p, mask)            lane l is p[l] for the lanes of mask, nothing else is read
//   StoreFirst(p, v, mask)        lane l to p[l] for the lanes of mask, nothing else is written
//   LoadColumns(rows, i, out)     lane l of out[c] is rows[l][i + c], c < kWidth
//   Deinterleave(p, out)          lane l of out[0] is p[2l], of out[1] p[2l + 1]
//   Store(out, v)                 lane l to out[l]

#include <cstdint>
#include <cstring>

#include "dsp/fir_decimator_kernel.h"

// Lane l of acc[g] to dst[firstOutput + g * kWidth + l], for the outputs below count.
template <class Lanes, int Groups>
void StoreGroups(const typename Lanes::Vector* acc, int32_t firstOutput, int32_t count,
                 double* dst) {
  constexpr int kWidth = Lanes::kWidth;
  if (firstOutput + Groups * kWidth <= count) {
    for (int g = 0; g < Groups; ++g)
      Lanes::Store(dst + firstOutput + g * kWidth, acc[g]);
    return;
  }
  for (int g = 0; g < Groups; ++g) {
    double lanes[kWidth];
    Lanes::Store(lanes, acc[g]);
    for (int l = 0; l < kWidth; ++l) {
      const int32_t output = firstOutput + g * kWidth + l;
      if (output < count) dst[output] = lanes[l];
    }
  }
}

// One pass over outputs firstOutput .. firstOutput + Groups * kWidth - 1 (fewer in the last
// group of the job) of each of kStreams streams decimated by the job's taps, their phases laid
// out alike, read from the phases. Each tap is broadcast once and loads every group's
// consecutive outputs of every stream, each output still in its own lane and order: more
// streams keep more additions in flight where one stream's job is short.
template <class Lanes, int Groups, int kStreams>
struct StreamsPass {
  using Vector = typename Lanes::Vector;
  using Mask = typename Lanes::Mask;
  static constexpr int kWidth = Lanes::kWidth;

  static void Run(const PhaseJob& job, const double* const (&phases)[kStreams],
                  double* const (&dst)[kStreams], int32_t firstOutput) {
    const int32_t lastLanes = job.count - firstOutput - (Groups - 1) * kWidth;
    if (lastLanes >= kWidth) {
      Accumulate<false>(job, phases, dst, firstOutput, Mask());
    } else {
      Accumulate<true>(job, phases, dst, firstOutput, Lanes::FirstLanes(lastLanes));
    }
  }

  // With kPartialLast, the last group's lanes past the job's end read nothing.
  template <bool kPartialLast>
  static void Accumulate(const PhaseJob& job, const double* const (&phases)[kStreams],
                         double* const (&dst)[kStreams], int32_t firstOutput, Mask lastMask) {
    Vector acc[kStreams][Groups];
    for (int s = 0; s < kStreams; ++s) {
      for (int g = 0; g < Groups; ++g)
        acc[s][g] = Lanes::Zero();
    }
    // Tap i reads phase i % factor at offset i / factor: step through the phases, then one
    // sample on in phase 0. The streams' phases lie alike, so one step moves all of them.
    const double* phaseZero[kStreams];
    const double* samples[kStreams];
    for (int s = 0; s < kStreams; ++s)
      phaseZero[s] = samples[s] = phases[s] + firstOutput;
    int32_t phase = 0;
    for (int32_t i = 0; i < job.tapCount; ++i) {
      const Vector tap = Lanes::Broadcast(job.taps + i);
      for (int s = 0; s < kStreams; ++s) {
        for (int g = 0; g < Groups; ++g) {
          const bool partial = kPartialLast && g == Groups - 1;
          const Vector sample = partial ? Lanes::LoadFirst(samples[s] + g * kWidth, lastMask)
                                        : Lanes::Load(samples[s] + g * kWidth);
          acc[s][g] = Lanes::Add(acc[s][g], Lanes::Mul(tap, sample));
        }
      }
      phase = phase + 1;
      for (int s = 0; s < kStreams; ++s)
        samples[s] = samples[s] + job.phaseStride;
      if (phase == job.factor) {
        phase = 0;
        for (int s = 0; s < kStreams; ++s) {
          phaseZero[s] = phaseZero[s] + 1;
          samples[s] = phaseZero[s];
        }
      }
    }
    for (int s = 0; s < kStreams; ++s)
      StoreGroups<Lanes, Groups>(acc[s], firstOutput, job.count, dst[s]);
  }
};

// A pass of one stream's job.
template <class Lanes, int Groups>
struct PhasePass {
  static void Run(const PhaseJob& job, int32_t firstOutput) {
    StreamsPass<Lanes, Groups, 1>::Run(job, {job.phases}, {job.dst}, firstOutput);
  }
};

// A pass of both streams of a pair.
template <class Lanes, int Groups>
struct PairPass {
  static void Run(const PhasePairJob& pair, int32_t firstOutput) {
    StreamsPass<Lanes, Groups, 2>::Run(pair.first, {pair.first.phases, pair.secondPhases},
                                       {pair.first.dst, pair.secondDst}, firstOutput);
  }
};

// The last `groups` groups (1..Groups) in one pass, so that their additions overlap.
template <template <class, int> class Pass, class Lanes, int Groups, class Job>
void RunLastPass(const Job& job, int32_t firstOutput, int32_t groups) {
  if constexpr (Groups > 1) {
    if (groups < Groups) {
      RunLastPass<Pass, Lanes, Groups - 1>(job, firstOutput, groups);
      return;
    }
  }
  Pass<Lanes, Groups>::Run(job, firstOutput);
}

// One pass of running sums over groups firstOutput / kWidth .. + Groups - 1 of the job (see
// RunningJob): each sample is broadcast once and every group's taps for it loaded side by side.
template <class Lanes, int Groups>
struct RunningPass {
  static void Run(const RunningJob& job, int32_t firstOutput) {
    using Vector = typename Lanes::Vector;
    constexpr int kWidth = Lanes::kWidth;
    const int32_t firstGroup = firstOutput / kWidth;
    double* slot[Groups];
    Vector acc[Groups];
    for (int g = 0; g < Groups; ++g) {
      const int64_t ring = (job.firstSlot + firstGroup + g) % job.slots;
      slot[g] = job.sums + ring * kWidth;
      acc[g] = Lanes::Load(slot[g]);
    }
    const int32_t factor = job.factor;
    const int64_t stride = job.tapStride;
    const int64_t backToPhaseZero = -1 - (factor - 1) * stride;
    const double* src = job.src;
    const int32_t count = job.count;
    const double* tap = job.taps + static_cast<int64_t>(firstGroup) * kWidth;
    int32_t phase = job.firstPhase;
    for (int32_t i = 0; i < count; ++i) {
      const Vector sample = Lanes::Broadcast(src + i);
      for (int g = 0; g < Groups; ++g)
        acc[g] = Lanes::Add(acc[g], Lanes::Mul(Lanes::Load(tap + g * kWidth), sample));
      phase = phase + 1;
      if (phase == factor) {
        phase = 0;
        tap = tap + backToPhaseZero;
      } else {
        tap = tap + stride;
      }
    }
    for (int g = 0; g < Groups; ++g)
      Lanes::Store(slot[g], acc[g]);
  }
};

// A run's samples on their way into the linear form's row, copied by the job's first pass
// between its columns while it waits on its additions (see LinearJob).
template <class Lanes>
class RowCopy {
 public:
  RowCopy() = default;  // nothing to copy
  RowCopy(const double* from, double* to, int32_t count) : from_(from), to_(to), end_(to + count) {}

  // The next `count` samples, or what is left. As doubles, not bytes, which would oblige the
  // compiler to reload what the pass keeps in memory (its job, its windows) after each copy.
  void Ahead(int64_t count) {
    const int64_t n = count < end_ - to_ ? count : end_ - to_;
    int64_t k = 0;
    for (; k + Lanes::kWidth <= n; k += Lanes::kWidth)
      Lanes::Store(to_ + k, Lanes::Load(from_ + k));
    for (; k < n; ++k)
      to_[k] = from_[k];
    from_ += n;
    to_ += n;
  }
  void Finish() { Ahead(end_ - to_); }
  bool Pending() const { return to_ < end_; }

 private:
  const double* from_ = nullptr;  // the next sample to copy
  double* to_ = nullptr;          // where it goes
  double* end_ = nullptr;         // past the last
};

// One pass over outputs firstOutput .. firstOutput + Groups * kWidth - 1 (fewer in the last
// group of the job) of each of kStreams streams decimated by the job's taps, read from the
// samples as they came (see LinearJob): every kWidth taps, each group's windows are loaded as
// the rows of a matrix and turned into its columns, one a tap, so that each output stays in
// its own lane and order. Lanes past the job's end repeat its last output and are not stored.
template <class Lanes, int Groups, int kStreams>
struct LinearStreamsPass {
  using Vector = typename Lanes::Vector;
  static constexpr int kWidth = Lanes::kWidth;
  static constexpr int kGroups = Groups * kStreams;  // stream s's group g is s * Groups + g

  // The first pass (firstOutput 0) copies each stream's run into its row as it goes.
  static void Run(const LinearJob& job, const double* const (&samples)[kStreams],
                  double* const (&dst)[kStreams], RowCopy<Lanes> (&copy)[kStreams],
                  int32_t firstOutput) {
    const double* rows[kGroups][kWidth];
    for (int s = 0; s < kStreams; ++s) {
      for (int g = 0; g < Groups; ++g) {
        for (int l = 0; l < kWidth; ++l) {
          const int32_t output = firstOutput + g * kWidth + l;
          rows[s * Groups + g][l] =
              samples[s] + int64_t{output < job.count ? output : job.count - 1} * job.factor;
        }
      }
    }
    Vector acc[kGroups];
    for (int g = 0; g < kGroups; ++g)
      acc[g] = Lanes::Zero();
    bool copying = false;
    for (int s = 0; s < kStreams; ++s)
      copying = copying || copy[s].Pending();
    // A last group of one output reads its samples one by one, broadcast, where turning its
    // windows (all one) into columns costs the shuffles of a whole group. On Zen 5: five
    // outputs a block at AVX2 (1024 taps, factor 200) 0.83x the time, at SSE2 0.89x; a short
    // block's one output at AVX-512 0.88x to 0.92x.
    if (job.count - firstOutput == (Groups - 1) * kWidth + 1) {
      AddAllCopyingOrNot<true>(job, rows, copy, copying, acc);
    } else {
      AddAllCopyingOrNot<false>(job, rows, copy, copying, acc);
    }
    for (int s = 0; s < kStreams; ++s)
      StoreGroups<Lanes, Groups>(acc + s * Groups, firstOutput, job.count, dst[s]);
  }

  // A pass with nothing to copy keeps the plain loop, which short filters run faster.
  template <bool kLastAlone>
  static void AddAllCopyingOrNot(const LinearJob& job, const double* const (&rows)[kGroups][kWidth],
                                 RowCopy<Lanes> (&copy)[kStreams], bool copying,
                                 Vector (&acc)[kGroups]) {
    if (copying) {
      AddAllCopying<kLastAlone>(job, rows, copy, acc);
    } else {
      AddAll<kLastAlone>(job, rows, acc);
    }
  }

  template <bool kLastAlone>
  static void AddAll(const LinearJob& job, const double* const (&rows)[kGroups][kWidth],
                     Vector (&acc)[kGroups]) {
    int32_t i = 0;
    for (; i + kWidth <= job.tapCount; i += kWidth)
      AddColumns<kLastAlone>(job, rows, i, kWidth, acc);
    // The last taps; the columns past the windows' ends are read but not added.
    if (i < job.tapCount) AddColumns<kLastAlone>(job, rows, i, job.tapCount - i, acc);
  }

  // Each stretch of kLinearCopyLead vectors' worth of taps copies as many samples of each run
  // first: the loads stay behind the copy, since the newest window starts as far before it.
  template <bool kLastAlone>
  static void AddAllCopying(const LinearJob& job, const double* const (&rows)[kGroups][kWidth],
                            RowCopy<Lanes> (&copy)[kStreams], Vector (&acc)[kGroups]) {
    constexpr int32_t kStretch = kLinearCopyLead * kWidth;
    int32_t i = 0;
    while (i + kWidth <= job.tapCount) {
      for (int s = 0; s < kStreams; ++s)
        copy[s].Ahead(kStretch);
      const int32_t end = job.tapCount - i < kStretch ? job.tapCount : i + kStretch;
      for (; i + kWidth <= end; i += kWidth)
        AddColumns<kLastAlone>(job, rows, i, kWidth, acc);
    }
    for (int s = 0; s < kStreams; ++s)
      copy[s].Finish();
    if (i < job.tapCount) AddColumns<kLastAlone>(job, rows, i, job.tapCount - i, acc);
  }

  // Taps i .. i + taps - 1 of every group, from the columns of its windows' samples i on; with
  // kLastAlone each stream's last group holds one output, whose samples are broadcast.
  template <bool kLastAlone>
  static void AddColumns(const LinearJob& job, const double* const (&rows)[kGroups][kWidth],
                         int32_t i, int32_t taps, Vector (&acc)[kGroups]) {
    Vector columns[kGroups][kWidth];
    for (int g = 0; g < kGroups; ++g) {
      if (kLastAlone && g % Groups == Groups - 1) {
        for (int c = 0; c < kWidth && c < taps; ++c)
          columns[g][c] = Lanes::Broadcast(rows[g][0] + i + c);
      } else {
        Lanes::LoadColumns(rows[g], i, columns[g]);
      }
    }
    for (int c = 0; c < kWidth && c < taps; ++c) {
      const Vector tap = Lanes::Broadcast(job.taps + i + c);
      for (int g = 0; g < kGroups; ++g)
        acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap, columns[g][c]));
    }
  }
};

// A linear pass of one stream's job.
template <class Lanes, int Groups>
struct LinearPass {
  static void Run(const LinearJob& job, int32_t firstOutput) {
    using Copy = RowCopy<Lanes>;
    Copy copy[1] = {firstOutput == 0 ? Copy(job.run, job.into, job.runLength) : Copy()};
    LinearStreamsPass<Lanes, Groups, 1>::Run(job, {job.samples}, {job.dst}, copy, firstOutput);
  }
};

// A linear pass of both streams of a pair.
template <class Lanes, int Groups>
struct LinearPairPass {
  static void Run(const LinearPairJob& pair, int32_t firstOutput) {
    using Copy = RowCopy<Lanes>;
    const LinearJob& job = pair.first;
    Copy copy[2] = {Copy(), Copy()};
    if (firstOutput == 0) {
      copy[0] = Copy(job.run, job.into, job.runLength);
      copy[1] = Copy(pair.secondRun, pair.secondInto, job.runLength);
    }
    LinearStreamsPass<Lanes, Groups, 2>::Run(job, {job.samples, pair.secondSamples},
                                             {job.dst, pair.secondDst}, copy, firstOutput);
  }
};

// The outputs a job writes; for running sums, the lanes of its groups.
template <class Lanes>
int32_t OutputsOf(const PhaseJob& job) {
  return job.count;
}
template <class Lanes>
int32_t OutputsOf(const PhasePairJob& job) {
  return job.first.count;
}
template <class Lanes>
int32_t OutputsOf(const SharedPhaseJob& job) {
  return job.phases.count;
}
template <class Lanes>
int32_t OutputsOf(const SharedPhasePairJob& job) {
  return job.first.phases.count;
}
template <class Lanes>
int32_t OutputsOf(const LinearJob& job) {
  return job.count;
}
template <class Lanes>
int32_t OutputsOf(const LinearPairJob& job) {
  return job.first.count;
}
template <class Lanes>
int32_t OutputsOf(const RunningJob& job) {
  return job.groups * Lanes::kWidth;
}

// All of the job's outputs, Groups vectors at a time, the last pass with as many as are left.
template <template <class, int> class Pass, class Lanes, int Groups, class Job>
void RunPasses(const Job& job) {
  constexpr int32_t kPerPass = Lanes::kWidth * Groups;
  const int32_t count = OutputsOf<Lanes>(job);
  int32_t output = 0;
  for (; count - output >= kPerPass; output += kPerPass)
    Pass<Lanes, Groups>::Run(job, output);
  const int32_t left = count - output;
  if (left > 0) {
    RunLastPass<Pass, Lanes, Groups>(job, output, (left + Lanes::kWidth - 1) / Lanes::kWidth);
  }
}

template <class Lanes>
void DecimateFromHistory(const PhaseJob& job) {
  RunPasses<PhasePass, Lanes, Lanes::kPhaseGroups>(job);
}

// Half the groups of a pass for each stream, which keeps as many accumulators as one stream's.
template <class Lanes>
void DecimateFromHistoryPair(const PhasePairJob& job) {
  constexpr int kGroups = Lanes::kPhaseGroups / 2 > 0 ? Lanes::kPhaseGroups / 2 : 1;
  RunPasses<PairPass, Lanes, kGroups>(job);
}

// One pass over strands of Groups groups each, each sample vector loaded once for all the groups
// of its strand that read it (see SharedPhaseJob): the two streams of a pair, outputs
// firstOutput .. firstOutput + Groups * kWidth - 1 of each (fewer in the last group of the
// job), or the consecutive parts of one stream's pass. Group g runs its taps kWidth * factor
// steps after group g - 1: at step t it takes tap t - g * kWidth * factor, which lies in the
// same phase as tap t, kWidth rows on, so that every group of a strand alive at a step reads the
// one vector at row offset t / factor. The groups alive change only where one starts or ends,
// so the steps go in segments, each run by code made for its range of groups. A strand's
// vector holds the rows of its lowest group alive, so only where that group reaches past the
// job's last output are its loads masked to that group's lanes.
template <class Lanes, int Groups, int kStrands = 2>
class SharedStrandsPass {
 public:
  static void Run(const SharedPhasePairJob& pair, int32_t firstOutput) {
    const PhaseJob& job = pair.first.phases;
    const int32_t ends[2] = {job.count, job.count};
    double* const dst[2] = {job.dst, pair.secondDst};
    const SharedStrandsPass pass(pair.first, firstOutput, pair.secondPhases - job.phases, ends,
                                 dst);
    if (job.count - firstOutput >= Groups * kWidth) {
      pass.template Accumulate<false>();
    } else {
      pass.template Accumulate<true>();
    }
  }

  // Outputs firstOutput .. firstOutput + kStrands * Groups * kWidth - 1 of one stream, as many
  // as the job holds; with kWhole, all of them.
  template <bool kWhole>
  static void Run(const SharedPhaseJob& job, int32_t firstOutput) {
    constexpr int32_t kStrandRows = kWidth * Groups;
    const int32_t ends[2] = {job.phases.count, job.phases.count - kStrandRows};
    double* const dst[2] = {job.phases.dst, job.phases.dst + kStrandRows};
    SharedStrandsPass(job, firstOutput, kStrandRows, ends, dst).template Accumulate<!kWhole>();
  }

 private:
  using Vector = typename Lanes::Vector;
  using Mask = typename Lanes::Mask;
  static constexpr int kWidth = Lanes::kWidth;

  // Where the segments stand at step t, carried from one to the next.
  struct Step {
    const double* row;        // phase 0 of the first strand's row offset t / factor
    const double* samples;    // phase t % factor of it; the second strand's lie secondDelta_ on
    int32_t phase;            // factor - t % factor: the steps left in the row offset
    const double* tapColumn;  // taps + t / (kWidth * factor)
    const double* tap;        // group 0's tap: tapColumn + (t % (kWidth * factor)) * tapStride
    int32_t tapRow;           // kWidth - (t / factor) % kWidth: the row offsets left in the column
  };

  SharedStrandsPass(const SharedPhaseJob& job, int32_t firstOutput, int64_t secondDelta,
                    const int32_t (&ends)[2], double* const (&dst)[2])
      : job_(job.phases),
        tapStride_(job.tapStride),
        firstOutput_(firstOutput),
        ends_{ends[0], ends[1]},
        dst_{dst[0], dst[1]},
        secondDelta_(secondDelta) {}

  // Lanes of group g of strand s that hold outputs.
  int32_t LanesOf(int s, int32_t g) const {
    const int32_t lanes = ends_[s] - firstOutput_ - g * kWidth;
    return lanes < 0 ? 0 : (lanes > kWidth ? kWidth : lanes);
  }

  template <bool kPartial>
  void Accumulate() const {
    Vector acc[kStrands][Groups];
    for (int s = 0; s < kStrands; ++s) {
      for (int g = 0; g < Groups; ++g)
        acc[s][g] = Lanes::Zero();
    }
    const double* first = job_.phases + firstOutput_;
    Step step{first, first, job_.factor, job_.taps, job_.taps, kWidth};
    const int32_t lag = kWidth * job_.factor;
    // Groups lo .. hi are alive from step t on: lo has taken its last tap at lo * lag + tapCount,
    // hi + 1 starts at (hi + 1) * lag. Windows shorter than lag leave steps nobody takes.
    int32_t lo = 0;
    int32_t hi = 0;
    int32_t t = 0;
    while (lo < Groups) {
      const int32_t ends = lo * lag + job_.tapCount;
      const int32_t starts = hi + 1 < Groups ? (hi + 1) * lag : ends;
      const int32_t stop = starts < ends ? starts : ends;
      if (lo <= hi) {
        bool masked = false;
        if constexpr (kPartial) {
          for (int s = 0; s < kStrands; ++s)
            masked = masked || LanesOf(s, lo) < kWidth;
        }
        Dispatch<0, Groups - 1, 0, Groups - 1>(lo, hi, masked, acc, step, stop - t);
      } else {
        Skip(step, stop - t);
      }
      t = stop;
      if (stop == ends) ++lo;
      if (stop == starts && hi + 1 < Groups) ++hi;
    }
    for (int s = 0; s < kStrands; ++s)
      StoreGroups<Lanes, Groups>(acc[s], firstOutput_, ends_[s], dst_[s]);
  }

  // Runs Segment<lo, hi> with lo and hi found by halving their ranges.
  template <int LoMin, int LoMax, int HiMin, int HiMax>
  __attribute__((always_inline)) void Dispatch(int32_t lo, int32_t hi, bool masked,
                                               Vector (&acc)[kStrands][Groups], Step& step,
                                               int32_t steps) const {
    if constexpr (LoMin < LoMax) {
      constexpr int kMid = (LoMin + LoMax) / 2;
      if (lo <= kMid) {
        Dispatch<LoMin, kMid, HiMin, HiMax>(lo, hi, masked, acc, step, steps);
      } else {
        Dispatch<kMid + 1, LoMax, HiMin, HiMax>(lo, hi, masked, acc, step, steps);
      }
    } else if constexpr (HiMin < HiMax) {
      constexpr int kMid = (HiMin + HiMax) / 2;
      if (hi <= kMid) {
        Dispatch<LoMin, LoMax, HiMin, kMid>(lo, hi, masked, acc, step, steps);
      } else {
        Dispatch<LoMin, LoMax, kMid + 1, HiMax>(lo, hi, masked, acc, step, steps);
      }
    } else if constexpr (LoMin <= HiMin) {
      if constexpr (kSegmentsApart) {
        if (masked) {
          SegmentApart<LoMin, HiMin, true>(acc, step, steps);
        } else {
          SegmentApart<LoMin, HiMin, false>(acc, step, steps);
        }
      } else if (masked) {
        Segment<LoMin, HiMin, true>(acc, step, steps);
      } else {
        Segment<LoMin, HiMin, false>(acc, step, steps);
      }
    }
  }

  // Segment in a function of its own at AVX2, and in the 32-bit build with its eight vector
  // registers: inlined there beside the other segments, GCC kept the accumulators in memory,
  // storing them every step (AVX2 at 1024 taps, 1.4x the time). Elsewhere inlined, which saves
  // the call (AVX-512 at 256 taps and factor 2, SSE2 at 64 taps: 0.9x the time).
  static constexpr bool kSegmentsApart = Lanes::kWidth == 4 || sizeof(void*) == 4;

  // Segment with its accumulators and its place in locals, so that they stay in registers.
  template <int Lo, int Hi, bool kMasked>
  __attribute__((noinline)) void SegmentApart(Vector (&acc)[kStrands][Groups], Step& step,
                                              int32_t steps) const {
    Vector local[kStrands][Groups];
    for (int s = 0; s < kStrands; ++s) {
      for (int g = Lo; g <= Hi; ++g)
        local[s][g] = acc[s][g];
    }
    Step at = step;
    Segment<Lo, Hi, kMasked>(local, at, steps);
    step = at;
    for (int s = 0; s < kStrands; ++s) {
      for (int g = Lo; g <= Hi; ++g)
        acc[s][g] = local[s][g];
    }
  }

  // `steps` steps of groups Lo .. Hi of every strand.
  template <int Lo, int Hi, bool kMasked>
  __attribute__((always_inline)) void Segment(Vector (&acc)[kStrands][Groups], Step& step,
                                              int32_t steps) const {
    Mask mask[kStrands];
    if constexpr (kMasked) {
      for (int s = 0; s < kStrands; ++s)
        mask[s] = Lanes::FirstLanes(LanesOf(s, Lo));
    }
    for (int32_t n = 0; n < steps; ++n) {
      Vector sample[kStrands];
      for (int s = 0; s < kStrands; ++s) {
        const double* at = step.samples + s * secondDelta_;
        sample[s] = kMasked ? Lanes::LoadFirst(at, mask[s]) : Lanes::Load(at);
        InRegister(sample[s]);
      }
      for (int g = Lo; g <= Hi; ++g) {
        const Vector tap = Lanes::Broadcast(step.tap - g);
        for (int s = 0; s < kStrands; ++s)
          acc[s][g] = Lanes::Add(acc[s][g], Lanes::Mul(tap, sample[s]));
      }
      Advance(step);
    }
  }

  void Skip(Step& step, int32_t steps) const {
    for (int32_t n = 0; n < steps; ++n)
      Advance(step);
  }

  // One step on: the next phase, or the next row offset's first where the phases end.
  __attribute__((always_inline)) void Advance(Step& step) const {
    step.samples += job_.phaseStride;
    step.tap += tapStride_;
    step.phase -= 1;
    if (step.phase > 0) return;
    step.phase = job_.factor;
    step.row += 1;
    step.samples = step.row;
    step.tapRow -= 1;
    if (step.tapRow > 0) return;
    step.tapRow = kWidth;
    step.tapColumn += 1;
    step.tap = step.tapColumn;
  }

  // Left to itself the compiler folds the load into every multiply that uses it, loading the
  // vector once per group again; this makes it load the vector into a register once.
  __attribute__((always_inline)) static void InRegister(Vector& v) { asm("" : "+v"(v)); }

  const PhaseJob& job_;
  int32_t tapStride_;    // distance between rows of the arranged taps
  int32_t firstOutput_;  // the pass's first output in the job
  int32_t ends_[2];      // the outputs of each strand's dst_ that the job holds
  double* dst_[2];       // each strand's outputs, from the job's first
  int64_t secondDelta_;  // where the second strand's samples lie from the first's
};

// Groups a strand of the shared kernel holds: with AVX-512's thirty-two registers in the 64-bit
// build, eight (both strands' sixteen accumulators, their samples and a tap; half as many passes
// of twice the groups, so that the steps where a strand's one group is alive, at a pass's ends,
// weigh half as much: 1024 taps at factor 4 in blocks of 1024 0.90x the time of four, factor 2
// 0.98x, 256 taps 0.94x to 0.95x, on Zen 5); elsewhere half of the plain history's.
template <class Lanes>
constexpr int kSharedStrandGroups = Lanes::kWidth == 8 && sizeof(void*) == 8
                                        ? 8
                                        : (Lanes::kPhaseGroups / 2 > 0 ? Lanes::kPhaseGroups / 2
                                                                       : 1);

// A pass of Groups groups of one stream's shared job: two strands of half of them, rounded up
// (whole strands where the job fills them), or one group alone in one strand.
template <class Lanes, int Groups>
struct SharedStreamPass {
  static void Run(const SharedPhaseJob& job, int32_t firstOutput) {
    constexpr int kStrandGroups = (Groups + 1) / 2;
    if constexpr (Groups == 1) {
      SharedStrandsPass<Lanes, 1, 1>::template Run<false>(job, firstOutput);
    } else if (job.phases.count - firstOutput >= 2 * kStrandGroups * Lanes::kWidth) {
      SharedStrandsPass<Lanes, kStrandGroups>::template Run<true>(job, firstOutput);
    } else {
      SharedStrandsPass<Lanes, kStrandGroups>::template Run<false>(job, firstOutput);
    }
  }
};

// Passes of two strands of kSharedStrandGroups groups each.
template <class Lanes>
void DecimateFromHistoryShared(const SharedPhaseJob& job) {
  RunPasses<SharedStreamPass, Lanes, 2 * kSharedStrandGroups<Lanes>>(job);
}

// A pair's pass: its streams the two strands.
template <class Lanes, int Groups>
using SharedPairPass = SharedStrandsPass<Lanes, Groups, 2>;

// Each stream a strand of kSharedStrandGroups groups.
template <class Lanes>
void DecimateFromHistorySharedPair(const SharedPhasePairJob& job) {
  RunPasses<SharedPairPass, Lanes, kSharedStrandGroups<Lanes>>(job);
}

template <class Lanes>
void AdvanceRunningSums(const RunningJob& job) {
  RunPasses<RunningPass, Lanes, Lanes::kPhaseGroups>(job);
}

// Groups a linear pass: beside its addition, each group's column costs shuffles, two to three
// a tap at AVX2 and AVX-512, where more than two groups wait on the shuffles rather than on the
// adder; SSE2's one a tap leaves room for four, where the registers hold them (measured on
// Zen 5: 1.05x to 1.2x two groups at SSE2, 0.75x to 1.0x at the wider widths).
template <class Lanes>
constexpr int kLinearGroups = Lanes::kWidth == 2 && sizeof(void*) == 8 ? 4 : 2;

template <class Lanes>
void DecimateFromSamples(const LinearJob& job) {
  RunPasses<LinearPass, Lanes, kLinearGroups<Lanes>>(job);
}

// Half the groups of a pass for each stream, which keeps as many accumulators as one stream's.
template <class Lanes>
void DecimateFromSamplesPair(const LinearPairJob& job) {
  RunPasses<LinearPairPass, Lanes, kLinearGroups<Lanes> / 2>(job);
}

// Splits a stretch of samples into the polyphase history (see PolyphaseSplitJob). Stretches of
// factor samples from src[0] on, each the rest of one row and the start of the next when
// src[0] is not a row's first sample, go kWidth at a time: read as the rows of a matrix and
// stored as its columns, column c to phase (firstPhase + c) % factor. A run therefore goes
// side by side from its first sample whatever its phase, as a plug-in's runs of some
// multiple of the factor do; the samples after the last whole stretch go one by one. Where
// fewer phases are kept than the factor, only stretches that are whole rows go side by side.
template <class Lanes>
class PolyphaseSplitting {
 public:
  explicit PolyphaseSplitting(const PolyphaseSplitJob& job) : job_(job) {}

  void Run() {
    const int64_t factor = job_.factor;
    const int64_t count = job_.count;
    double* row = job_.row;
    int32_t at = 0;
    int32_t phase = job_.firstPhase;
    if (phase > 0 && job_.phaseCount < factor) {
      // Up to the first row start.
      const int64_t rest = factor - phase;
      at = static_cast<int32_t>(rest < count ? rest : count);
      OneByOne(0, at, phase, row);
      row = row + 1;
      phase = 0;
    }
    if (phase == 0) {
      Stretches<false>(at, 0, row);
    } else {
      Stretches<true>(at, phase, row);
    }
  }

 private:
  // From src[at], in `phase` of `row`, to the end; kShifted when phase > 0, so that runs from
  // a row start keep the plainer code.
  template <bool kShifted>
  void Stretches(int32_t at, int32_t phase, double* row) {
    const int64_t factor = job_.factor;
    const int64_t count = job_.count;
    for (int c = 0; kShifted && c < kWidth; ++c) {
      const int64_t p = phase + c;
      columnAt_[c] = p < factor ? p * job_.phaseStride : (p - factor) * job_.phaseStride + 1;
    }
    // A pass reads kWidth stretches: the last one up to its `Span()`-th sample.
    const int64_t span = Span();
    for (; at + (kWidth - 1) * factor + span <= count; at += kWidth * job_.factor) {
      SideBySide<kShifted>(at, phase, row);
      row = row + kWidth;
    }
    // The whole stretches left, fewer than kWidth, side by side in the first lanes when they
    // fill at least half of them.
    const int64_t rows = count - at - span >= 0 ? (count - at - span) / factor + 1 : 0;
    if (factor > 2 && 2 * rows >= kWidth) {
      Columns<true, kShifted>(at, phase, row, static_cast<int32_t>(rows));
      at += static_cast<int32_t>(rows * factor);
      row = row + rows;
    }
    OneByOne(at, job_.count, phase, row);
  }

  using Vector = typename Lanes::Vector;
  static constexpr int kWidth = Lanes::kWidth;

  // The samples of a stretch that the columns read: the kept phases, in whole vectors.
  int64_t Span() const {
    if (job_.factor == 2 && job_.phaseCount == 2) return 2;
    return (job_.phaseCount + kWidth - 1) / kWidth * kWidth;
  }

  // src[first .. end-1], each to its phase and row; src[first] is in `phase` of `row`. Row by
  // row, skipping the phases not kept.
  void OneByOne(int32_t first, int32_t end, int32_t phase, double* row) {
    const int32_t factor = job_.factor;
    const int32_t phaseCount = job_.phaseCount;
    const int64_t stride = job_.phaseStride;
    const double* src = job_.src;
    for (int32_t i = first; i < end; row = row + 1, phase = 0) {
      // This row's samples from `phase` on, and the kept ones among them.
      const int32_t inRow = end - i < factor - phase ? end - i : factor - phase;
      const int32_t kept = phaseCount - phase < inRow ? phaseCount - phase : inRow;
      for (int32_t k = 0; k < kept; ++k)
        row[(phase + k) * stride] = src[i + k];
      i += inRow;
    }
  }

  // The kWidth whole stretches whose first sample is src[at], in `phase` of `out`'s row.
  template <bool kShifted>
  void SideBySide(int32_t at, int32_t phase, double* out) {
    const double* row = job_.src + at;
    if (job_.factor == 1) {
      Lanes::Store(out, Lanes::Load(row));
      return;
    }
    if (job_.factor == 2 && job_.phaseCount == 2) {
      Vector column[2];
      Lanes::Deinterleave(row, column);
      // With phase 1 the second column starts the next row.
      Lanes::Store(out + phase * job_.phaseStride, column[0]);
      Lanes::Store(out + (1 - phase) * job_.phaseStride + phase, column[1]);
      return;
    }
    Columns<false, kShifted>(at, phase, out, kWidth);
  }

  // `count` whole stretches (1..kWidth) whose first sample is src[at], in `phase` of `out`'s
  // row, stored as columns; with fewer than kWidth the lanes past them repeat the last
  // stretch and are not stored.
  template <bool kPartial, bool kShifted>
  void Columns(int32_t at, int32_t phase, double* out, int32_t count) {
    const double* row = job_.src + at;
    const double* rows[kWidth];
    for (int l = 0; l < kWidth; ++l)
      rows[l] = row + static_cast<int64_t>(l < count ? l : count - 1) * job_.factor;
    const typename Lanes::Mask mask = kPartial ? Lanes::FirstLanes(count) : typename Lanes::Mask();
    // In locals: the vector stores may alias anything, the job's fields included.
    const int32_t factor = job_.factor;
    const int32_t phaseCount = job_.phaseCount;
    const int64_t stride = job_.phaseStride;
    Vector columns[kWidth];
    if constexpr (!kShifted) {
      for (int32_t r = 0; r < phaseCount; r += kWidth) {
        Lanes::LoadColumns(rows, r, columns);
        for (int c = 0; c < kWidth && r + c < phaseCount; ++c, out += stride)
          Store<kPartial>(out, columns[c], mask);
      }
      return;
    }
    if (phaseCount <= kWidth) {
      // One vector of columns, each to the place worked out once for the run.
      Lanes::LoadColumns(rows, 0, columns);
      for (int c = 0; c < kWidth && c < phaseCount; ++c)
        Store<kPartial>(out + columnAt_[c], columns[c], mask);
      return;
    }
    // Column c goes to phase p = (phase + c) % factor, a row further on once p wraps.
    int32_t p = phase;
    double* column = out + p * stride;
    for (int32_t r = 0; r < phaseCount; r += kWidth) {
      Lanes::LoadColumns(rows, r, columns);
      for (int c = 0; c < kWidth && r + c < phaseCount; ++c) {
        Store<kPartial>(column, columns[c], mask);
        p = p + 1;
        column = column + stride;
        if (p == factor) {
          p = 0;
          column = out + 1;
        }
      }
    }
  }

  template <bool kPartial>
  static void Store(double* out, Vector v, typename Lanes::Mask mask) {
    if (kPartial) {
      Lanes::StoreFirst(out, v, mask);
    } else {
      Lanes::Store(out, v);
    }
  }

  const PolyphaseSplitJob& job_;
  // Where column c of a pass goes from phase 0 of its first stretch's row, for a pass of one
  // vector of columns.
  int64_t columnAt_[kWidth];
};

template <class Lanes>
void SplitIntoPhases(const PolyphaseSplitJob& job) {
  PolyphaseSplitting<Lanes>(job).Run();
}

#endif  // VANTRELL_DSP_FIR_DECIMATOR_LANES_H_
