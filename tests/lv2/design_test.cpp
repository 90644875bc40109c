// The plug-in's processing linked in, apart from the LV2 glue: its filters in doubles, before
// any port format, repeat exactly the samples the module's ProcessBlock keeps however the
// stream is cut into chunks, and the reducer gives the same bits at every vector width.
#include "lv2/design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "dsp/decimation_choice.h"
#include "dsp/fir_decimator.h"
#include "lv2/reducer.h"
#include "tests/dsp/vector_widths.h"
#include "tests/lv2/module_reference.h"

namespace lv2test {
namespace {

using lv2plugin::Design;
using lv2plugin::DesignKey;
using lv2plugin::kChunkLength;

TEST(PlannedRunLength, IsTheHostsNominalBlockWithinAChunkOrAWholeChunk) {
  const struct {
    int64_t nominal;
    int32_t planned;
  } cases[] = {{0, kChunkLength}, {-64, kChunkLength},          {1, 1},
               {256, 256},        {kChunkLength, kChunkLength}, {INT64_MAX, kChunkLength}};
  for (const auto& c : cases)
    EXPECT_EQ(lv2plugin::PlannedRunLength(c.nominal), c.planned) << c.nominal;
}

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
    design->Advance(&x[at], count, false);
    design->WriteHold(0, held.data());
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

// "Smooth" asked for after a stretch of "Hold": the interpolator, left behind meanwhile, catches
// up and, once the design says it has settled, gives the literal interpolation of the kept
// samples: factor times the zero-stuffed stream through the taps, oldest first.
TEST(Design, SmoothAfterHoldIsTheLiteralInterpolationOnceSettled) {
  constexpr int32_t kFactor = 3;
  constexpr int32_t kTaps = 40;
  const std::vector<double> x = ToDoubles(Noise(9000, 31));
  const std::vector<double> kept = ModuleKept(x, kFactor, kTaps);
  const std::vector<double> h = ModuleTaps(kFactor, kTaps);
  for (const size_t smoothFrom : {size_t{1000}, size_t{2001}, size_t{2999}, size_t{4000}}) {
    SCOPED_TRACE(testing::Message() << "Smooth from " << smoothFrom);
    std::unique_ptr<Design> design(Design::Create(DesignKey{kFactor, kTaps}, 1));
    ASSERT_NE(design, nullptr);
    std::mt19937 engine(static_cast<uint32_t>(smoothFrom));
    std::uniform_int_distribution<int32_t> chunk(1, 300);
    int64_t settledAt = -1;
    size_t compared = 0;
    for (size_t at = 0; at < x.size();) {
      int32_t count = std::min<int32_t>(chunk(engine), static_cast<int32_t>(x.size() - at));
      if (at < smoothFrom) count = std::min<int32_t>(count, static_cast<int32_t>(smoothFrom - at));
      const bool smooth = at >= smoothFrom;
      if (smooth && settledAt < 0)
        settledAt = static_cast<int64_t>(at) + design->SamplesUntilSettled(true);
      design->Advance(&x[at], count, smooth);
      design->AddSamplesRun(count);
      for (int32_t i = 0; smooth && i < count; ++i) {
        const size_t n = at + static_cast<size_t>(i);
        if (static_cast<int64_t>(n) < settledAt) continue;
        double sum = 0.0;
        for (size_t j = h.size(); j-- > 0;) {
          if (j <= n && (n - j) % kFactor == 0) sum += h[j] * kept[(n - j) / kFactor];
        }
        ASSERT_EQ(design->SmoothOutput(0)[i], sum * kFactor) << "sample " << n;
        ++compared;
      }
      at += static_cast<size_t>(count);
    }
    EXPECT_GT(compared, 4000u);
  }
}

// The whole reducer, driven directly in one process so that the vector width can be forced:
// at each width Hold gives the module's kept samples as floats, and a session of changes,
// bypasses and both outputs gives the same bits at every width.
class InlineDesigns final : public lv2plugin::DesignService {
 public:
  void Attach(lv2plugin::Reducer* reducer) { reducer_ = reducer; }
  bool RequestDesign(DesignKey key) override {
    ++requests_;
    reducer_->OnDesigned(Design::Create(key, 2));
    return true;
  }
  int requests() const { return requests_; }
  bool Retire(Design* design) override {
    delete design;
    return true;
  }

 private:
  lv2plugin::Reducer* reducer_ = nullptr;
  int requests_ = 0;
};

// How a reducer is driven through a stream: its controls, its runs, and what its filters are
// planned for and run in.
struct Session {
  lv2plugin::Controls controls;      // at activation
  std::vector<uint32_t> cuts;        // the runs' lengths, in turn
  bool withChanges = false;          // factor, taps, mode and bypass moved every tenth run
  int32_t runLength = kChunkLength;  // what the first filters are planned for
  // The form of the filters made at the start and of those designed while it runs, forced
  // unless firstForm is Chosen (then whatever is forced already stays).
  DecimationForm firstForm = DecimationFormChosen;
  DecimationForm laterForm = DecimationFormChosen;
};

// `input` through a fresh stereo reducer as `session` says; counts in `requests`, when given,
// the designs it asks for.
std::vector<std::vector<float>> RunSession(const std::vector<std::vector<float>>& input,
                                           const Session& session, int* requests = nullptr) {
  InlineDesigns service;
  lv2plugin::Reducer reducer(2, 48000.0, session.runLength, &service);
  service.Attach(&reducer);
  const bool forced = session.firstForm != DecimationFormChosen;
  if (forced) SelectDecimationForm(session.firstForm);
  EXPECT_TRUE(reducer.Init());
  lv2plugin::Controls controls = session.controls;
  reducer.Activate(controls);
  if (forced) SelectDecimationForm(session.laterForm);
  const size_t length = input[0].size();
  std::vector<std::vector<float>> out(2, std::vector<float>(length));
  size_t at = 0;
  for (size_t run = 0; at < length; ++run) {
    if (session.withChanges && run % 10 == 9) {
      controls.factor = static_cast<float>(1 + (run * 7) % 13);
      controls.taps = static_cast<float>(5 + (run * 11) % 90);
      controls.mode = static_cast<float>((run / 10) % 2);
      controls.enabled = (run / 10) % 3 == 2 ? 0.0f : 1.0f;
    }
    const uint32_t frames = static_cast<uint32_t>(
        std::min<size_t>(session.cuts[run % session.cuts.size()], length - at));
    const float* in[2] = {&input[0][at], &input[1][at]};
    float* o[2] = {&out[0][at], &out[1][at]};
    reducer.Run(controls, in, o, frames);
    at += frames;
  }
  if (forced) SelectDecimationForm(DecimationFormChosen);
  if (requests != nullptr) *requests = service.requests();
  return out;
}

// Factor 5, 40 taps, in runs of up to 2000 frames.
Session WidthSession(bool withChanges) {
  Session session;
  session.controls.factor = 5;
  session.controls.taps = 40;
  session.cuts = RandomCuts(200, 3, 2000);
  session.withChanges = withChanges;
  return session;
}

TEST(Reducer, SameBitsAtEveryVectorWidthAndHoldIsTheModules) {
  const std::vector<std::vector<float>> input = {Noise(60000, 21), Noise(60000, 22)};
  const std::vector<double> keptLeft = ModuleKept(ToDoubles(input[0]), 5, 40);
  std::vector<std::vector<float>> firstSession;
  for (FirDecimatorWidth width : testing_support::AvailableWidths()) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    ASSERT_EQ(SelectFirDecimatorWidth(width), width);
    ExpectHoldOfKept(RunSession(input, WidthSession(false))[0], keptLeft, 5);
    const auto session = RunSession(input, WidthSession(true));
    if (firstSession.empty()) firstSession = session;
    EXPECT_EQ(std::memcmp(session[0].data(), firstSession[0].data(), session[0].size() * 4), 0);
    EXPECT_EQ(std::memcmp(session[1].data(), firstSession[1].data(), session[1].size() * 4), 0);
  }
  SelectFirDecimatorWidth(FirDecimatorWidthWidest);
}

// A host's short runs have the filters planned anew after a second, and the new ones take over
// without a bit changed: from the shared history to the plain one or to the samples as they
// came (a fade between the two, started where both keep the same samples), and to the shared
// history again (the heard filters go on, planned anew). Against a reducer planned for the short
// runs from the start, which asks for no design, and for Hold against the module's kept samples.
TEST(Reducer, FiltersPlannedAnewForShortRunsChangeNoBit) {
  const std::vector<std::vector<float>> input = {Noise(2 * 48000, 31), Noise(2 * 48000, 32)};
  const std::vector<double> keptLeft = ModuleKept(ToDoubles(input[0]), 5, 48);
  for (const float mode : {0.0f, 1.0f}) {
    // Factor 5, 48 taps, in runs of up to 64 frames, the first filters in the shared history.
    Session session;
    session.controls.factor = 5;
    session.controls.taps = 48;
    session.controls.mode = mode;
    session.cuts = RandomCuts(300, 33, 64);
    session.firstForm = DecimationFormShared;
    session.laterForm = DecimationFormShared;
    session.runLength = 64;
    int requests = 0;
    const auto planned = RunSession(input, session, &requests);
    EXPECT_EQ(requests, 0);
    session.runLength = kChunkLength;
    for (const DecimationForm later :
         {DecimationFormHistory, DecimationFormLinear, DecimationFormShared}) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << ", planned anew in " << DecimationFormName(later));
      session.laterForm = later;
      const auto out = RunSession(input, session, &requests);
      EXPECT_EQ(requests, 1);
      EXPECT_EQ(std::memcmp(out[0].data(), planned[0].data(), out[0].size() * 4), 0);
      EXPECT_EQ(std::memcmp(out[1].data(), planned[1].data(), out[1].size() * 4), 0);
      if (mode == 0.0f) ExpectHoldOfKept(out[0], keptLeft, 5);
    }
  }
}

}  // namespace
}  // namespace lv2test
