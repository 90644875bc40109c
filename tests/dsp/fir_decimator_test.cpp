#include "dsp/fir_decimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "dsp/fir_filter.h"
#include "dsp/subsample.h"
#include "tests/dsp/random_samples.h"
#include "tests/dsp/stream_cuts.h"
#include "tests/dsp/vector_widths.h"

namespace {

using testing_support::AvailableWidths;
using testing_support::CutLengths;
using testing_support::MixedSamples;
using testing_support::StreamCut;
using testing_support::WidthForcingTest;

constexpr double kUnwritten = -777.0;

// A live state, destroyed with the test.
class Fir {
 public:
  explicit Fir(const std::vector<double>& taps) {
    EXPECT_EQ(CreateFirState(&state_, taps.data(), static_cast<int32_t>(taps.size()), nullptr),
              StatusOk);
  }
  ~Fir() { EXPECT_EQ(DestroyFirState(state_), StatusOk); }
  Fir(const Fir&) = delete;
  Fir& operator=(const Fir&) = delete;
  FirState* get() const { return state_; }

 private:
  FirState* state_ = nullptr;
};

// The tapCount latest samples, oldest first, as FirFilterOne reads them next.
std::vector<double> Window(const FirState* state) {
  const double* start = state->delayLine + state->writeIndex;
  return std::vector<double>(start, start + state->tapCount);
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // An empty vector may hold no array at all, which memcmp must not be given.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// One block the literal way: FirFilterOne for every sample, then Subsample.
std::vector<double> FilterThenSubsample(const double* x, int32_t length, int32_t factor,
                                        int32_t* phase, FirState* state) {
  std::vector<double> filtered(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i)
    EXPECT_EQ(FirFilterOne(x[i], &filtered[static_cast<size_t>(i)], state), StatusOk);
  std::vector<double> kept(static_cast<size_t>(length));
  int32_t keptCount = -1;
  EXPECT_EQ(Subsample(filtered.data(), length, kept.data(), &keptCount, factor, phase), StatusOk);
  kept.resize(static_cast<size_t>(keptCount));
  return kept;
}

// How the workspace is handed over: none, too small to use, or as large as asked for and not
// on a cache line.
enum class Workspace { kNone, kTooSmall, kSized };

// One block through FirDecimateBlock, checking that nothing past the kept outputs is written.
std::vector<double> Decimate(const double* x, int32_t length, int32_t factor, int32_t* phase,
                             FirState* state, Workspace workspace) {
  std::vector<double> scratch(
      static_cast<size_t>(FirDecimatorWorkspaceLength(state->tapCount, length)) + 1);
  double* area = workspace == Workspace::kNone ? nullptr : scratch.data() + 1;
  const int32_t areaLen =
      workspace == Workspace::kSized ? static_cast<int32_t>(scratch.size()) - 1 : 1;
  std::vector<double> kept(static_cast<size_t>(length) + 1, kUnwritten);
  int32_t keptCount = -1;
  EXPECT_EQ(
      FirDecimateBlock(x, length, kept.data(), &keptCount, factor, phase, state, area, areaLen),
      StatusOk);
  EXPECT_EQ(kept[static_cast<size_t>(keptCount)], kUnwritten);
  kept.resize(static_cast<size_t>(keptCount));
  return kept;
}

const StreamCut kCuts[] = {
    {"one block", {1 << 20}, false},
    {"whole groups", {1, 7, 3000, 1}, true},
    {"ragged", {1, 2, 1500, 3, 700, 5, 64, 1023}, false},
};

using FirDecimatorTest = WidthForcingTest;

class FirDecimatorIdentity : public FirDecimatorTest,
                             public testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

// For every cut of the stream, every width and every kind of workspace: the same bits as the
// literal path, block by block, and the same state after each block, so that FirFilterOne goes
// on seamlessly afterwards.
// What the literal path leaves after one block: its outputs and its state.
struct LiteralBlock {
  std::vector<double> kept;    // the kept outputs
  int32_t phase;               // Subsample's phase for the next block
  int32_t writeIndex;          // the state's
  std::vector<double> window;  // the tapCount latest samples
};

// The literal path over the stream cut as `lengths` says, block by block, then over `tail`
// one sample at a time.
std::vector<LiteralBlock> LiteralBlocks(const std::vector<double>& taps,
                                        const std::vector<double>& x,
                                        const std::vector<int32_t>& lengths, int32_t factor,
                                        const std::vector<double>& tail,
                                        std::vector<double>* tailOutputs) {
  Fir literal(taps);
  std::vector<LiteralBlock> blocks;
  int32_t phase = 0;
  int32_t at = 0;
  for (int32_t length : lengths) {
    std::vector<double> kept = FilterThenSubsample(&x[at], length, factor, &phase, literal.get());
    blocks.push_back({kept, phase, literal.get()->writeIndex, Window(literal.get())});
    at += length;
  }
  for (double sample : tail) {
    double y = 0.0;
    FirFilterOne(sample, &y, literal.get());
    tailOutputs->push_back(y);
  }
  return blocks;
}

TEST_P(FirDecimatorIdentity, MatchesFilterThenSubsampleBitForBit) {
  const int32_t tapCount = std::get<0>(GetParam());
  const int32_t factor = std::get<1>(GetParam());
  const std::vector<double> taps =
      MixedSamples(static_cast<size_t>(tapCount), 1000u + static_cast<uint32_t>(tapCount));
  const int32_t total = 5000;
  const std::vector<double> x = MixedSamples(total, 7u * static_cast<uint32_t>(factor));
  const std::vector<double> tail = MixedSamples(40, 99);

  for (const StreamCut& cut : kCuts) {
    const std::vector<int32_t> lengths = CutLengths(cut, factor, total);
    std::vector<double> tailOutputs;
    const std::vector<LiteralBlock> literal =
        LiteralBlocks(taps, x, lengths, factor, tail, &tailOutputs);
    for (FirDecimatorWidth width : AvailableWidths()) {
      for (Workspace workspace : {Workspace::kNone, Workspace::kTooSmall, Workspace::kSized}) {
        SCOPED_TRACE(testing::Message() << cut.name << ", width " << width << ", workspace "
                                        << static_cast<int>(workspace));
        ASSERT_EQ(SelectFirDecimatorWidth(width), width);
        Fir block(taps);
        int32_t blockPhase = 0;
        int32_t at = 0;
        for (size_t b = 0; b < lengths.size(); ++b) {
          const int32_t length = lengths[b];
          const std::vector<double> got =
              Decimate(&x[at], length, factor, &blockPhase, block.get(), workspace);
          ASSERT_TRUE(SameBits(got, literal[b].kept)) << "block at " << at << ", length " << length;
          ASSERT_EQ(blockPhase, literal[b].phase);
          ASSERT_EQ(block.get()->writeIndex, literal[b].writeIndex);
          ASSERT_TRUE(SameBits(Window(block.get()), literal[b].window));
          at += length;
        }
        for (size_t i = 0; i < tail.size(); ++i) {
          double fromBlock = 1.0;
          FirFilterOne(tail[i], &fromBlock, block.get());
          ASSERT_EQ(std::memcmp(&tailOutputs[i], &fromBlock, sizeof(double)), 0);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TapsAndFactors, FirDecimatorIdentity,
                         testing::Combine(testing::Values(1, 2, 5, 16, 17, 64, 255, 1024),
                                          testing::Values(1, 2, 3, 4, 5, 16, 200)));

TEST_F(FirDecimatorTest, BlocksAndSingleSamplesMixOnOneStream) {
  const std::vector<double> taps = MixedSamples(37, 5);
  const std::vector<double> x = MixedSamples(900, 6);
  for (FirDecimatorWidth width : AvailableWidths()) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    SelectFirDecimatorWidth(width);
    Fir literal(taps);
    Fir mixed(taps);
    int32_t phase = 0;
    for (int32_t at = 0, round = 0; at < 900; ++round) {
      // Blocks at factor 3, then single samples, then blocks at factor 2: the history runs on
      // whatever the factor.
      const int32_t factor = round % 2 == 0 ? 3 : 2;
      const int32_t length = round % 3 == 1 ? 1 : (900 - at < 90 ? 900 - at : 90);
      if (round % 3 == 1) {
        double fromLiteral = 0.0;
        double fromMixed = 1.0;
        FirFilterOne(x[at], &fromLiteral, literal.get());
        FirFilterOne(x[at], &fromMixed, mixed.get());
        ASSERT_EQ(std::memcmp(&fromLiteral, &fromMixed, sizeof(double)), 0);
      } else {
        int32_t literalPhase = 0;
        phase = 0;
        const std::vector<double> expected =
            FilterThenSubsample(&x[at], length, factor, &literalPhase, literal.get());
        ASSERT_TRUE(SameBits(
            Decimate(&x[at], length, factor, &phase, mixed.get(), Workspace::kSized), expected))
            << "block at " << at;
      }
      at += length;
    }
  }
}

TEST_F(FirDecimatorTest, PhaseBeyondTheBlockKeepsNothingButPushesTheSamples) {
  const std::vector<double> taps = {1, 2, 3};
  Fir literal(taps);
  Fir block(taps);
  const double x[2] = {4, 5};
  int32_t literalPhase = 4;
  int32_t phase = 4;
  FilterThenSubsample(x, 2, 5, &literalPhase, literal.get());
  EXPECT_TRUE(Decimate(x, 2, 5, &phase, block.get(), Workspace::kSized).empty());
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(block.get()->writeIndex, literal.get()->writeIndex);
  EXPECT_EQ(Window(block.get()), Window(literal.get()));
}

TEST_F(FirDecimatorTest, FailsInCheckOrderWritingNothing) {
  const std::vector<double> taps = {1, 2, 3, 4};
  Fir fir(taps);
  FirState* state = fir.get();
  const double warmUp[5] = {1, 2, 3, 4, 5};
  double scratch[5];
  int32_t scratchLen = 0;
  int32_t scratchPhase = 0;
  FirDecimateBlock(warmUp, 5, scratch, &scratchLen, 1, &scratchPhase, state, nullptr, 0);
  FirState foreign = *state;
  foreign.tag = 0;

  const double src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* what;
    bool nullSrc, nullDst, nullDstLen, nullPhase, nullState, foreignState;
    int32_t srcLen, factor, phase;
    int32_t expected;
  } cases[] = {
      {"null src", true, false, false, false, false, false, 8, 2, 0, StatusNullPointer},
      {"null dst", false, true, false, false, false, false, 8, 2, 0, StatusNullPointer},
      {"null dstLen", false, false, true, false, false, false, 8, 2, 0, StatusNullPointer},
      {"null phase", false, false, false, true, false, false, 8, 2, 0, StatusNullPointer},
      {"null state before a bad size", false, false, false, false, true, false, 0, 2, 0,
       StatusNullPointer},
      {"foreign state before a bad size", false, false, false, false, false, true, 0, 2, 0,
       StatusBadContext},
      {"srcLen 0 before factor 0", false, false, false, false, false, false, 0, 0, 0,
       StatusBadSize},
      {"factor 0 before a bad phase", false, false, false, false, false, false, 8, 0, 3,
       StatusBadFactor},
      {"phase = factor", false, false, false, false, false, false, 8, 2, 2, StatusBadPhase},
      {"phase negative", false, false, false, false, false, false, 8, 2, -1, StatusBadPhase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> lineBefore(state->delayLine, state->delayLine + 8);
    const int32_t indexBefore = state->writeIndex;
    double dst[8] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten,
                     kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    int32_t dstLen = -5;
    int32_t phase = c.phase;
    EXPECT_EQ(
        FirDecimateBlock(c.nullSrc ? nullptr : src, c.srcLen, c.nullDst ? nullptr : dst,
                         c.nullDstLen ? nullptr : &dstLen, c.factor, c.nullPhase ? nullptr : &phase,
                         c.nullState ? nullptr : (c.foreignState ? &foreign : state), nullptr, 0),
        c.expected);
    for (double d : dst)
      EXPECT_EQ(d, kUnwritten);
    EXPECT_EQ(dstLen, -5);
    EXPECT_EQ(phase, c.phase);
    EXPECT_EQ(std::vector<double>(state->delayLine, state->delayLine + 8), lineBefore);
    EXPECT_EQ(state->writeIndex, indexBefore);
  }
}

TEST_F(FirDecimatorTest, SelectsAnAvailableWidthForTheWholeProcess) {
  EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthWidest));
  EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthSse2));
  // A wider width is only there with every narrower one.
  if (FirDecimatorWidthAvailable(FirDecimatorWidthAvx512)) {
    EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthAvx2));
  }
  const FirDecimatorWidth widest = AvailableWidths().back();
  EXPECT_EQ(FirDecimatorWidthInUse(), widest);
  for (FirDecimatorWidth width : AvailableWidths()) {
    EXPECT_EQ(SelectFirDecimatorWidth(width), width);
    EXPECT_EQ(FirDecimatorWidthInUse(), width);
  }
  // An unavailable or unknown width falls back to the widest there is.
  for (FirDecimatorWidth width : {FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    if (!FirDecimatorWidthAvailable(width)) {
      EXPECT_EQ(SelectFirDecimatorWidth(width), widest);
    }
  }
  EXPECT_EQ(SelectFirDecimatorWidth(static_cast<FirDecimatorWidth>(3)), widest);
  EXPECT_EQ(SelectFirDecimatorWidth(FirDecimatorWidthWidest), widest);
  EXPECT_EQ(FirDecimatorWidthInUse(), widest);
}

TEST(FirDecimatorWorkspaceLength, IsZeroForBadOrOversizedArguments) {
  EXPECT_EQ(FirDecimatorWorkspaceLength(0, 1024), 0);
  EXPECT_EQ(FirDecimatorWorkspaceLength(16, 0), 0);
  EXPECT_EQ(FirDecimatorWorkspaceLength(-1, 1024), 0);
  EXPECT_EQ(FirDecimatorWorkspaceLength(INT32_MAX / 2, 1024), 0);
  EXPECT_GE(FirDecimatorWorkspaceLength(16, 1024), 1024 + 16);
}

}  // namespace
