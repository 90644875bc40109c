// The fastest that the decimator's arithmetic can run here, as a yardstick for its kernels.
#pragma once

#include <cstdint>

namespace bench {

// Outputs computed by one LaneBoundPass: four vectors of four lanes.
constexpr int32_t kLaneBoundOutputs = 16;

// kLaneBoundOutputs outputs of tapCount taps each, every lane a chain of separate multiplies
// and adds from +0.0 as in the decimator, but reading consecutive samples with nothing to
// gather or deal out: samples holds tapCount + kLaneBoundOutputs doubles. Returns a sum of the
// outputs so that nothing is optimised away. Compiled for AVX2: call only where it is usable.
double LaneBoundPass(const double* taps, const double* samples, int32_t tapCount);

}  // namespace bench
