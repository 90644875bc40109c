/*
 * Turns raw control floats into the integer key that filters are designed for.
 */
#include "lv2/controls.h"

#include <cmath>

namespace lv2plugin {
namespace {

int32_t RoundedInRange(float value, int32_t low, int32_t high, int32_t fallback) {
  // NaN fails both comparisons below, so it has to leave before lround.
  if (std::isnan(value)) return fallback;
  if (value <= static_cast<float>(low)) return low;
  if (value >= static_cast<float>(high)) return high;
  // Infinities are already clamped; halves round away from zero, so 4.5 gives 5.
  return static_cast<int32_t>(std::lround(value));
}

}  // namespace

DesignKey DesignKeyOf(const Controls& controls) {
  return DesignKey{RoundedInRange(controls.factor, kMinFactor, kMaxFactor, kDefaultFactor),
                   RoundedInRange(controls.taps, kMinTaps, kMaxTaps, kDefaultTaps)};
}

}  // namespace lv2plugin
