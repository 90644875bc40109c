#include "lv2/controls.h"

#include <cmath>

namespace lv2plugin {
namespace {

int32_t RoundedInRange(float value, int32_t low, int32_t high, int32_t fallback) {
  if (std::isnan(value)) return fallback;
  if (value <= static_cast<float>(low)) return low;
  if (value >= static_cast<float>(high)) return high;
  return static_cast<int32_t>(std::lround(value));
}

}  // namespace

DesignKey DesignKeyOf(const Controls& controls) {
  const int32_t factor = RoundedInRange(controls.factor, kMinFactor, kMaxFactor, kDefaultFactor);
  if (factor == 1) return DesignKey{1, 0};
  return DesignKey{factor, RoundedInRange(controls.taps, kMinTaps, kMaxTaps, kDefaultTaps)};
}

OutputMode OutputModeOf(const Controls& controls) {
  return controls.mode >= 0.5f ? OutputMode::Smooth : OutputMode::Hold;
}

// Written as "not at most 0" so that a NaN leaves the plug-in enabled, as its default is.
bool EnabledOf(const Controls& controls) {
  return !(controls.enabled <= 0.0f);
}

int32_t LatencyOf(DesignKey key, OutputMode mode) {
  if (key.factor == 1) return 0;
  if (mode == OutputMode::Hold) return (key.taps - 1 + key.factor - 1) / 2;
  return key.taps - 1;
}

}  // namespace lv2plugin
