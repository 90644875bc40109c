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
//   kWidth                        lanes per vector
//   kGroups                       vectors accumulated side by side, to hide the adder's latency
//   kPhaseGroups                  the same when reading from the phases, where a pass keeps no
//                                 row addresses in registers
//   Zero()                        +0.0 in every lane
//   Add(a, b), Mul(a, b)          one rounding per lane
//   Broadcast(p)                  *p in every lane
//   BroadcastTaps(p, out)         out[c] holds p[c] in every lane, c < kWidth
//   Load(p)                       lane l is p[l]
//   LoadColumns(rows, i, out)     lane l of out[c] is rows[l][i + c], c < kWidth
//   LoadColumn(rows, i)           lane l is rows[l][i]
//   Deinterleave(p, out)          lane l of out[0] is p[2l], of out[1] p[2l + 1]
//   Store(out, v)                 lane l to out[l]

#include <cstdint>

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

// One pass over outputs firstOutput .. firstOutput + Groups * kWidth - 1, read straight from
// their windows. Lanes past the last output repeat it, so that every load stays inside a
// window, and are not stored.
template <class Lanes, int Groups>
struct WindowPass {
  static void Run(const WindowJob& job, int32_t firstOutput) {
    using Vector = typename Lanes::Vector;
    constexpr int kWidth = Lanes::kWidth;
    const double* rows[Groups][kWidth];
    for (int g = 0; g < Groups; ++g) {
      for (int l = 0; l < kWidth; ++l) {
        const int32_t output = firstOutput + g * kWidth + l;
        rows[g][l] = WindowOf(job, output < job.count ? output : job.count - 1);
      }
    }
    Vector acc[Groups];
    for (int g = 0; g < Groups; ++g)
      acc[g] = Lanes::Zero();
    const double* taps = job.taps;
    int32_t i = 0;
    for (; i + kWidth <= job.tapCount; i += kWidth) {
      Vector tap[kWidth];
      Lanes::BroadcastTaps(taps + i, tap);
      for (int g = 0; g < Groups; ++g) {
        Vector sample[kWidth];
        Lanes::LoadColumns(rows[g], i, sample);
        for (int c = 0; c < kWidth; ++c)
          acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap[c], sample[c]));
      }
    }
    for (; i < job.tapCount; ++i) {
      const Vector tap = Lanes::Broadcast(taps + i);
      for (int g = 0; g < Groups; ++g)
        acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap, Lanes::LoadColumn(rows[g], i)));
    }
    StoreGroups<Lanes, Groups>(acc, firstOutput, job.count, job.dst);
  }

  // Where output k's window starts; also asked for k past the last output by the dealing.
  static const double* WindowOf(const WindowJob& job, int32_t output) {
    const int64_t index = job.firstIndex + static_cast<int64_t>(output) * job.factor;
    const int32_t reach = job.tapCount - 1;
    return index < reach ? job.head + index : job.src + (index - reach);
  }
};

// One pass over outputs firstOutput .. firstOutput + Groups * kWidth - 1, read from the phases.
// Lanes past the last output read the phases' padding and are not stored.
template <class Lanes, int Groups>
struct PhasePass {
  static void Run(const PhaseJob& job, int32_t firstOutput) {
    using Vector = typename Lanes::Vector;
    constexpr int kWidth = Lanes::kWidth;
    Vector acc[Groups];
    for (int g = 0; g < Groups; ++g)
      acc[g] = Lanes::Zero();
    // Tap i reads phase i % factor at offset i / factor: step through the phases, then one
    // sample on in phase 0.
    const double* phaseZero = job.phases + firstOutput;
    const double* samples = phaseZero;
    int32_t phase = 0;
    for (int32_t i = 0; i < job.tapCount; ++i) {
      const Vector tap = Lanes::Broadcast(job.taps + i);
      for (int g = 0; g < Groups; ++g)
        acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap, Lanes::Load(samples + g * kWidth)));
      phase = phase + 1;
      samples = samples + job.phaseStride;
      if (phase == job.factor) {
        phase = 0;
        phaseZero = phaseZero + 1;
        samples = phaseZero;
      }
    }
    StoreGroups<Lanes, Groups>(acc, firstOutput, job.count, job.dst);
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

// All of the job's outputs, Groups vectors at a time, the last pass with as many as are left.
template <template <class, int> class Pass, class Lanes, int Groups, class Job>
void RunPasses(const Job& job) {
  constexpr int32_t kPerPass = Lanes::kWidth * Groups;
  int32_t output = 0;
  for (; job.count - output >= kPerPass; output += kPerPass)
    Pass<Lanes, Groups>::Run(job, output);
  const int32_t left = job.count - output;
  if (left > 0) {
    RunLastPass<Pass, Lanes, Groups>(job, output, (left + Lanes::kWidth - 1) / Lanes::kWidth);
  }
}

template <class Lanes>
void DecimateFromWindows(const WindowJob& job) {
  RunPasses<WindowPass, Lanes, Lanes::kGroups>(job);
}

// Deals the samples of the job's windows out by phase (see PhaseJob): phase r holds window
// samples r, r + factor, ... counted from the start of output 0's window, then zeros for its
// padding. Row m is the factor samples of output m's window that go to column m of the phases;
// the last row fills only the phases that are one sample longer than the others. Rows are dealt
// kWidth at a time, read as the rows of a matrix and stored as its columns, wherever their
// loads stay inside one array; one by one across the seam of history and block and at the end.
template <class Lanes>
class PhaseDealing {
 public:
  PhaseDealing(const WindowJob& job, double* phases, int32_t stride)
      : job_(job),
        phases_(phases),
        stride_(stride),
        rows_(job.count + (job.tapCount - 1) / job.factor),
        longPhases_((job.tapCount - 1) % job.factor + 1),
        lastInput_(job.firstIndex + static_cast<int64_t>(job.count - 1) * job.factor) {}

  void Run() {
    const int32_t reach = job_.tapCount - 1;
    // Rows whose window starts before the block, and so in job.head, which holds the block's
    // inputs only up to reach - 1.
    const int32_t headRows =
        job_.firstIndex < reach ? (reach - job_.firstIndex + job_.factor - 1) / job_.factor : 0;
    const int64_t headEnd = reach - 1 < lastInput_ ? reach - 1 : lastInput_;
    int32_t m = SideBySide(0, ReadableEnd(headRows, headEnd));
    OneByOne(m, headRows);
    m = SideBySide(headRows, ReadableEnd(rows_, lastInput_));
    OneByOne(m, rows_);
    Pad();
  }

 private:
  using Vector = typename Lanes::Vector;
  static constexpr int kWidth = Lanes::kWidth;

  // The end of the rows before `end` that can be read side by side without reading an input
  // past `lastReadable`.
  int32_t ReadableEnd(int32_t end, int64_t lastReadable) const {
    // A row is read in whole vectors; row m starts at input firstIndex + m * factor - reach.
    const int32_t span = (job_.factor + kWidth - 1) / kWidth * kWidth;
    const int64_t room = lastReadable - span + 1 + (job_.tapCount - 1) - job_.firstIndex;
    if (room < 0) return 0;
    const int64_t readable = room / job_.factor + 1;
    return readable < end ? static_cast<int32_t>(readable) : end;
  }

  // Rows first .. end - 1 of one array, kWidth at a time; returns the row it stopped at.
  int32_t SideBySide(int32_t first, int32_t end) {
    const int64_t factor = job_.factor;
    const double* row = WindowPass<Lanes, 1>::WindowOf(job_, first);
    int32_t m = first;
    for (; m + kWidth <= end; m += kWidth, row += kWidth * factor) {
      if (factor == 2) {
        Vector column[2];
        Lanes::Deinterleave(row, column);
        Lanes::Store(phases_ + m, column[0]);
        Lanes::Store(phases_ + stride_ + m, column[1]);
        continue;
      }
      const double* rows[kWidth];
      for (int l = 0; l < kWidth; ++l)
        rows[l] = row + l * factor;
      double* out = phases_ + m;
      Vector column[kWidth];
      for (int32_t r = 0; r < factor; r += kWidth) {
        Lanes::LoadColumns(rows, r, column);
        for (int c = 0; c < kWidth && r + c < factor; ++c, out += stride_)
          Lanes::Store(out, column[c]);
      }
    }
    return m;
  }

  void OneByOne(int32_t first, int32_t end) {
    for (int32_t m = first; m < end; ++m) {
      const double* row = WindowPass<Lanes, 1>::WindowOf(job_, m);
      const int32_t phasesHere = m < rows_ - 1 ? job_.factor : longPhases_;
      for (int32_t r = 0; r < phasesHere; ++r)
        phases_[static_cast<int64_t>(r) * stride_ + m] = row[r];
    }
  }

  void Pad() {
    for (int32_t r = 0; r < job_.factor; ++r) {
      double* padding = phases_ + static_cast<int64_t>(r) * stride_ + rows_;
      if (r >= longPhases_) padding = padding - 1;
      for (int32_t pad = 0; pad < kPhasePadding; ++pad)
        padding[pad] = 0.0;
    }
  }

  const WindowJob& job_;
  double* phases_;      // [size: factor * stride_]
  int32_t stride_;      // distance between the starts of two phases
  int32_t rows_;        // count + (tapCount - 1) / factor
  int32_t longPhases_;  // the phases the last row fills: (tapCount - 1) % factor + 1
  int64_t lastInput_;   // the block input of the last output; no row is read past it
};

template <class Lanes>
void DecimateFromPhases(const WindowJob& windows, double* phases, int32_t stride) {
  PhaseDealing<Lanes>(windows, phases, stride).Run();
  const PhaseJob job{windows.taps,   windows.tapCount, phases,     stride,
                     windows.factor, windows.count,    windows.dst};
  RunPasses<PhasePass, Lanes, Lanes::kPhaseGroups>(job);
}

#endif  // VANTRELL_DSP_FIR_DECIMATOR_LANES_H_
