// What the module keeps of a stream, loaded from its file through host/ as a host drives it,
// and the signals the LV2 tests feed both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv2test {

// The module's outputs (every factor-th filtered sample, from the first) for `stream`, at
// `factor` 2..200 and `taps`, in host blocks of a multiple of factor samples. The stream is
// padded with zeros to whole blocks; all its kept samples are returned.
std::vector<double> ModuleKept(const std::vector<double>& stream, int32_t factor, int32_t taps);

// The module's taps for a factor: its cutoff rule, Hamming window, no normalisation.
std::vector<double> ModuleTaps(int32_t factor, int32_t taps);

// Uniform noise in [-1, 1) as 32-bit floats (the LV2 ports' format), the same for one seed.
std::vector<float> Noise(size_t count, uint32_t seed);
std::vector<double> ToDoubles(const std::vector<float>& samples);

// Output n of "Hold" repeats kept sample n / factor, rounded once to the port's float: every
// sample's bits, the first that differs reported as a failure.
void ExpectHoldOfKept(const std::vector<float>& out, const std::vector<double>& kept,
                      int32_t factor);

// Run lengths 0..kMaxRun drawn from a seeded generator.
std::vector<uint32_t> RandomCuts(size_t count, uint32_t seed, uint32_t longest);

}  // namespace lv2test
