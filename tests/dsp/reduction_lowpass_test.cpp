// The lowpass every face designs before keeping every factor-th sample: the Hamming design at
// the factor's cutoff, with counts below the design's minimum raised to it.
#include "dsp/reduction_lowpass.h"

#include <gtest/gtest.h>

#include <vector>

#include "dsp/lowpass_design.h"
#include "dsp/primitive_status.h"

namespace {

// Calls the general design routine directly, so the tests compare whole coefficient vectors for
// exact equality, with no tolerance.
std::vector<double> Reference(double cutoff, int32_t taps) {
  std::vector<double> h(static_cast<size_t>(taps));
  EXPECT_EQ(StatusOk, DesignLowpassFir(cutoff, h.data(), taps, WindowHamming, 0));
  return h;
}

TEST(ReductionLowpassTest, IsTheHammingDesignAtHalfTheNewRate) {
  struct Case {
    int32_t factor, taps;
    double cutoff;
  };
  // The cutoff is 0.5 / factor: 0.5 / 4 = 0.125 and 0.5 / 200 = 0.0025. Factor 2 is the exception,
  // expected just below 0.25.
  for (const Case& c : {Case{2, 16, 0.24999999}, Case{3, 64, 0.5 / 3}, Case{4, 65, 0.125},
                        Case{200, 1024, 0.0025}}) {
    std::vector<double> h(static_cast<size_t>(c.taps));
    ASSERT_EQ(StatusOk, DesignReductionLowpass(c.factor, c.taps, h.data()));
    EXPECT_EQ(Reference(c.cutoff, c.taps), h) << "factor " << c.factor;
  }
}

TEST(ReductionLowpassTest, FewerThanFiveTapsAreDesignedWithFive) {
  // Counts 1 to 4 still write five coefficients, so the output buffer needs room for five even
  // when fewer are asked for.
  for (int32_t taps = 1; taps < kFewestDesignedTaps; ++taps) {
    EXPECT_EQ(kFewestDesignedTaps, DesignedTapCount(taps));
    // The delay is (designed count - 1) / 2, hence (5 - 1) / 2 = 2 for each raised count and (64 -
    // 1) / 2 = 31.5 below.
    EXPECT_EQ(2.0, ReductionDelay(taps));
    std::vector<double> h(kFewestDesignedTaps);
    ASSERT_EQ(StatusOk, DesignReductionLowpass(4, taps, h.data()));
    EXPECT_EQ(Reference(0.125, kFewestDesignedTaps), h);
  }
  EXPECT_EQ(31.5, ReductionDelay(64));
}

TEST(ReductionLowpassTest, RefusesWhatNoFaceDesigns) {
  // Filled with 7.0 so that a write by one of the refused calls shows up in the last comparison.
  std::vector<double> h(8, 7.0);
  EXPECT_EQ(StatusBadSize, DesignReductionLowpass(1, 8, h.data())) << "factor 1 filters nothing";
  EXPECT_EQ(StatusBadSize, DesignReductionLowpass(kLargestReductionFactor + 1, 8, h.data()));
  EXPECT_EQ(StatusBadSize, DesignReductionLowpass(4, 0, h.data()));
  EXPECT_EQ(StatusBadSize, DesignReductionLowpass(4, kMostDesignedTaps + 1, h.data()));
  EXPECT_EQ(StatusNullPointer, DesignReductionLowpass(4, 8, nullptr));
  EXPECT_EQ(std::vector<double>(8, 7.0), h) << "nothing written when refused";
}

}  // namespace
