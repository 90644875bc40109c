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
//   Zero()                        +0.0 in every lane
//   Add(a, b), Mul(a, b)          one rounding per lane
//   Broadcast(p)                  *p in every lane
//   BroadcastTaps(p, out)         out[c] holds p[c] in every lane, c < kWidth
//   Load(p)                       lane l is p[l]
//   LoadColumns(rows, i, out)     lane l of out[c] is rows[l][i + c], c < kWidth
//   LoadColumn(rows, i)           lane l is rows[l][i]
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

// One pass over outputs firstOutput .. firstOutput + Groups * kWidth - 1, all of them real,
// whose windows lie in one array (job.src == job.head + tapCount - 1): the windows of a pass
// are then `factor` apart, and only one address is kept for all of them.
template <class Lanes, int Groups>
struct StridedPass {
  static void Run(const WindowJob& job, int32_t firstOutput) {
    using Vector = typename Lanes::Vector;
    constexpr int kWidth = Lanes::kWidth;
    const int64_t factor = job.factor;
    const double* first = job.head + job.firstIndex + firstOutput * factor;
    Vector acc[Groups];
    for (int g = 0; g < Groups; ++g)
      acc[g] = Lanes::Zero();
    const double* taps = job.taps;
    int32_t i = 0;
    for (; i + kWidth <= job.tapCount; i += kWidth) {
      Vector tap[kWidth];
      Lanes::BroadcastTaps(taps + i, tap);
      for (int g = 0; g < Groups; ++g) {
        const double* rows[kWidth];
        for (int l = 0; l < kWidth; ++l)
          rows[l] = first + (g * kWidth + l) * factor;
        Vector sample[kWidth];
        Lanes::LoadColumns(rows, i, sample);
        for (int c = 0; c < kWidth; ++c)
          acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap[c], sample[c]));
      }
    }
    for (; i < job.tapCount; ++i) {
      const Vector tap = Lanes::Broadcast(taps + i);
      for (int g = 0; g < Groups; ++g) {
        const double* rows[kWidth];
        for (int l = 0; l < kWidth; ++l)
          rows[l] = first + (g * kWidth + l) * factor;
        acc[g] = Lanes::Add(acc[g], Lanes::Mul(tap, Lanes::LoadColumn(rows, i)));
      }
    }
    StoreGroups<Lanes, Groups>(acc, firstOutput, job.count, job.dst);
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

// All of the job's outputs, kGroups vectors at a time: FullPass while every lane has an output,
// LastPass for the rest.
template <template <class, int> class FullPass, template <class, int> class LastPass, class Lanes,
          class Job>
void RunPasses(const Job& job) {
  constexpr int32_t kPerPass = Lanes::kWidth * Lanes::kGroups;
  int32_t output = 0;
  for (; job.count - output >= kPerPass; output += kPerPass)
    FullPass<Lanes, Lanes::kGroups>::Run(job, output);
  const int32_t left = job.count - output;
  if (left > 0) {
    RunLastPass<LastPass, Lanes, Lanes::kGroups>(job, output,
                                                 (left + Lanes::kWidth - 1) / Lanes::kWidth);
  }
}

template <class Lanes>
void DecimateFromWindows(const WindowJob& job) {
  RunPasses<WindowPass, WindowPass, Lanes>(job);
}

template <class Lanes>
void DecimateFromWindow(const WindowJob& job) {
  RunPasses<StridedPass, WindowPass, Lanes>(job);
}

// Deals the samples of the job's windows out by phase (see PhaseJob): phase r holds window
// samples r, r + factor, ... counted from the start of output 0's window, then zeros for its
// padding. The windows of kWidth consecutive outputs are read as rows, kWidth samples at a time,
// and stored as columns, one per phase; columns past the last phase read samples of the next
// window and are not stored. Near the end of the block, where a row would read past the last
// output's input, the samples are dealt one by one.
template <class Lanes>
void DealOutPhases(const WindowJob& job, double* phases, int32_t stride) {
  using Vector = typename Lanes::Vector;
  constexpr int kWidth = Lanes::kWidth;
  const int32_t factor = job.factor;
  const int32_t reach = job.tapCount - 1;
  // Sample t of output k's window is block input firstIndex + k * factor - reach + t; none is
  // read past the last output's input.
  const int64_t lastInput = job.firstIndex + static_cast<int64_t>(job.count - 1) * factor;
  // Rows m .. m + kWidth - 1 read up to sample factor + kWidth - 2 of the last row's window.
  const int64_t room = lastInput + reach - job.firstIndex - (factor + kWidth - 2);
  const int64_t rowsInside = room < 0 ? 0 : room / factor + 1;
  // Every phase holds at least count + reach / factor - 1 samples.
  const int64_t shortest = job.count + reach / factor - 1;
  const int64_t vectorEnd = rowsInside < shortest ? rowsInside : shortest;

  int32_t m = 0;
  for (; m + kWidth <= vectorEnd; m += kWidth) {
    const double* rows[kWidth];
    for (int l = 0; l < kWidth; ++l)
      rows[l] = WindowPass<Lanes, 1>::WindowOf(job, m + l);
    double* out = phases + m;
    int32_t r = 0;
    Vector column[kWidth];
    for (; r + kWidth <= factor; r += kWidth) {
      Lanes::LoadColumns(rows, r, column);
      for (int c = 0; c < kWidth; ++c, out += stride)
        Lanes::Store(out, column[c]);
    }
    if (r < factor) {
      Lanes::LoadColumns(rows, r, column);
      for (int c = 0; r + c < factor; ++c, out += stride)
        Lanes::Store(out, column[c]);
    }
  }
  // Phases 0 .. longPhases - 1 hold count + extra samples, the others one fewer.
  const int32_t extra = reach / factor;
  const int32_t longPhases = reach % factor + 1;
  for (int32_t k = m; k < job.count + extra; ++k) {
    const double* row = WindowPass<Lanes, 1>::WindowOf(job, k);
    const int32_t phasesHere = k < job.count + extra - 1 ? factor : longPhases;
    for (int32_t r = 0; r < phasesHere; ++r)
      phases[static_cast<int64_t>(r) * stride + k] = row[r];
  }
  for (int32_t r = 0; r < factor; ++r) {
    double* padding = phases + static_cast<int64_t>(r) * stride + job.count + extra;
    if (r >= longPhases) padding = padding - 1;
    for (int32_t pad = 0; pad < kPhasePadding; ++pad)
      padding[pad] = 0.0;
  }
}

template <class Lanes>
void DecimateFromPhases(const WindowJob& windows, double* phases, int32_t stride) {
  DealOutPhases<Lanes>(windows, phases, stride);
  const PhaseJob job{windows.taps,   windows.tapCount, phases,     stride,
                     windows.factor, windows.count,    windows.dst};
  RunPasses<PhasePass, PhasePass, Lanes>(job);
}

#endif  // VANTRELL_DSP_FIR_DECIMATOR_LANES_H_
