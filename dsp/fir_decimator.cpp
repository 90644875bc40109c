#include "dsp/fir_decimator.h"

#include <atomic>
#include <cstring>

#include "dsp/cpu_features.h"
#include "dsp/fir_decimator_kernel.h"

namespace {

// The width chosen by SelectFirDecimatorWidth, or Widest until then.
std::atomic<int32_t> selectedWidth{FirDecimatorWidthWidest};

FirDecimatorWidth DetectWidest() {
  const VectorSupport support = DetectVectorSupport();
  if (support.avx512) return FirDecimatorWidthAvx512;
  return support.avx2 ? FirDecimatorWidthAvx2 : FirDecimatorWidthSse2;
}

FirDecimatorWidth WidestAvailable() {
  static const FirDecimatorWidth widest = DetectWidest();
  return widest;
}

void CopySamples(double* to, const double* from, int32_t count) {
  std::memcpy(to, from, sizeof(double) * static_cast<size_t>(count));
}

void MoveSamples(double* to, const double* from, int32_t count) {
  std::memmove(to, from, sizeof(double) * static_cast<size_t>(count));
}

// Puts the last N - 1 samples before the block at delayLine[1 .. N-1], oldest first, and the
// block's first samples after them, so that every window reaching back before the block is
// contiguous. Returns where the window of input 0 starts (delayLine + 1).
const double* LineUpHistory(FirState* state, const double* src, int32_t srcLen) {
  const int32_t n = state->tapCount;
  double* line = state->delayLine;
  MoveSamples(line + 1, line + state->writeIndex + 1, n - 1);
  CopySamples(line + n, src, srcLen < n - 1 ? srcLen : n - 1);
  return line + 1;
}

// Leaves the delay line as srcLen pushes through FirFilterOne would: the last N samples in the
// window that starts at the new writeIndex, with both halves equal. Expects LineUpHistory's
// arrangement.
void AdvanceDelayLine(FirState* state, const double* src, int32_t srcLen) {
  const int32_t n = state->tapCount;
  double* line = state->delayLine;
  // The last N samples, oldest first: the block's, or for a block shorter than N, the lined-up
  // history's tail and the whole block, gathered in the lower half.
  const double* last = line;
  if (srcLen >= n) {
    last = src + (srcLen - n);
  } else {
    MoveSamples(line, line + srcLen, n);
  }
  // In 64 bits: writeIndex + srcLen may pass INT32_MAX.
  const int32_t p = static_cast<int32_t>((static_cast<int64_t>(state->writeIndex) + srcLen) % n);
  // The window starts at p and wraps: its first N - p samples at p .. N-1, the rest at
  // 0 .. p-1; built in the upper half, which `last` never lies in, then copied down.
  CopySamples(line + n + p, last, n - p);
  CopySamples(line + n, last + (n - p), p);
  CopySamples(line, line + n, n);
  state->writeIndex = p;
}

// Splitting the samples into their polyphase components lets each tap load consecutive outputs
// in one go instead of gathering them from several windows. Splitting one sample costs about as
// much as this many
// taps of one output save.
constexpr int64_t kTapsPerSplitSample = 3;

// Phases start on cache lines, so that filling them never splits a store.
constexpr int64_t kDoublesPerLine = 8;

// The doubles between the starts of two phases for `count` outputs, rounded up to whole lines.
int64_t PhaseStride(int32_t tapCount, int32_t factor, int32_t count) {
  const int64_t samples = static_cast<int64_t>(count) + (tapCount - 1) / factor;
  return (samples + kDoublesPerLine - 1) / kDoublesPerLine * kDoublesPerLine;
}

// The first cache line of the workspace; also gives back the doubles left from there.
double* FirstLine(double* workspace, int32_t* workspaceLen) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(workspace);
  const uintptr_t lineBytes = kDoublesPerLine * sizeof(double);
  const int32_t skipped =
      static_cast<int32_t>(((lineBytes - address % lineBytes) % lineBytes) / sizeof(double));
  *workspaceLen = *workspaceLen - skipped;
  return workspace + skipped;
}

void Decimate(const WindowJob& windows, double* workspace, int32_t workspaceLen) {
  const DecimationKernels& kernels = KernelsInUse();
  const int64_t stride = PhaseStride(windows.tapCount, windows.factor, windows.count);
  // The phases hold about count * factor + tapCount samples. Paying implies
  // factor <= tapCount / 3, which the workspace's size relies on.
  const int64_t tapsRead = static_cast<int64_t>(windows.count) * windows.tapCount;
  const int64_t samplesSplit =
      static_cast<int64_t>(windows.count) * windows.factor + windows.tapCount;
  const bool phasesPay = tapsRead >= kTapsPerSplitSample * samplesSplit;
  if (phasesPay && workspace != nullptr) workspace = FirstLine(workspace, &workspaceLen);
  if (!phasesPay || workspace == nullptr || stride * windows.factor > workspaceLen) {
    kernels.fromWindows(windows);
    return;
  }
  kernels.fromPhases(windows, workspace, static_cast<int32_t>(stride));
}

}  // namespace

int32_t FirDecimateBlock(const double* src, int32_t srcLen, double* dst, int32_t* dstLen,
                         int32_t factor, int32_t* phase, FirState* state, double* workspace,
                         int32_t workspaceLen) {
  if (src == nullptr || dst == nullptr || dstLen == nullptr || phase == nullptr ||
      state == nullptr) {
    return StatusNullPointer;
  }
  if (state->tag != FirStateTag) return StatusBadContext;
  if (srcLen <= 0) return StatusBadSize;
  if (factor <= 0) return StatusBadFactor;
  if (*phase < 0 || *phase >= factor) return StatusBadPhase;

  const int32_t first = *phase;
  const int32_t kept = first < srcLen ? (srcLen - 1 - first) / factor + 1 : 0;
  const double* head = LineUpHistory(state, src, srcLen);
  if (kept > 0) {
    const WindowJob windows{state->taps, state->tapCount, head, src, first, factor, kept, dst};
    Decimate(windows, workspace, workspaceLen);
  }
  AdvanceDelayLine(state, src, srcLen);
  *phase = static_cast<int32_t>(first + static_cast<int64_t>(kept) * factor - srcLen);
  *dstLen = kept;
  return StatusOk;
}

int32_t FirDecimatorWorkspaceLength(int32_t tapCount, int32_t blockLength) {
  if (tapCount <= 0 || blockLength <= 0) return 0;
  // The samples are split into phases only for factors up to tapCount / 3; then factor *
  // PhaseStride stays below blockLength + tapCount + kDoublesPerLine * factor, and the first cache
  // line may start up to kDoublesPerLine - 1 doubles in.
  const int64_t length =
      static_cast<int64_t>(blockLength) + 5 * static_cast<int64_t>(tapCount) + kDoublesPerLine;
  return length > INT32_MAX ? 0 : static_cast<int32_t>(length);
}

bool FirDecimatorWidthAvailable(FirDecimatorWidth width) {
  switch (width) {
    case FirDecimatorWidthWidest:
    case FirDecimatorWidthSse2:
      return true;
    case FirDecimatorWidthAvx2:
      return WidestAvailable() >= FirDecimatorWidthAvx2;
    case FirDecimatorWidthAvx512:
      return WidestAvailable() >= FirDecimatorWidthAvx512;
  }
  return false;
}

FirDecimatorWidth SelectFirDecimatorWidth(FirDecimatorWidth width) {
  const FirDecimatorWidth chosen =
      width != FirDecimatorWidthWidest && FirDecimatorWidthAvailable(width) ? width
                                                                            : WidestAvailable();
  selectedWidth.store(chosen, std::memory_order_relaxed);
  return chosen;
}

FirDecimatorWidth FirDecimatorWidthInUse() {
  const int32_t selected = selectedWidth.load(std::memory_order_relaxed);
  if (selected == FirDecimatorWidthWidest) return WidestAvailable();
  return static_cast<FirDecimatorWidth>(selected);
}

const DecimationKernels& KernelsInUse() {
  switch (FirDecimatorWidthInUse()) {
    case FirDecimatorWidthAvx512:
      return Avx512Kernels;
    case FirDecimatorWidthAvx2:
      return Avx2Kernels;
    default:
      return Sse2Kernels;
  }
}
