/*
 * Exercises Subsample, which keeps every factor-th sample of a block from index phase on and
 * leaves in phase the place of the next kept sample in the block that follows. Table cases pin
 * down single blocks, a second test carries one phase through blocks of uneven length, and the
 * rest cover packing in place and refused arguments. The successful calls read ramps whose values
 * equal their positions, so a kept value tells which sample was taken.
 */
#include "dsp/subsample.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// src[i] = i, so every kept sample shows the index it came from.
std::vector<double> Ramp(int32_t length, double start = 0.0) {
  std::vector<double> ramp(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i)
    ramp[static_cast<size_t>(i)] = start + i;
  return ramp;
}

struct KeepCase {
  int32_t srcLen;
  int32_t factor;
  int32_t phase;
  std::vector<double> kept;  // the indices kept, in order
  // The next index to keep, less srcLen: with srcLen 10, factor 3 and phase 0, index 12 follows 9,
  // so 12 - 10 = 2.
  int32_t nextPhase;
};

TEST(Subsample, KeepsEveryFactorthSampleFromThePhase) {
  const KeepCase cases[] = {
      {10, 3, 0, {0, 3, 6, 9}, 2},
      {10, 3, 2, {2, 5, 8}, 1},
      {12, 3, 0, {0, 3, 6, 9}, 0},  // a multiple of the factor: no carry
      {2, 5, 4, {}, 2},             // the phase lies beyond the block
      {5, 1, 0, {0, 1, 2, 3, 4}, 0},
      {1, 200, 0, {0}, 199},
      {10, INT32_MAX, 5, {5}, INT32_MAX - 5},  // the next index lies past INT32_MAX
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "srcLen " << c.srcLen << " factor " << c.factor << " phase " << c.phase);
    const std::vector<double> src = Ramp(c.srcLen);
    // One slot more than the input, so a -1.0 remains behind the output even when factor 1 keeps
    // every sample.
    std::vector<double> dst(static_cast<size_t>(c.srcLen) + 1, -1.0);
    int32_t dstLen = -1;
    int32_t phase = c.phase;
    ASSERT_EQ(Subsample(src.data(), c.srcLen, dst.data(), &dstLen, c.factor, &phase), StatusOk);
    // Fatal on a mismatch, because dstLen bounds the iterators and the index used below.
    ASSERT_EQ(dstLen, static_cast<int32_t>(c.kept.size()));
    EXPECT_EQ(std::vector<double>(dst.begin(), dst.begin() + dstLen), c.kept);
    EXPECT_EQ(dst[static_cast<size_t>(dstLen)], -1.0) << "written past the kept samples";
    EXPECT_EQ(phase, c.nextPhase);
  }
}

TEST(Subsample, CarriedPhaseMakesBlocksOneStream) {
  const int32_t factor = 3;
  // The parentheses make seven blocks of 10; braces would make two blocks, 7 and 10. In the second
  // list the block of 2 is entered at phase 2, so it keeps nothing and leaves phase 0.
  for (const std::vector<int32_t>& blocks :
       {std::vector<int32_t>(7, 10), std::vector<int32_t>{1, 2, 4, 10, 3, 1, 1, 7, 11}}) {
    std::vector<double> kept;
    int32_t phase = 0;
    int32_t consumed = 0;
    for (int32_t length : blocks) {
      // Starting the ramp at the samples consumed so far makes the values positions in the whole
      // stream, not in the block.
      const std::vector<double> src = Ramp(length, consumed);
      std::vector<double> dst(static_cast<size_t>(length));
      int32_t dstLen = 0;
      ASSERT_EQ(Subsample(src.data(), length, dst.data(), &dstLen, factor, &phase), StatusOk);
      kept.insert(kept.end(), dst.begin(), dst.begin() + dstLen);
      consumed += length;
    }
    std::vector<double> everyThird;
    for (int32_t i = 0; i < consumed; i += factor)
      everyThird.push_back(i);
    EXPECT_EQ(kept, everyThird);
  }
}

TEST(Subsample, PacksInPlace) {
  for (int32_t factor : {1, 2, 3}) {
    std::vector<double> samples = Ramp(10);
    int32_t dstLen = 0;
    int32_t phase = 0;
    // Source and destination are one buffer. Kept sample n comes from index n * factor, which is
    // never before n, so packing forwards overwrites nothing still to be read.
    ASSERT_EQ(Subsample(samples.data(), 10, samples.data(), &dstLen, factor, &phase), StatusOk);
    for (int32_t n = 0; n < dstLen; ++n) {
      EXPECT_EQ(samples[static_cast<size_t>(n)], n * factor) << "factor " << factor;
    }
  }
}

TEST(Subsample, FailsInCheckOrderWritingNothing) {
  double src[4] = {1, 2, 3, 4};
  double dst[4];
  int32_t dstLen;
  int32_t phase;
  // Rows that break several rules at once fix the order of the checks: pointers, srcLen, factor,
  // then phase. A phase must lie in 0 to factor - 1, so 2 is refused for factor 2.
  const struct {
    const char* what;
    bool nullSrc, nullDst, nullDstLen, nullPhase;
    int32_t srcLen, factor, phase;
    int32_t expected;
  } cases[] = {
      {"null src", true, false, false, false, 4, 2, 0, StatusNullPointer},
      {"null dst", false, true, false, false, 4, 2, 0, StatusNullPointer},
      {"null dstLen", false, false, true, false, 4, 2, 0, StatusNullPointer},
      {"null phase, bad rest", false, false, false, true, 0, 0, 0, StatusNullPointer},
      {"srcLen 0 before factor", false, false, false, false, 0, 0, 5, StatusBadSize},
      {"srcLen negative", false, false, false, false, -1, 2, 0, StatusBadSize},
      {"factor 0 before phase", false, false, false, false, 4, 0, 7, StatusBadFactor},
      {"factor negative", false, false, false, false, 4, -3, 0, StatusBadFactor},
      {"phase equal to factor", false, false, false, false, 4, 2, 2, StatusBadPhase},
      {"phase negative", false, false, false, false, 4, 2, -1, StatusBadPhase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each case, so that a stray write is reported under the case that made it.
    for (double& d : dst)
      d = -7.0;
    dstLen = -7;
    phase = c.phase;
    EXPECT_EQ(Subsample(c.nullSrc ? nullptr : src, c.srcLen, c.nullDst ? nullptr : dst,
                        c.nullDstLen ? nullptr : &dstLen, c.factor, c.nullPhase ? nullptr : &phase),
              c.expected);
    for (double d : dst)
      EXPECT_EQ(d, -7.0);
    EXPECT_EQ(dstLen, -7);
    EXPECT_EQ(phase, c.phase);
  }
}

}  // namespace
