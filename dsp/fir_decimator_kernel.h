#ifndef VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_
#define VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_

// Inside the block decimator: the kept outputs of one block as its vector kernels see them. The
// kernels of each instruction set live in a source file of their own, compiled for it.

#include <cstdint>

// The outputs read straight from the samples. Output k belongs to input index
// j = firstIndex + k * factor of the block. Its window, the tapCount samples that end with input
// j, oldest first, starts at head + j while it still reaches back before the block
// (j < tapCount - 1), and at src + j - (tapCount - 1) after that.
struct WindowJob {
  const double* taps;  // [size: tapCount] reversed, as FirState keeps them
  int32_t tapCount;    // N >= 1
  const double* head;  // [size: 2N - 2] the last N - 1 samples before the block, then the block's
                       // first ones
  const double* src;   // the block
  int32_t firstIndex;  // j of output 0
  int32_t factor;      // distance in the block between consecutive outputs, > 0
  int32_t count;       // outputs to write, > 0
  double* dst;         // [size: count]
};

// The outputs read from the samples dealt out by phase, so that consecutive outputs lie next to
// each other: tap i of output k is phases[(i % factor) * phaseStride + k + i / factor].
struct PhaseJob {
  const double* taps;    // [size: tapCount] reversed, as FirState keeps them
  int32_t tapCount;      // N > factor
  const double* phases;  // [size: factor * phaseStride]; kWidth - 1 readable elements past the
                         // last output's samples of each phase
  int32_t phaseStride;   // distance between the starts of two phases
  int32_t factor;        // > 0
  int32_t count;         // outputs to write, > 0
  double* dst;           // [size: count]
};

// The kernels of one vector width.
struct DecimationKernels {
  void (*fromWindows)(const WindowJob& job);
  // Deals the windows' samples out by phase into `phases`, phaseStride apart, then reads them
  // from there. For factors up to tapCount / 3: the dealing then reads nothing past head.
  void (*fromPhases)(const WindowJob& job, double* phases, int32_t phaseStride);
};

// Two lanes of 128 bits; SSE2 is the baseline of both builds.
extern const DecimationKernels Sse2Kernels;
// Four lanes of 256 bits; use only where AVX2 is usable.
extern const DecimationKernels Avx2Kernels;

// Padding that a phase needs past its last output's samples: the widest vector's lanes - 1.
constexpr int32_t kPhasePadding = 3;

#endif  // VANTRELL_DSP_FIR_DECIMATOR_KERNEL_H_
