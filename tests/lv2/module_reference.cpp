/*
 * Builds the reference that plug-in output is checked against. Seeded float noise is widened to
 * doubles and streamed through the module in equal blocks, and the samples it keeps are compared,
 * each held for factor outputs. Failures are recorded in the running test.
 */
#include "tests/lv2/module_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dsp/primitive_status.h"
#include "dsp/reduction_lowpass.h"
#include "host/effect_host.h"
#include "host/module.h"
#include "tests/dsp/random_samples.h"

namespace lv2test {

std::vector<double> ModuleKept(const std::vector<double>& stream, int32_t factor, int32_t taps) {
  // Static, so the module is loaded on the first call and shared by later ones.
  static host::Module module(VANTRELL_MODULE_PATH);
  EXPECT_TRUE(module.IsLoaded()) << module.Error();
  // A multiple of factor makes every block yield exactly 64 kept samples: at factor 7, 448 in and
  // 64 out.
  const int32_t blockLength = factor * 64;
  host::EffectHost effect(module, host::PlayBufferHost(blockLength));
  EXPECT_TRUE(effect.IsLoaded());
  effect.SetParameter(2, &taps);
  effect.SetParameter(1, &factor);
  int32_t setFactor = 0;
  effect.GetParameter(1, &setFactor);
  EXPECT_EQ(setFactor, factor);

  std::vector<double> kept;
  std::vector<double> in(static_cast<size_t>(blockLength));
  std::vector<double> out(static_cast<size_t>(blockLength / factor));
  effect.StartProcessing();
  for (size_t at = 0; at < stream.size(); at += static_cast<size_t>(blockLength)) {
    // The last block is filled up with zeros: 30000 samples at factor 7 take 67 blocks and return
    // 4288 kept samples.
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = at + i < stream.size() ? stream[at + i] : 0.0;
    effect.ProcessSamples(in.data(), blockLength, out.data(), blockLength / factor, nullptr);
    kept.insert(kept.end(), out.begin(), out.end());
  }
  effect.StopProcessing();
  return kept;
}

std::vector<double> ModuleTaps(int32_t factor, int32_t taps) {
  std::vector<double> h(static_cast<size_t>(taps));
  EXPECT_EQ(DesignReductionLowpass(factor, taps, h.data()), StatusOk);
  return h;
}

std::vector<float> Noise(size_t count, uint32_t seed) {
  const std::vector<double> samples = testing_support::RandomSamples(count, seed);
  return std::vector<float>(samples.begin(), samples.end());
}

// Widening is exact, so the module filters the very values the float ports carry.
std::vector<double> ToDoubles(const std::vector<float>& samples) {
  return std::vector<double>(samples.begin(), samples.end());
}

void ExpectHoldOfKept(const std::vector<float>& out, const std::vector<double>& kept,
                      int32_t factor) {
  for (size_t n = 0; n < out.size(); ++n) {
    const float expected = static_cast<float>(kept[n / static_cast<size_t>(factor)]);
    // Comparing bytes tells -0.0 from +0.0, which == would not.
    ASSERT_EQ(std::memcmp(&out[n], &expected, sizeof expected), 0)
        << "sample " << n << ": " << out[n] << " against the module's " << expected;
  }
}

std::vector<uint32_t> RandomCuts(size_t count, uint32_t seed, uint32_t longest) {
  std::mt19937 engine(seed);
  // Both ends are included, so empty runs occur too.
  std::uniform_int_distribution<uint32_t> length(0, longest);
  std::vector<uint32_t> cuts(count);
  for (uint32_t& cut : cuts)
    cut = length(engine);
  return cuts;
}

}  // namespace lv2test
