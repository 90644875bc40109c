// The plug-in's filters in doubles, before any port format: Hold repeats exactly the samples
// the module's ProcessBlock keeps, however the stream is cut into chunks.
#include "lv2/design.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "tests/lv2/module_reference.h"

namespace lv2test {
namespace {

using lv2plugin::Design;
using lv2plugin::DesignKey;
using lv2plugin::kChunkLength;

class DesignAgainstTheModule : public testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

TEST_P(DesignAgainstTheModule, HoldOutputIsTheModulesKeptSamplesBitForBit) {
  const int32_t factor = std::get<0>(GetParam());
  const int32_t taps = std::get<1>(GetParam());
  const std::vector<double> x = ToDoubles(Noise(20000, static_cast<uint32_t>(factor + taps)));
  const std::vector<double> kept = ModuleKept(x, factor, taps);

  std::unique_ptr<Design> design(Design::Create(DesignKey{factor, taps}, 1));
  ASSERT_NE(design, nullptr);
  std::vector<double> held(kChunkLength);
  std::mt19937 engine(9);
  std::uniform_int_distribution<int32_t> chunk(1, kChunkLength);
  for (size_t at = 0; at < x.size();) {
    const int32_t count = std::min<int32_t>(chunk(engine), static_cast<int32_t>(x.size() - at));
    design->Advance(0, &x[at], count, false);
    design->WriteHold(held.data());
    for (int32_t i = 0; i < count; ++i) {
      const double expected = kept[(at + static_cast<size_t>(i)) / static_cast<size_t>(factor)];
      ASSERT_EQ(std::memcmp(&held[static_cast<size_t>(i)], &expected, sizeof expected), 0)
          << "sample " << at + static_cast<size_t>(i);
    }
    at += static_cast<size_t>(count);
  }
}

INSTANTIATE_TEST_SUITE_P(FactorsAndTaps, DesignAgainstTheModule,
                         testing::Combine(testing::Values(2, 3, 4, 16, 200),
                                          testing::Values(5, 64, 255, 1024)));

}  // namespace
}  // namespace lv2test
