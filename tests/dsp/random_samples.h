// Test signals: uniform noise in [-1, 1), the same for the same seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testing_support {

inline std::vector<double> RandomSamples(size_t count, uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> samples(count);
  for (double& s : samples)
    s = uniform(engine);
  return samples;
}

}  // namespace testing_support
