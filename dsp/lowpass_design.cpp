#include "dsp/lowpass_design.h"

#include <cmath>

#include "dsp/aligned_memory.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kMinTapCount = 5;
constexpr int64_t kMaxByteCount = INT32_MAX;

// The scratch array holds the oscillator's h+1 values, h = floor(N/2).
int64_t ScratchByteCount(int32_t tapCount) {
  return static_cast<int64_t>(sizeof(double)) * (static_cast<int64_t>(tapCount / 2) + 1);
}

int32_t CheckDesignArguments(double cutoff, const double* taps, int32_t tapCount) {
  if (taps == nullptr) return StatusNullPointer;
  if (tapCount < kMinTapCount) return StatusBadSize;
  if (ScratchByteCount(tapCount) > kMaxByteCount) return StatusBadSize;
  // Written as "not inside" so that a NaN cutoff is refused too.
  if (!(cutoff > 0.0 && cutoff < 0.5)) return StatusBadSize;
  return StatusOk;
}

// The phase at which cos(phase + m*omega) equals the sinc numerator of tap h-1-m.
double StartPhase(double cutoff, bool oddCount) {
  double phase;
  if (oddCount) {
    phase = cutoff < 0.25 ? (cutoff + 0.75) * kTwoPi : (cutoff - 0.25) * kTwoPi;
  } else {
    phase = (cutoff + 1.5) * kPi;
  }
  // Within a rounding unit of the cutoff's upper limits the sum rounds up to a full turn; the
  // oscillator works on [0, 2pi), and a full turn is the same angle as 0.
  return phase >= kTwoPi ? 0.0 : phase;
}

// values[n] = cos(phase + n*omega) for n = 0..count-1 (count >= 3). Three cosines and a
// recurrence instead of a sine per tap keep the cost of a design fixed whatever N; from n = 4 on,
// values[n] = a*values[n-2] - values[n-4] with a = 2cos(2 omega).
void RunOscillator(double phase, double omega, double* values, int32_t count) {
  const double x0 = std::cos(phase);
  const double x1 = std::cos(phase + omega);
  const double t = std::cos(omega) + std::cos(omega);
  const double x2 = x1 * t - x0;
  values[0] = x0;
  values[1] = x1;
  values[2] = x2;
  if (count > 3) values[3] = t * x2 - x1;
  const double a = t * t - 2.0;
  for (int32_t n = 4; n < count; ++n) {
    values[n] = a * values[n - 2] - values[n - 4];
  }
}

// Writes the lower half of the ideal response (and the centre tap of an odd count) and zeroes
// the upper half, which the mirroring step fills at the end.
void WriteIdealResponse(double cutoff, double* taps, int32_t tapCount, double* scratch) {
  const int32_t half = tapCount / 2;
  const bool oddCount = (tapCount % 2) != 0;
  if (oddCount) taps[half] = cutoff + cutoff;
  RunOscillator(StartPhase(cutoff, oddCount), kTwoPi * cutoff, scratch, half + 1);
  // The denominators advance as a running sum, not D0 + m*pi: the taps carry its rounding.
  double denominator = oddCount ? kPi : kHalfPi;
  for (int32_t m = 0; m < half; ++m) {
    taps[half - 1 - m] = scratch[m] / denominator;
    denominator = denominator + kPi;
  }
  for (int32_t k = (tapCount + 1) / 2; k < tapCount; ++k)
    taps[k] = 0.0;
}

void ScalePair(double* taps, int32_t tapCount, int32_t k, double weight) {
  taps[k] = taps[k] * weight;
  taps[tapCount - 1 - k] = taps[tapCount - 1 - k] * weight;
}

void ApplyBartlettWindow(double* taps, int32_t tapCount) {
  taps[0] = 0.0;
  taps[tapCount - 1] = 0.0;
  const double step = 2.0 / static_cast<double>(tapCount - 1);
  double weight = 0.0;
  for (int32_t k = 1; k < tapCount / 2; ++k) {
    weight = weight + step;
    ScalePair(taps, tapCount, k, weight);
  }
}

// Hamming, Hann and Blackman: cos(2 pi k/(N-1)) comes from a rotation by one step per pair,
// so the whole window costs one cosine and one square root (plus one cosine for Blackman).
void ApplyCosineWindow(double* taps, int32_t tapCount, int32_t window) {
  const double span = static_cast<double>(tapCount - 1);
  const double delta = kTwoPi / span;
  const double b = std::cos(delta);
  const double s = std::sqrt(1.0 - b * b);
  double k0 = 0.0;
  double k2 = 0.0;
  if (window == WindowBlackman) {
    const double q = 0.5 / std::cos(kPi / span);
    const double alpha = -(q * q);
    k0 = (alpha + 1.0) * 0.5;
    k2 = alpha * 0.5;
  }
  double c = 1.0;
  double sine = 0.0;
  for (int32_t k = 0; k < tapCount / 2; ++k) {
    double weight;
    if (window == WindowHamming) {
      weight = 0.54 - c * 0.46;
    } else if (window == WindowHann) {
      weight = 0.5 - c * 0.5;
    } else {
      const double cosDouble = k == 0 ? 1.0 : (c + c) * c - 1.0;
      weight = (k0 - c * 0.5) - k2 * cosDouble;
    }
    ScalePair(taps, tapCount, k, weight);
    const double nextC = b * c - s * sine;
    sine = s * c + b * sine;
    c = nextC;
  }
}

void ApplyWindow(double* taps, int32_t tapCount, int32_t window) {
  switch (window) {
    case WindowBartlett:
      ApplyBartlettWindow(taps, tapCount);
      break;
    case WindowBlackman:
    case WindowHamming:
    case WindowHann:
      ApplyCosineWindow(taps, tapCount, window);
      break;
    default:
      break;  // rectangular: the ideal response stands
  }
}

void MirrorLowerHalf(double* taps, int32_t tapCount) {
  for (int32_t k = 0; k < tapCount / 2; ++k)
    taps[tapCount - 1 - k] = taps[k];
}

// Scales to a tap sum of magnitude 1, computed from the lower half and the centre alone, and
// mirrors the lower half.
void NormalizeAndMirror(double* taps, int32_t tapCount) {
  const int32_t half = tapCount / 2;
  double lowerSum = taps[0];
  for (int32_t k = 1; k < half; ++k)
    lowerSum = lowerSum + taps[k];
  double gain;
  if (tapCount % 2 != 0) {
    const double total = lowerSum + (lowerSum + taps[half]);
    gain = 1.0 / std::fabs(total);
    taps[half] = taps[half] * gain;
  } else {
    gain = 1.0 / std::fabs(lowerSum + lowerSum);
  }
  for (int32_t k = 0; k < half; ++k) {
    taps[k] = gain * taps[k];
    taps[tapCount - 1 - k] = taps[k];
  }
}

}  // namespace

int32_t DesignLowpassFir(double cutoff, double* taps, int32_t tapCount, int32_t window,
                         int32_t normalize) {
  const int32_t status = CheckDesignArguments(cutoff, taps, tapCount);
  if (status != StatusOk) return status;
  double* scratch =
      static_cast<double*>(AlignedAlloc(static_cast<int32_t>(ScratchByteCount(tapCount))));
  if (scratch == nullptr) return StatusNullPointer;

  WriteIdealResponse(cutoff, taps, tapCount, scratch);
  ApplyWindow(taps, tapCount, window);
  if (normalize != 0) {
    NormalizeAndMirror(taps, tapCount);
  } else {
    MirrorLowerHalf(taps, tapCount);
  }

  AlignedFree(scratch);
  return StatusOk;
}
