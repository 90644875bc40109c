#include "dsp/fir_interpolator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "dsp/fir_filter.h"
#include "dsp/subsample.h"
#include "tests/dsp/random_samples.h"
#include "tests/dsp/vector_widths.h"

namespace {

using testing_support::RandomSamples;

// The literal form: the kept samples zero-stuffed, FirFilterOne over every sample, times factor.
std::vector<double> ZeroStuffedReference(const std::vector<double>& taps,
                                         const std::vector<double>& kept, int32_t factor,
                                         int32_t outputs) {
  FirState* state = nullptr;
  EXPECT_EQ(CreateFirState(&state, taps.data(), static_cast<int32_t>(taps.size()), nullptr),
            StatusOk);
  std::vector<double> y(static_cast<size_t>(outputs));
  for (int32_t n = 0; n < outputs; ++n) {
    const double stuffed = n % factor == 0 ? kept[static_cast<size_t>(n / factor)] : 0.0;
    double filtered = 0.0;
    FirFilterOne(stuffed, &filtered, state);
    y[static_cast<size_t>(n)] = filtered * factor;
  }
  DestroyFirState(state);
  return y;
}

class Interpolator {
 public:
  Interpolator(const std::vector<double>& taps, int32_t factor) {
    EXPECT_EQ(
        CreateFirInterpolator(&state_, taps.data(), static_cast<int32_t>(taps.size()), factor),
        StatusOk);
  }
  ~Interpolator() { EXPECT_EQ(DestroyFirInterpolator(state_), StatusOk); }
  Interpolator(const Interpolator&) = delete;
  Interpolator& operator=(const Interpolator&) = delete;
  FirInterpolator* get() const { return state_; }

 private:
  FirInterpolator* state_ = nullptr;
};

// The stream of `expected` interpolated from `kept` in blocks of the lengths `cuts` gives in
// turn, every fourth skipped, each computed output compared with `expected`.
void InterpolateInCuts(const std::vector<double>& taps, int32_t factor,
                       const std::vector<double>& kept, const std::vector<double>& expected,
                       const std::vector<int32_t>& cuts) {
  const int32_t kOutputs = static_cast<int32_t>(expected.size());
  Interpolator interpolator(taps, factor);
  std::vector<double> block(kOutputs);
  int32_t at = 0;
  size_t nextKept = 0;
  for (size_t c = 0; at < kOutputs; ++c) {
    int32_t length = cuts[c % cuts.size()];
    if (length > kOutputs - at) length = kOutputs - at;
    const int32_t due = FirInterpolatorKeptDue(interpolator.get(), length);
    const bool skip = c % 4 == 3;
    if (skip) {
      ASSERT_EQ(FirInterpolatorSkip(&kept[nextKept], due, length, interpolator.get()), StatusOk);
    } else {
      ASSERT_EQ(FirInterpolateBlock(&kept[nextKept], due, block.data(), length, interpolator.get()),
                StatusOk);
      for (int32_t i = 0; i < length; ++i) {
        ASSERT_EQ(block[static_cast<size_t>(i)], expected[static_cast<size_t>(at + i)])
            << "output " << at + i;
      }
    }
    nextKept += static_cast<size_t>(due);
    at += length;
  }
}

class FirInterpolatorLiteral : public testing_support::WidthForcingTest,
                               public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

// Blocks of every length cut one stream, some of them skipped: the outputs computed are the
// literal path's, at every vector width. EXPECT_EQ compares values: a product with a stuffed
// zero may turn a -0.0 sum into +0.0 in the literal path and nowhere else.
TEST_P(FirInterpolatorLiteral, EqualsFilteringTheZeroStuffedStream) {
  const int32_t tapCount = std::get<0>(GetParam());
  const int32_t factor = std::get<1>(GetParam());
  constexpr int32_t kOutputs = 6000;
  const std::vector<double> taps = RandomSamples(static_cast<size_t>(tapCount), 7);
  const std::vector<double> kept = RandomSamples(kOutputs / factor + 1, 11);
  const std::vector<double> expected = ZeroStuffedReference(taps, kept, factor, kOutputs);

  // 2000 outputs span several of the block call's internal pieces at the small factors.
  const std::vector<int32_t> cuts = {1, 2, 3, 5, 8, 13, 64, 100, 1, 7, 200, 2000};
  for (FirDecimatorWidth width : testing_support::AvailableWidths()) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    ASSERT_EQ(SelectFirDecimatorWidth(width), width);
    InterpolateInCuts(taps, factor, kept, expected, cuts);
  }
}

INSTANTIATE_TEST_SUITE_P(TapsAndFactors, FirInterpolatorLiteral,
                         testing::Combine(testing::Values(1, 2, 5, 16, 17, 64),
                                          testing::Values(1, 2, 3, 4, 16, 50)));

// The kept samples a block takes are the ones Subsample keeps from a block of that length at
// the same phase, so a decimator's count can be handed on unchanged.
TEST(FirInterpolator, TakesWhatSubsampleKeeps) {
  const std::vector<double> taps = RandomSamples(9, 3);
  const std::vector<double> samples(50, 1.0);
  std::vector<double> kept(50);
  std::vector<double> out(50);
  for (int32_t factor : {1, 3, 7}) {
    Interpolator interpolator(taps, factor);
    int32_t phase = 0;
    for (int32_t length : {1, 2, 10, 1, 1, 49, 6}) {
      int32_t count = -1;
      ASSERT_EQ(Subsample(samples.data(), length, kept.data(), &count, factor, &phase), StatusOk);
      EXPECT_EQ(FirInterpolatorKeptDue(interpolator.get(), length), count);
      ASSERT_EQ(FirInterpolateBlock(kept.data(), count, out.data(), length, interpolator.get()),
                StatusOk);
      EXPECT_EQ(interpolator.get()->phase, phase);
    }
  }
}

TEST(FirInterpolator, CreateChecksItsArgumentsInOrder) {
  const double taps[3] = {1.0, 2.0, 3.0};
  FirInterpolator* state = nullptr;
  EXPECT_EQ(CreateFirInterpolator(nullptr, taps, 3, 2), StatusNullPointer);
  EXPECT_EQ(CreateFirInterpolator(&state, nullptr, 0, 0), StatusNullPointer);
  EXPECT_EQ(CreateFirInterpolator(&state, taps, 0, 0), StatusBadFirLength);
  EXPECT_EQ(CreateFirInterpolator(&state, taps, 3, 0), StatusBadFactor);
  EXPECT_EQ(state, nullptr);
}

// A failing block call writes nothing and leaves the state as it was.
TEST(FirInterpolator, BlockChecksItsArgumentsInOrderAndWritesNothingOnFailure) {
  const std::vector<double> taps = RandomSamples(8, 5);
  Interpolator interpolator(taps, 4);
  const double kept[2] = {0.5, -0.25};
  double out[6] = {9, 9, 9, 9, 9, 9};
  FirInterpolator dead = *interpolator.get();
  dead.tag = 0;
  struct Case {
    const double* kept;
    int32_t keptLen;
    double* dst;
    int32_t dstLen;
    FirInterpolator* state;
    int32_t status;
  };
  const Case cases[] = {
      {nullptr, 2, out, 6, interpolator.get(), StatusNullPointer},
      {kept, 2, nullptr, 6, interpolator.get(), StatusNullPointer},
      {kept, 2, out, 6, nullptr, StatusNullPointer},
      {kept, 2, out, 6, &dead, StatusBadContext},
      {kept, 0, out, 0, interpolator.get(), StatusBadSize},
      {kept, 1, out, 6, interpolator.get(), StatusBadSize},  // six outputs take two
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirInterpolateBlock(c.kept, c.keptLen, c.dst, c.dstLen, c.state), c.status);
  }
  EXPECT_EQ(FirInterpolatorSkip(kept, 1, 6, interpolator.get()), StatusBadSize);
  EXPECT_EQ(FirInterpolatorSkip(kept, 2, 6, &dead), StatusBadContext);
  EXPECT_EQ(DestroyFirInterpolator(&dead), StatusBadContext);
  EXPECT_EQ(DestroyFirInterpolator(nullptr), StatusNullPointer);
  for (double y : out)
    EXPECT_EQ(y, 9.0);
  EXPECT_EQ(interpolator.get()->phase, 0);
  EXPECT_EQ(interpolator.get()->writeIndex, 0);
}

}  // namespace
