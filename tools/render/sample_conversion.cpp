#include "tools/render/sample_conversion.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr double kSilenceDecibels = -999.0;

// Rounds to the nearest integer, ties to even, as nearbyint does in the default rounding mode,
// for |x| below 2^51 (every sample level here); adding and taking away 1.5 * 2^52 leaves no
// fraction, without a library call per sample. NaN stays NaN; larger values are clipped anyway.
double RoundToNearest(double x) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  if (!(std::fabs(x) < 0x1p51)) return x;
  return (x + kShift) - kShift;
}

}  // namespace

SampleConverter::SampleConverter(const ConversionPlan& plan, int channels)
    : plan_(plan),
      channels_(channels),
      scale_(plan.integerBits > 0 ? std::ldexp(1.0, plan.integerBits - 1) : 1.0),
      highest_(scale_ - 1.0),
      random_(static_cast<size_t>(channels)) {
  for (size_t c = 0; c < random_.size(); ++c)
    random_[c] = 0x9E3779B97F4A7C15ull * (c + 1);
}

double SampleConverter::Uniform(int channel) {
  // xorshift64*: fast, and more than good enough for dither.
  uint64_t& x = random_[static_cast<size_t>(channel)];
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return static_cast<double>((x * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

void SampleConverter::ToIntegers(const double* interleaved, int64_t frames, int32_t* out) {
  const int shift = 32 - plan_.integerBits;
  for (int64_t frame = 0; frame < frames; ++frame) {
    for (int channel = 0; channel < channels_; ++channel) {
      const int64_t i = frame * channels_ + channel;
      const double value = interleaved[i] * plan_.gain;
      counts_.peak = std::max(counts_.peak, std::fabs(value));
      double steps = value * scale_;
      if (plan_.dither) steps += Uniform(channel) - Uniform(channel);
      steps = RoundToNearest(steps);
      if (!(steps <= highest_ && steps >= -scale_)) {
        ++counts_.clipped;
        steps = std::isnan(steps) ? 0.0 : std::clamp(steps, -scale_, highest_);
      }
      out[i] = static_cast<int32_t>(static_cast<int64_t>(steps) * (int64_t{1} << shift));
    }
  }
}

void SampleConverter::ToDoubles(const double* interleaved, int64_t frames, double* out) {
  const int64_t count = frames * channels_;
  for (int64_t i = 0; i < count; ++i) {
    double value = interleaved[i] * plan_.gain;
    const double magnitude = std::fabs(value);
    counts_.peak = std::max(counts_.peak, magnitude);
    if (plan_.clips && !(magnitude <= 1.0)) {
      ++counts_.clipped;
      value = std::isnan(value) ? 0.0 : std::copysign(1.0, value);
    }
    out[i] = value;
  }
}

double PeakDecibels(double peak) {
  return peak > 0.0 ? 20.0 * std::log10(peak) : kSilenceDecibels;
}

}  // namespace render
