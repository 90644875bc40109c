/*
 * Tests the sample-by-sample FIR filter: its results, the layout of its state record and its error
 * codes. FirStateFixture creates a state, feeds samples through FirFilterOne and destroys the
 * state at the end, so history carries over between Filter calls within one test. Expected values
 * are either worked by hand or come from ReferenceFir, a direct convolution. Outputs are compared
 * exactly, without a tolerance, so the reference has to add its products in the filter's own
 * order.
 */
#include "dsp/fir_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/dsp/random_samples.h"

namespace {

using testing_support::RandomSamples;

// The plain convolution, accumulated from the oldest sample to the newest starting at +0.0;
// samples before the stream are `initial` (initial[0] the latest) or zero.
std::vector<double> ReferenceFir(const std::vector<double>& h, const std::vector<double>& x,
                                 const std::vector<double>& initial = {}) {
  const int n = static_cast<int>(h.size());
  // Negative indexes reach into the history: -1 gives initial[0], -2 gives initial[1], and
  // anything past its end counts as silence.
  auto sampleAt = [&](int index) {
    if (index >= 0) return x[static_cast<size_t>(index)];
    const size_t back = static_cast<size_t>(-index - 1);
    return back < initial.size() ? initial[back] : 0.0;
  };
  std::vector<double> y(x.size());
  for (int t = 0; t < static_cast<int>(x.size()); ++t) {
    double acc = +0.0;
    // i = 0 pairs the last tap with the oldest sample. Floating-point addition depends on order,
    // so running this loop the other way could change the last bits and break the exact
    // comparisons.
    for (int i = 0; i < n; ++i)
      acc = acc + h[static_cast<size_t>(n - 1 - i)] * sampleAt(t - n + 1 + i);
    y[static_cast<size_t>(t)] = acc;
  }
  return y;
}

// Owns a live state for one test and checks that it can still be destroyed.
class FirStateFixture {
 public:
  explicit FirStateFixture(const std::vector<double>& taps,
                           const std::vector<double>* initial = nullptr) {
    // A failed creation is recorded without stopping the test and leaves state_ null, which the
    // destructor then skips. Tests that read the record directly check for null first.
    EXPECT_EQ(CreateFirState(&state_, taps.data(), static_cast<int32_t>(taps.size()),
                             initial == nullptr ? nullptr : initial->data()),
              StatusOk);
  }
  ~FirStateFixture() {
    if (state_ != nullptr) {
      EXPECT_EQ(DestroyFirState(state_), StatusOk);
    }
  }
  FirStateFixture(const FirStateFixture&) = delete;
  FirStateFixture& operator=(const FirStateFixture&) = delete;

  FirState* get() const { return state_; }

  double Filter(double x) {
    // A value no test expects, so an output left unwritten shows up.
    double y = -99.0;
    EXPECT_EQ(FirFilterOne(x, &y, state_), StatusOk);
    return y;
  }

  std::vector<double> Filter(const std::vector<double>& x) {
    std::vector<double> y;
    for (double sample : x)
      y.push_back(Filter(sample));
    return y;
  }

 private:
  FirState* state_ = nullptr;
};

TEST(FirFilter, SingleTapScalesAndKeepsWriteIndexAtZero) {
  FirStateFixture fir({0.75});
  ASSERT_NE(fir.get(), nullptr);
  for (double x : {1.0, -2.0, 0.5, 8.0}) {
    EXPECT_EQ(fir.Filter(x), 0.75 * x);
    // With one tap the index wraps back to 0 after each sample.
    EXPECT_EQ(fir.get()->writeIndex, 0);
  }
}

TEST(FirFilter, StartsFromZerosWithPartialSums) {
  FirStateFixture fir({1, 2, 3});
  // The newest sample meets the first tap: the third output is 1*100 + 2*10 + 3*1 = 123, and the
  // fourth has dropped the first sample, giving 1000 + 200 + 30.
  EXPECT_EQ(fir.Filter({1, 10, 100, 1000}), (std::vector<double>{1, 12, 123, 1230}));
}

TEST(FirFilter, ImpulseGivesTapsInDesignedOrderThenZeros) {
  const std::vector<double> taps = RandomSamples(7, 11);
  FirStateFixture fir(taps);
  std::vector<double> impulse(10, 0.0);
  impulse[0] = 1.0;
  std::vector<double> expected = taps;
  expected.resize(10, 0.0);
  EXPECT_EQ(fir.Filter(impulse), expected);
}

TEST(FirFilter, InitialDelayLineStandsForThePrecedingSamples) {
  // initial[0] is the latest preceding sample; initial[2] is pushed out before it is used.
  const std::vector<double> initial = {10, 100, 1000};
  FirStateFixture fir({1, 2, 3}, &initial);
  // The first output is 1*1 + 2*10 + 3*100 = 321, the second 2*1 + 3*10 = 32. By the fourth, the
  // history and the 1 have both left the window.
  EXPECT_EQ(fir.Filter({1, 0, 0, 0}), (std::vector<double>{321, 32, 3, 0}));
}

TEST(FirFilter, RecordHoldsReversedTapsAndTheLastSamplesOldestFirst) {
  const std::vector<double> taps = {1, 2, 3, 4};
  FirStateFixture fir(taps);
  const FirState* state = fir.get();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->tag, FirStateTag);
  EXPECT_EQ(state->tapCount, 4);
  EXPECT_EQ(state->writeIndex, 0);
  EXPECT_EQ(std::vector<double>(state->taps, state->taps + 4), (std::vector<double>{4, 3, 2, 1}));

  // One block: the record first, then the taps, then the delay line, each aligned.
  const uintptr_t record = reinterpret_cast<uintptr_t>(state);
  const uintptr_t tapsAt = reinterpret_cast<uintptr_t>(state->taps);
  const uintptr_t delayAt = reinterpret_cast<uintptr_t>(state->delayLine);
  EXPECT_EQ(record % 64, 0u);
  EXPECT_EQ(tapsAt % 16, 0u);
  EXPECT_EQ(delayAt % 16, 0u);
  EXPECT_GE(tapsAt, record + sizeof(FirState));
  EXPECT_GE(delayAt, tapsAt + 4 * sizeof(double));

  // The index advances once per sample and wraps at the tap count, 4.
  const int32_t expectedIndex[] = {1, 2, 3, 0, 1, 2, 3, 0, 1};
  for (int n = 0; n < 9; ++n) {
    fir.Filter(n + 1.0);
    ASSERT_EQ(state->writeIndex, expectedIndex[n]);
    for (int i = 0; i < 4; ++i) {
      // Sample k has the value k, so after n + 1 samples the window ends in n + 1. For n = 5 it
      // reads 3, 4, 5, 6; places before the stream hold 0.
      const double expected = n - 3 + i >= 0 ? n - 2 + i : 0.0;
      // The window is read straight on from writeIndex without wrapping, up to element 3 + 3 = 6,
      // so the delay line must extend beyond the four taps.
      EXPECT_EQ(state->delayLine[state->writeIndex + i], expected) << "after " << n + 1;
    }
  }
}

TEST(FirFilter, AnyCutOfTheStreamEqualsThePlainConvolution) {
  const std::vector<double> x = RandomSamples(300, 5);
  for (int tapCount : {1, 2, 4, 8, 12, 13, 25}) {
    const std::vector<double> taps = RandomSamples(static_cast<size_t>(tapCount), 100u + tapCount);
    const std::vector<double> expected = ReferenceFir(taps, x);
    for (const std::vector<size_t>& cuts :
         {std::vector<size_t>{300}, std::vector<size_t>{1}, std::vector<size_t>{7, 1, 64, 3, 16}}) {
      SCOPED_TRACE(testing::Message() << tapCount << " taps, first block " << cuts[0]);
      FirStateFixture fir(taps);
      std::vector<double> y;
      size_t at = 0;
      for (size_t c = 0; at < x.size(); ++c) {
        // Cuts repeat in turn and the last is clipped: 7, 1, 64, 3, 16 add up to 91, so three
        // rounds reach 273, then 7 and 1 reach 281 and the next 64 shrinks to 19.
        const size_t length = std::min(cuts[c % cuts.size()], x.size() - at);
        const std::vector<double> block(x.begin() + at, x.begin() + at + length);
        const std::vector<double> out = fir.Filter(block);
        y.insert(y.end(), out.begin(), out.end());
        at += length;
      }
      EXPECT_EQ(y, expected);
    }
  }
}

TEST(FirFilter, RandomInitialDelayMatchesTheConvolutionWithThatHistory) {
  const std::vector<double> taps = RandomSamples(13, 21);
  const std::vector<double> initial = RandomSamples(13, 22);
  const std::vector<double> x = RandomSamples(40, 23);
  FirStateFixture fir(taps, &initial);
  EXPECT_EQ(fir.Filter(x), ReferenceFir(taps, x, initial));
}

TEST(CreateFirState, FailsInCheckOrderLeavingTheHandle) {
  // Only four taps exist, so the cases with huge counts must be refused before the taps are read.
  // 24 * 100000000 is 2400000000, above INT32_MAX at 2147483647.
  const double taps[4] = {1, 2, 3, 4};
  const struct {
    const char* what;
    bool nullHandle, nullTaps;
    int32_t tapCount;
    int32_t expected;
  } cases[] = {
      {"null handle", true, false, 4, StatusNullPointer},
      {"null taps with N 0", false, true, 0, StatusNullPointer},
      {"null taps", false, true, 4, StatusNullPointer},
      {"N 0", false, false, 0, StatusBadFirLength},
      {"N negative", false, false, -1, StatusBadFirLength},
      {"24 N above INT32_MAX", false, false, 100000000, StatusNoMemory},
      {"N INT32_MAX", false, false, INT32_MAX, StatusNoMemory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FirState sentinel;
    FirState* handle = &sentinel;
    EXPECT_EQ(CreateFirState(c.nullHandle ? nullptr : &handle, c.nullTaps ? nullptr : taps,
                             c.tapCount, nullptr),
              c.expected);
    // A failed creation must not overwrite the caller's handle, not even with null.
    EXPECT_EQ(handle, &sentinel);
  }
}

TEST(FirFilterOne, FailsWithoutPushingOrWriting) {
  FirStateFixture fir({1, 2, 3});
  fir.Filter({4, 5, 6, 7});  // every delay-line element written
  FirState* state = fir.get();
  // Copies the record but not the arrays it points to, so the delay line is saved separately
  // below.
  const FirState before = *state;
  const std::vector<double> delayBefore(state->delayLine, state->delayLine + 6);

  const struct {
    const char* what;
    bool nullState, nullOut, badTag;
    int32_t expected;
  } cases[] = {
      {"null state", true, false, false, StatusNullPointer},
      {"null out", false, true, false, StatusNullPointer},
      {"null out before the tag", false, true, true, StatusNullPointer},
      {"foreign tag", false, false, true, StatusBadContext},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double out = -1.0;
    if (c.badTag) state->tag = FirStateTag + 1;
    EXPECT_EQ(FirFilterOne(8.0, c.nullOut ? nullptr : &out, c.nullState ? nullptr : state),
              c.expected);
    // The tag has to be valid again before the next case, and for the fixture to destroy the
    // state.
    state->tag = FirStateTag;
    EXPECT_EQ(out, -1.0);
    EXPECT_EQ(state->writeIndex, before.writeIndex);
    EXPECT_EQ(state->taps, before.taps);
    EXPECT_EQ(state->delayLine, before.delayLine);
    EXPECT_EQ(state->tapCount, before.tapCount);
    EXPECT_EQ(std::vector<double>(state->delayLine, state->delayLine + 6), delayBefore);
  }
  // The history is still 6 and 7, giving 18 + 14 + 8 = 40. Had a failed call pushed its 8.0, the
  // sum would be 45.
  EXPECT_EQ(fir.Filter(8.0), 3 * 6 + 2 * 7 + 1 * 8.0) << "the failed calls left no trace";
}

TEST(DestroyFirState, RefusesNullAndForeignRecordsFreeingNothing) {
  EXPECT_EQ(DestroyFirState(nullptr), StatusNullPointer);
  FirStateFixture fir({1, 2});
  fir.get()->tag = 0;
  EXPECT_EQ(DestroyFirState(fir.get()), StatusBadContext);
  // Restoring the tag lets the filter run and the fixture free the record. The refused destroy
  // must have freed nothing, as the next call still uses it.
  fir.get()->tag = FirStateTag;
  EXPECT_EQ(fir.Filter(5.0), 5.0) << "the state is still usable";
}

}  // namespace
