// Test signals, the same for the same seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace testing_support {

// Uniform noise in [-1, 1).
inline std::vector<double> RandomSamples(size_t count, uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> samples(count);
  for (double& s : samples)
    s = uniform(engine);
  return samples;
}

// Noise of mixed sizes, with signed zeros and subnormals among it, so that the roundings of
// every magnitude are compared; with `nonFinite`, now and then an infinity or a NaN too.
inline std::vector<double> MixedSamples(size_t count, uint32_t seed, bool nonFinite = false) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> samples(count);
  for (double& s : samples) {
    const uint32_t kind = engine() % (nonFinite ? 512 : 16);
    if (kind == 0) {
      s = (engine() % 2 ? -1 : 1) * 0.0;
    } else if (kind == 1) {
      s = uniform(engine) * 1e-310;
    } else if (kind == 2) {
      s = uniform(engine) * 1e12;
    } else if (kind == 16) {
      s = (engine() % 2 ? -1 : 1) * std::numeric_limits<double>::infinity();
    } else if (kind == 17) {
      s = std::numeric_limits<double>::quiet_NaN();
    } else {
      s = uniform(engine);
    }
  }
  return samples;
}

}  // namespace testing_support
