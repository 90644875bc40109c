#include "dsp/polyphase_decimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "dsp/fir_decimator.h"
#include "dsp/fir_filter.h"
#include "dsp/polyphase_forms.h"
#include "dsp/polyphase_plan.h"
#include "dsp/subsample.h"
#include "tests/dsp/random_samples.h"
#include "tests/dsp/stream_cuts.h"
#include "tests/dsp/vector_widths.h"

namespace {

using testing_support::AvailableWidths;
using testing_support::CutLengths;
using testing_support::ForcedForms;
using testing_support::MixedSamples;
using testing_support::StreamCut;
using testing_support::WidthForcingTest;

constexpr double kUnwritten = -777.0;

bool SameBits(const double* a, const double* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(double)) == 0;
}

// The same bits, except that a NaN matches any NaN: where two NaNs meet in an addition, which
// one's sign and payload the sum keeps depends on the operands' order in the instruction, and
// compilers treat addition as commutative, so FirFilterOne's own NaNs differ between builds.
bool SameOutput(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || SameBits(&a, &b, 1);
}

// The literal path over the whole stream: FirFilterOne for every sample, then Subsample from
// phase 0.
std::vector<double> FilterThenSubsample(const std::vector<double>& taps,
                                        const std::vector<double>& x, int32_t factor) {
  FirState* state = nullptr;
  EXPECT_EQ(CreateFirState(&state, taps.data(), static_cast<int32_t>(taps.size()), nullptr),
            StatusOk);
  std::vector<double> filtered(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    FirFilterOne(x[i], &filtered[i], state);
  DestroyFirState(state);
  std::vector<double> kept(x.size());
  int32_t count = 0;
  int32_t phase = 0;
  Subsample(filtered.data(), static_cast<int32_t>(x.size()), kept.data(), &count, factor, &phase);
  kept.resize(static_cast<size_t>(count));
  return kept;
}

// A live decimator, destroyed with the test.
class Decimator {
 public:
  Decimator(const std::vector<double>& taps, int32_t factor, int32_t maxBlockLength) {
    EXPECT_EQ(CreatePolyphaseDecimator(&decimator_, taps.data(), static_cast<int32_t>(taps.size()),
                                       factor, maxBlockLength),
              StatusOk);
  }
  ~Decimator() { EXPECT_EQ(DestroyPolyphaseDecimator(decimator_), StatusOk); }
  Decimator(const Decimator&) = delete;
  Decimator& operator=(const Decimator&) = delete;
  PolyphaseDecimator* get() const { return decimator_; }

 private:
  PolyphaseDecimator* decimator_ = nullptr;
};

// How a run hands its samples over.
enum class Buffers {
  kApart,        // src and dst separate
  kInPlace,      // dst is src
  kOutputAhead,  // dst one sample after src, inside it
  kOutputBehind  // dst one sample before src
};

// One run through the decimator, its samples copied into a buffer laid out as `buffers` says;
// checks that nothing past the outputs is written. Appends the outputs to `out`.
void RunOnce(PolyphaseDecimator* d, const double* x, int32_t length, Buffers buffers,
             std::vector<double>* out) {
  std::vector<double> area(static_cast<size_t>(length) + 3, kUnwritten);
  std::vector<double> apart(static_cast<size_t>(length) + 1, kUnwritten);
  double* src = area.data() + 1;
  double* dst = apart.data();
  if (buffers == Buffers::kInPlace) dst = src;
  if (buffers == Buffers::kOutputAhead) dst = src + 1;
  if (buffers == Buffers::kOutputBehind) dst = src - 1;
  std::memcpy(src, x, sizeof(double) * static_cast<size_t>(length));
  int32_t written = -1;
  ASSERT_EQ(PolyphaseDecimate(d, src, length, dst, &written), StatusOk);
  if (buffers == Buffers::kApart) {
    EXPECT_EQ(dst[written], kUnwritten);
  }
  out->insert(out->end(), dst, dst + written);
}

const StreamCut kCuts[] = {
    {"whole stream", {1 << 20}, false},
    {"whole groups", {1, 7, 3, 1}, true},
    {"ragged, empty runs among them", {1, 0, 2, 150, 3, 0, 70, 5, 64, 99}, false},
};

// The largest blocks the decimators are built for: short blocks keep running sums, longer ones
// the samples; runs longer than the largest block are taken in pieces.
constexpr int32_t kMaxBlocks[] = {16, 128};

using PolyphaseDecimatorTest = WidthForcingTest;

// Every form at every width this machine runs, the free choice (Chosen, Widest) first.
std::vector<std::pair<DecimationForm, FirDecimatorWidth>> FormsAtWidths() {
  std::vector<std::pair<DecimationForm, FirDecimatorWidth>> pairs = {
      {DecimationFormChosen, FirDecimatorWidthWidest}};
  for (FirDecimatorWidth width : AvailableWidths()) {
    for (DecimationForm form : ForcedForms())
      pairs.emplace_back(form, width);
  }
  return pairs;
}

void Force(DecimationForm form, FirDecimatorWidth width) {
  SelectFirDecimatorWidth(width);
  ASSERT_EQ(FirDecimatorWidthForced(), width);
  ASSERT_EQ(SelectDecimationForm(form), form);
}

class PolyphaseIdentity : public PolyphaseDecimatorTest,
                          public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

// For every cut of the stream, every form at every width and every way of handing the buffers
// over: the bits of the literal path (NaNs where it has NaNs), with infinities and NaNs in the
// stream. The streams are long against the largest block, so the history moves to its front many
// times.
TEST_P(PolyphaseIdentity, MatchesFilterThenSubsampleBitForBit) {
  const int32_t tapCount = std::get<0>(GetParam());
  const int32_t factor = std::get<1>(GetParam());
  const std::vector<double> taps =
      MixedSamples(static_cast<size_t>(tapCount), 1000u + static_cast<uint32_t>(tapCount));
  const int32_t total = 6000;
  const std::vector<double> x = MixedSamples(total, 7u * static_cast<uint32_t>(factor), true);
  const std::vector<double> expected = FilterThenSubsample(taps, x, factor);

  for (const StreamCut& cut : kCuts) {
    const std::vector<int32_t> lengths = CutLengths(cut, factor, total);
    const int32_t longest = *std::max_element(lengths.begin(), lengths.end());
    for (int32_t maxBlock : kMaxBlocks) {
      for (const auto& [form, width] : FormsAtWidths()) {
        for (Buffers buffers :
             {Buffers::kApart, Buffers::kInPlace, Buffers::kOutputAhead, Buffers::kOutputBehind}) {
          // A run longer than the largest block may not write ahead of its own samples.
          if (longest > maxBlock && buffers == Buffers::kOutputAhead) continue;
          SCOPED_TRACE(testing::Message() << cut.name << ", largest block " << maxBlock << ", "
                                          << DecimationFormName(form) << " at width " << width
                                          << ", buffers " << static_cast<int>(buffers));
          ASSERT_NO_FATAL_FAILURE(Force(form, width));
          Decimator d(taps, factor, maxBlock);
          if (form != DecimationFormChosen) {
            ASSERT_EQ(PolyphaseDecimatorForm(d.get()), form);
            ASSERT_EQ(PolyphaseDecimatorWidth(d.get()), width);
          }
          std::vector<double> got;
          int32_t at = 0;
          for (int32_t length : lengths) {
            ASSERT_NO_FATAL_FAILURE(RunOnce(d.get(), &x[at], length, buffers, &got));
            at += length;
            ASSERT_EQ(PolyphaseDecimatorPhase(d.get()), (factor - at % factor) % factor);
          }
          ASSERT_EQ(got.size(), expected.size());
          for (size_t k = 0; k < got.size(); ++k) {
            ASSERT_TRUE(SameOutput(got[k], expected[k]))
                << "output " << k << ": " << got[k] << " for " << expected[k];
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TapsAndFactors, PolyphaseIdentity,
                         testing::Combine(testing::Values(1, 2, 5, 16, 17, 64, 255, 1024),
                                          testing::Values(1, 2, 3, 4, 5, 16, 200)));

class PolyphasePairIdentity : public PolyphaseDecimatorTest,
                              public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

// Two streams through a pair of decimators, for every cut, every form at every width, apart and
// in place: each gets the bits of its own literal path, whether the pair shares its taps (run
// side by side where the form allows) or not (each as alone), with infinities and NaNs in one
// stream only, so that a lane taking the other's samples would show.
TEST_P(PolyphasePairIdentity, EachStreamMatchesItsOwnLiteralPathBitForBit) {
  const int32_t tapCount = std::get<0>(GetParam());
  const int32_t factor = std::get<1>(GetParam());
  const std::vector<double> taps = MixedSamples(static_cast<size_t>(tapCount), 77);
  const std::vector<double> otherTaps = MixedSamples(static_cast<size_t>(tapCount), 78);
  const int32_t total = 3000;
  const std::vector<double> x[2] = {MixedSamples(total, 5, true), MixedSamples(total, 6)};

  for (bool sameTaps : {true, false}) {
    const std::vector<double>* secondTaps = sameTaps ? &taps : &otherTaps;
    const std::vector<double> expected[2] = {FilterThenSubsample(taps, x[0], factor),
                                             FilterThenSubsample(*secondTaps, x[1], factor)};
    for (const StreamCut& cut : kCuts) {
      const std::vector<int32_t> lengths = CutLengths(cut, factor, total);
      for (int32_t maxBlock : kMaxBlocks) {
        for (const auto& [form, width] : FormsAtWidths()) {
          for (bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (sameTaps ? "same taps, " : "other taps, ") << cut.name
                         << ", largest block " << maxBlock << ", " << DecimationFormName(form)
                         << " at width " << width << (inPlace ? ", in place" : ", apart"));
            ASSERT_NO_FATAL_FAILURE(Force(form, width));
            Decimator first(taps, factor, maxBlock);
            Decimator second(*secondTaps, factor, maxBlock);
            std::vector<double> got[2];
            int32_t at = 0;
            for (int32_t length : lengths) {
              std::vector<double> src[2];
              std::vector<double> apart[2];
              for (int s = 0; s < 2; ++s) {
                src[s].assign(&x[s][at], &x[s][at] + length);
                apart[s].assign(static_cast<size_t>(length) + 1, kUnwritten);
              }
              double* dst[2] = {inPlace ? src[0].data() : apart[0].data(),
                                inPlace ? src[1].data() : apart[1].data()};
              int32_t written = -1;
              ASSERT_EQ(PolyphaseDecimatePair(first.get(), second.get(), src[0].data(),
                                              src[1].data(), length, dst[0], dst[1], &written),
                        StatusOk);
              for (int s = 0; s < 2; ++s) {
                if (!inPlace) {
                  EXPECT_EQ(dst[s][written], kUnwritten);
                }
                got[s].insert(got[s].end(), dst[s], dst[s] + written);
              }
              at += length;
              ASSERT_EQ(PolyphaseDecimatorPhase(second.get()), (factor - at % factor) % factor);
            }
            for (int s = 0; s < 2; ++s) {
              ASSERT_EQ(got[s].size(), expected[s].size());
              for (size_t k = 0; k < got[s].size(); ++k) {
                ASSERT_TRUE(SameOutput(got[s][k], expected[s][k]))
                    << "stream " << s << ", output " << k << ": " << got[s][k] << " for "
                    << expected[s][k];
              }
            }
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TapsAndFactors, PolyphasePairIdentity,
                         testing::Combine(testing::Values(1, 5, 17, 64, 255),
                                          testing::Values(1, 2, 4, 5, 200)));

// Taps that differ in one tap only, wherever the form arranges that tap: the second stream
// keeps its own, so a pair never runs on the first's.
TEST_F(PolyphaseDecimatorTest, PairRunsSideBySideOnlyOnTapsAlikeInEveryTap) {
  const int32_t factor = 4;
  const std::vector<double> taps = MixedSamples(40, 21);
  const std::vector<double> x[2] = {MixedSamples(64, 22), MixedSamples(64, 23)};
  for (const auto& [form, width] : FormsAtWidths()) {
    ASSERT_NO_FATAL_FAILURE(Force(form, width));
    for (size_t changed = 0; changed < taps.size(); ++changed) {
      SCOPED_TRACE(testing::Message() << DecimationFormName(form) << " at width " << width
                                      << ", tap " << changed << " changed");
      std::vector<double> otherTaps = taps;
      otherTaps[changed] += 0.25;
      const std::vector<double> expected = FilterThenSubsample(otherTaps, x[1], factor);
      Decimator first(taps, factor, 64);
      Decimator second(otherTaps, factor, 64);
      std::vector<double> dst[2] = {std::vector<double>(16), std::vector<double>(16)};
      int32_t written = 0;
      ASSERT_EQ(PolyphaseDecimatePair(first.get(), second.get(), x[0].data(), x[1].data(), 64,
                                      dst[0].data(), dst[1].data(), &written),
                StatusOk);
      ASSERT_EQ(written, 16);
      EXPECT_TRUE(SameBits(dst[1].data(), expected.data(), 16));
    }
  }
}

// A pair built as one, at every width: both of the form the trial chose for pairs, each stream
// with its own literal path's bits; what it refuses leaves both handles as they were.
TEST_F(PolyphaseDecimatorTest, PairForRunsBuildsBothAlike) {
  const std::vector<double> taps = MixedSamples(255, 31);
  const int32_t factor = 4;
  const std::vector<double> x[2] = {MixedSamples(1024, 32, true), MixedSamples(1024, 33)};
  const std::vector<double> expected[2] = {FilterThenSubsample(taps, x[0], factor),
                                           FilterThenSubsample(taps, x[1], factor)};
  for (FirDecimatorWidth width : AvailableWidths()) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    ASSERT_NO_FATAL_FAILURE(Force(DecimationFormChosen, width));
    PolyphaseDecimator* first = nullptr;
    PolyphaseDecimator* second = nullptr;
    ASSERT_EQ(
        CreatePolyphaseDecimatorPairForRuns(&first, &second, taps.data(), 255, factor, 256, 64),
        StatusOk);
    EXPECT_EQ(PolyphaseDecimatorForm(first), PolyphaseDecimatorForm(second));
    EXPECT_EQ(PolyphaseDecimatorWidth(first), width);
    EXPECT_EQ(PolyphaseDecimatorWidth(second), width);
    std::vector<double> got[2] = {std::vector<double>(256), std::vector<double>(256)};
    int32_t written = 0;
    ASSERT_EQ(PolyphaseDecimatePair(first, second, x[0].data(), x[1].data(), 1024, got[0].data(),
                                    got[1].data(), &written),
              StatusOk);
    ASSERT_EQ(written, 256);
    for (int s = 0; s < 2; ++s) {
      for (size_t k = 0; k < 256; ++k)
        ASSERT_TRUE(SameOutput(got[s][k], expected[s][k])) << "stream " << s << ", output " << k;
    }
    EXPECT_EQ(DestroyPolyphaseDecimator(first), StatusOk);
    EXPECT_EQ(DestroyPolyphaseDecimator(second), StatusOk);
  }
  PolyphaseDecimator* first = nullptr;
  PolyphaseDecimator* second = nullptr;
  EXPECT_EQ(CreatePolyphaseDecimatorPairForRuns(&first, nullptr, taps.data(), 255, factor, 256, 64),
            StatusNullPointer);
  EXPECT_EQ(CreatePolyphaseDecimatorPairForRuns(&first, &second, taps.data(), 255, factor, 256, 0),
            StatusBadSize);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST_F(PolyphaseDecimatorTest, PairRefusesWhatItCannotRunWritingNothing) {
  const std::vector<double> taps = MixedSamples(12, 9);
  Decimator a(taps, 3, 16);
  Decimator b(taps, 3, 16);
  Decimator c(taps, 3, 16);
  Decimator otherFactor(taps, 2, 16);
  std::vector<unsigned char> foreignBytes(256, 0);
  auto* foreign = reinterpret_cast<PolyphaseDecimator*>(foreignBytes.data());
  std::vector<double> src(40, 1.0);
  std::vector<double> dst(40, kUnwritten);
  int32_t written = -5;
  // b one sample further on than a: its next kept sample falls elsewhere in the run.
  ASSERT_EQ(PolyphaseDecimate(b.get(), src.data(), 1, dst.data(), &written), StatusOk);
  dst.assign(40, kUnwritten);
  const struct {
    const char* what;
    PolyphaseDecimator* first;
    PolyphaseDecimator* second;
    const double* secondSrc;
    int32_t srcLen;
    double* secondDst;
    int32_t expected;
  } cases[] = {
      {"null second", a.get(), nullptr, src.data(), 8, dst.data(), StatusNullPointer},
      {"null second src", a.get(), a.get(), nullptr, 8, dst.data(), StatusNullPointer},
      {"null second dst", a.get(), a.get(), src.data(), 8, nullptr, StatusNullPointer},
      {"foreign", a.get(), foreign, src.data(), 8, dst.data(), StatusBadContext},
      {"the same twice", a.get(), a.get(), src.data(), 8, dst.data(), StatusBadContext},
      {"other factors", a.get(), otherFactor.get(), src.data(), 8, dst.data(), StatusBadContext},
      {"other phases", a.get(), b.get(), src.data(), 8, dst.data(), StatusBadContext},
      {"other factors before a bad size", a.get(), otherFactor.get(), src.data(), -1, dst.data(),
       StatusBadContext},
      {"negative length", a.get(), c.get(), src.data(), -1, dst.data(), StatusBadSize},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    written = -5;
    std::vector<double> firstDst(40, kUnwritten);
    EXPECT_EQ(PolyphaseDecimatePair(one.first, one.second, src.data(), one.secondSrc, one.srcLen,
                                    firstDst.data(), one.secondDst, &written),
              one.expected);
    EXPECT_EQ(written, -5);
    EXPECT_EQ(firstDst, std::vector<double>(40, kUnwritten));
    EXPECT_EQ(PolyphaseDecimatorPhase(a.get()), 0);
  }
  EXPECT_EQ(dst, std::vector<double>(40, kUnwritten));
  EXPECT_EQ(src, std::vector<double>(40, 1.0));
  // At one phase, buffers that would let one stream's outputs land on what the other still
  // reads, or a long run write ahead of its own samples.
  ASSERT_EQ(PolyphaseDecimate(a.get(), src.data(), 1, dst.data(), &written), StatusOk);
  std::vector<double> other(40, 2.0);
  std::vector<double> out(40, kUnwritten);
  const struct {
    const char* what;
    double* firstDst;
    double* secondDst;
    int32_t srcLen;
  } overlaps[] = {
      {"first's dst on the second's samples", other.data() + 2, out.data(), 8},
      {"second's dst on the first's samples", out.data(), src.data() + 1, 8},
      {"dsts on one another", out.data(), out.data() + 1, 8},
      {"long run ahead of its own samples", src.data() + 3, out.data(), 20},
  };
  for (const auto& one : overlaps) {
    SCOPED_TRACE(one.what);
    written = -5;
    EXPECT_EQ(PolyphaseDecimatePair(a.get(), b.get(), src.data(), other.data(), one.srcLen,
                                    one.firstDst, one.secondDst, &written),
              StatusBadSize);
    EXPECT_EQ(written, -5);
  }
  EXPECT_EQ(src, std::vector<double>(40, 1.0));
  EXPECT_EQ(other, std::vector<double>(40, 2.0));
  EXPECT_EQ(out, std::vector<double>(40, kUnwritten));
  EXPECT_EQ(PolyphaseDecimatorPhase(a.get()), 2);
  EXPECT_EQ(PolyphaseDecimatorPhase(b.get()), 2);
  // An empty run needs no buffers.
  EXPECT_EQ(
      PolyphaseDecimatePair(a.get(), b.get(), nullptr, nullptr, 0, nullptr, nullptr, &written),
      StatusOk);
  EXPECT_EQ(written, 0);
}

TEST_F(PolyphaseDecimatorTest, ResetStartsTheStreamAgainFromSilence) {
  const std::vector<double> taps = MixedSamples(33, 3);
  const std::vector<double> x = MixedSamples(500, 4);
  const std::vector<double> expected = FilterThenSubsample(taps, x, 3);
  Decimator d(taps, 3, 64);
  std::vector<double> first;
  RunOnce(d.get(), x.data(), 101, Buffers::kApart, &first);
  ASSERT_EQ(ResetPolyphaseDecimator(d.get()), StatusOk);
  EXPECT_EQ(PolyphaseDecimatorPhase(d.get()), 0);
  std::vector<double> again;
  RunOnce(d.get(), x.data(), 500, Buffers::kApart, &again);
  ASSERT_EQ(again.size(), expected.size());
  EXPECT_TRUE(SameBits(again.data(), expected.data(), again.size()));
}

TEST_F(PolyphaseDecimatorTest, LongRunWritingAheadOfItsSamplesIsRefused) {
  const std::vector<double> taps = MixedSamples(16, 8);
  Decimator d(taps, 2, 8);
  std::vector<double> area(40, 1.0);
  int32_t written = -5;
  EXPECT_EQ(PolyphaseDecimate(d.get(), area.data(), 20, area.data() + 3, &written), StatusBadSize);
  EXPECT_EQ(written, -5);
  EXPECT_EQ(PolyphaseDecimatorPhase(d.get()), 0);
  EXPECT_EQ(area, std::vector<double>(40, 1.0));
  // Within the largest block any overlap is fine.
  EXPECT_EQ(PolyphaseDecimate(d.get(), area.data(), 8, area.data() + 3, &written), StatusOk);
  EXPECT_EQ(written, 4);
}

TEST_F(PolyphaseDecimatorTest, FailsInCheckOrderWritingNothing) {
  const std::vector<double> taps = {1, 2, 3, 4};
  Decimator d(taps, 2, 16);
  PolyphaseDecimator* live = d.get();
  // A foreign record: the right size, no tag.
  std::vector<unsigned char> foreignBytes(256, 0);
  auto* foreign = reinterpret_cast<PolyphaseDecimator*>(foreignBytes.data());
  const double src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double dst[8];
  const struct {
    const char* what;
    PolyphaseDecimator* decimator;
    const double* src;
    int32_t srcLen;
    double* dst;
    bool nullDstLen;
    int32_t expected;
  } cases[] = {
      {"null decimator", nullptr, src, 8, dst, false, StatusNullPointer},
      {"null dstLen", live, src, 8, dst, true, StatusNullPointer},
      {"null src", live, nullptr, 8, dst, false, StatusNullPointer},
      {"null dst", live, src, 8, nullptr, false, StatusNullPointer},
      {"foreign before a bad size", foreign, src, -1, dst, false, StatusBadContext},
      {"negative length", live, src, -1, dst, false, StatusBadSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (double& out : dst)
      out = kUnwritten;
    int32_t written = -5;
    EXPECT_EQ(
        PolyphaseDecimate(c.decimator, c.src, c.srcLen, c.dst, c.nullDstLen ? nullptr : &written),
        c.expected);
    EXPECT_EQ(written, -5);
    for (double out : dst)
      EXPECT_EQ(out, kUnwritten);
  }
  // An empty run needs no buffers and moves nothing.
  int32_t written = -5;
  EXPECT_EQ(PolyphaseDecimate(live, nullptr, 0, nullptr, &written), StatusOk);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(PolyphaseDecimatorPhase(live), 0);

  EXPECT_EQ(PolyphaseDecimatorPhase(nullptr), -1);
  EXPECT_EQ(PolyphaseDecimatorPhase(foreign), -1);
  EXPECT_EQ(ResetPolyphaseDecimator(nullptr), StatusNullPointer);
  EXPECT_EQ(ResetPolyphaseDecimator(foreign), StatusBadContext);
  EXPECT_EQ(DestroyPolyphaseDecimator(nullptr), StatusNullPointer);
  EXPECT_EQ(DestroyPolyphaseDecimator(foreign), StatusBadContext);
}

TEST(PolyphaseDecimatorCreate, ChecksItsArgumentsInOrder) {
  const double taps[4] = {1, 2, 3, 4};
  PolyphaseDecimator* untouched = reinterpret_cast<PolyphaseDecimator*>(&untouched);
  PolyphaseDecimator* d = untouched;
  const struct {
    const char* what;
    bool nullHandle, nullTaps;
    int32_t tapCount, factor, maxBlock;
    int32_t expected;
  } cases[] = {
      {"null handle", true, false, 4, 2, 8, StatusNullPointer},
      {"null taps before a bad count", false, true, 0, 2, 8, StatusNullPointer},
      {"no taps before a bad factor", false, false, 0, 0, 8, StatusBadFirLength},
      {"factor 0 before a bad block", false, false, 4, 0, 0, StatusBadFactor},
      {"block 0", false, false, 4, 2, 0, StatusBadSize},
      {"too large for a 32-bit block", false, false, 4, 1, INT32_MAX, StatusNoMemory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CreatePolyphaseDecimator(c.nullHandle ? nullptr : &d, c.nullTaps ? nullptr : taps,
                                       c.tapCount, c.factor, c.maxBlock),
              c.expected);
    EXPECT_EQ(d, untouched);
  }
}

// A decimator planned for short runs still takes any run its block holds, in one piece, and
// keeps the literal path's bits; run lengths its block cannot hold are refused.
TEST(PolyphaseDecimatorCreate, ForRunsTakesTheRunsItsBlockHolds) {
  const double taps[4] = {1, 2, 3, 4};
  PolyphaseDecimator* untouched = reinterpret_cast<PolyphaseDecimator*>(&untouched);
  PolyphaseDecimator* d = untouched;
  EXPECT_EQ(CreatePolyphaseDecimatorForRuns(nullptr, taps, 4, 2, 8, 0), StatusNullPointer);
  for (int32_t runLength : {0, -1, 9}) {
    SCOPED_TRACE(runLength);
    EXPECT_EQ(CreatePolyphaseDecimatorForRuns(&d, taps, 4, 2, 8, runLength), StatusBadSize);
    EXPECT_EQ(d, untouched);
  }

  const int32_t tapCount = 256;
  const int32_t factor = 4;
  const std::vector<double> designed = MixedSamples(tapCount, 31);
  const std::vector<double> x = MixedSamples(3000, 32);
  const std::vector<double> expected = FilterThenSubsample(designed, x, factor);
  for (int32_t runLength : {1, 64, 1024}) {
    SCOPED_TRACE(runLength);
    PolyphaseDecimator* planned = nullptr;
    ASSERT_EQ(CreatePolyphaseDecimatorForRuns(&planned, designed.data(), tapCount, factor, 1024,
                                              runLength),
              StatusOk);
    std::vector<double> got(expected.size());
    int32_t written = 0;
    int32_t outputs = 0;
    for (int32_t at = 0; at < 3000; at += 1000) {
      ASSERT_EQ(PolyphaseDecimate(planned, &x[at], 1000, &got[written], &outputs), StatusOk);
      written += outputs;
    }
    ASSERT_EQ(written, static_cast<int32_t>(expected.size()));
    for (size_t k = 0; k < got.size(); ++k)
      ASSERT_TRUE(SameOutput(got[k], expected[k])) << "output " << k;
    DestroyPolyphaseDecimator(planned);
  }
}

// At most 32 bytes per tap and 16 per sample of the largest block, plus the record; the
// cases include the layouts that come closest (a factor near the tap count, short blocks).
TEST(PolyphaseDecimatorBytes, StayWithinThirtyTwoPerTapAndSixteenPerBlockSample) {
  constexpr int64_t kRecord = 256;
  for (int32_t taps : {1, 2, 5, 16, 64, 199, 200, 201, 256, 1000, 1024, 65536, 1 << 20}) {
    for (int32_t factor : {1, 2, 3, 4, 16, 199, 200, 201, 1000}) {
      for (int32_t block : {1, 2, 32, 200, 201, 1000, 1024, 4096}) {
        const int64_t bytes = PolyphaseDecimatorBytes(taps, factor, block);
        ASSERT_GT(bytes, 0);
        EXPECT_LE(bytes, 32 * int64_t{taps} + 16 * int64_t{block} + kRecord)
            << taps << " taps, factor " << factor << ", block " << block;
      }
    }
  }
  EXPECT_EQ(PolyphaseDecimatorBytes(0, 2, 8), 0);
  EXPECT_EQ(PolyphaseDecimatorBytes(4, 0, 8), 0);
  EXPECT_EQ(PolyphaseDecimatorBytes(4, 2, 0), 0);
  EXPECT_EQ(PolyphaseDecimatorBytes(4, 1, INT32_MAX), 0);
}

// A host may announce blocks of a hundred million samples and more. Running sums take every
// sample of a block into every output of it, so that one such block would take days; the plan
// keeps a history there, the largest an allocation holds (planned only: nothing is built).
TEST(PolyphaseDecimatorPlan, HugeBlocksKeepAHistory) {
  const std::vector<double> taps = MixedSamples(1024, 33);
  for (int32_t tapCount : {64, 1024}) {
    for (int32_t factor : {2, 3}) {
      for (int32_t block : {140574975, 200000000}) {
        SCOPED_TRACE(testing::Message()
                     << tapCount << " taps, factor " << factor << ", block " << block);
        const DecimatorLayout layout =
            PlanDecimator(taps.data(), tapCount, factor, block, block, 1);
        EXPECT_TRUE(layout.form == &HistoryForm || layout.form == &SharedHistoryForm);
        EXPECT_LE(layout.totalBytes, INT32_MAX);
      }
    }
  }
}

}  // namespace
