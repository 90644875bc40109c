// Through the effect's table, as a host drives it: every kept output the polyphase decimator
// computes has the bits of FirFilterOne over every sample followed by Subsample, for any tap
// count, factor and cut of the stream into blocks, in each form at each vector width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "dsp/fir_decimator.h"
#include "dsp/fir_filter.h"
#include "dsp/reduction_lowpass.h"
#include "dsp/subsample.h"
#include "effect/effect_constants.h"
#include "host/effect_host.h"
#include "tests/dsp/random_samples.h"
#include "tests/dsp/vector_widths.h"
#include "tests/support/linked_module.h"

namespace {

using testing_support::AvailableWidths;
using testing_support::ForcedForms;
using testing_support::RandomSamples;

// Divisible by every factor of the table, so that the host offers each.
constexpr int32_t kBlockLength = 1200;
constexpr int32_t kStreamLength = 6000;

// The effect's taps: its cutoff rule and design, at least the fewest taps the design makes.
std::vector<double> EffectTaps(int32_t taps, int32_t factor) {
  taps = std::max(taps, kFewestDesignedTaps);
  std::vector<double> h(static_cast<size_t>(taps), 0.0);
  DesignReductionLowpass(factor, taps, h.data());
  return h;
}

// Block lengths in groups of factor samples, used in turn: whole host blocks, or shorter ones of
// several sizes.
std::vector<int32_t> BlockLengths(const std::vector<int32_t>& groups, int32_t factor) {
  std::vector<int32_t> lengths;
  for (int32_t at = 0, c = 0; at < kStreamLength; ++c) {
    int32_t length = groups[static_cast<size_t>(c) % groups.size()] * factor;
    if (length > kBlockLength) length = kBlockLength;
    if (length > kStreamLength - at) length = kStreamLength - at;
    lengths.push_back(length);
    at += length;
  }
  return lengths;
}

// The literal path over the same blocks, each starting at phase 0 as the effect's does.
std::vector<double> FilterThenSubsample(const std::vector<double>& taps, const double* x,
                                        const std::vector<int32_t>& lengths, int32_t factor) {
  FirState* state = nullptr;
  CreateFirState(&state, taps.data(), static_cast<int32_t>(taps.size()), nullptr);
  std::vector<double> kept;
  std::vector<double> filtered(kBlockLength);
  std::vector<double> block(kBlockLength);
  for (int32_t length : lengths) {
    for (int32_t i = 0; i < length; ++i)
      FirFilterOne(x[i], &filtered[static_cast<size_t>(i)], state);
    int32_t count = 0;
    int32_t phase = 0;
    Subsample(filtered.data(), length, block.data(), &count, factor, &phase);
    kept.insert(kept.end(), block.begin(), block.begin() + count);
    x += length;
  }
  DestroyFirState(state);
  return kept;
}

class DecimationIdentity : public testing::TestWithParam<std::tuple<int32_t, int32_t>> {
 protected:
  void TearDown() override {
    effect.reset();
    testing_support::ChooseFreely();
  }

  // An effect set to `taps` and `factor`; each start of processing begins from silence.
  void Load(int32_t taps, int32_t factor) {
    effect = std::make_unique<host::EffectHost>(testing_support::LinkedModule(),
                                                testing_support::PlayBufferHost(kBlockLength));
    ASSERT_TRUE(effect->IsLoaded());
    effect->SetParameter(2, &taps);
    effect->SetParameter(1, &factor);
    int32_t setTaps = 0;
    int32_t setFactor = 0;
    effect->GetParameter(2, &setTaps);
    effect->GetParameter(1, &setFactor);
    ASSERT_EQ(setTaps, taps);
    ASSERT_EQ(setFactor, factor);
  }

  // One run of the stream in blocks of `lengths`. In place, the output goes into the input
  // block's own samples.
  std::vector<double> Process(int32_t factor, const std::vector<double>& x,
                              const std::vector<int32_t>& lengths, bool inPlace) {
    effect->StartProcessing();
    std::vector<double> output;
    std::vector<double> in(kBlockLength);
    std::vector<double> out(kBlockLength);
    size_t at = 0;
    for (int32_t length : lengths) {
      in.assign(x.begin() + static_cast<std::ptrdiff_t>(at),
                x.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(length)));
      double* result = inPlace ? in.data() : out.data();
      effect->ProcessSamples(in.data(), length, result, length / factor, nullptr);
      output.insert(output.end(), result, result + length / factor);
      at += static_cast<size_t>(length);
    }
    effect->StopProcessing();
    return output;
  }

  std::unique_ptr<host::EffectHost> effect;
};

TEST_P(DecimationIdentity, EffectOutputHasTheLiteralPathsBits) {
  const int32_t taps = std::get<0>(GetParam());
  const int32_t factor = std::get<1>(GetParam());
  const std::vector<double> x =
      RandomSamples(kStreamLength, static_cast<uint32_t>(taps * 1000 + factor));
  const std::vector<double> h = EffectTaps(taps, factor);
  const std::vector<std::vector<int32_t>> cuts = {
      {kBlockLength}, {1, 3, kBlockLength, 2}, {7, 1, 11, 100}};

  ASSERT_NO_FATAL_FAILURE(Load(taps, factor));
  const std::vector<FirDecimatorWidth> widths = AvailableWidths();
  for (const std::vector<int32_t>& groups : cuts) {
    const std::vector<int32_t> lengths = BlockLengths(groups, factor);
    const std::vector<double> expected = FilterThenSubsample(h, x.data(), lengths, factor);
    for (FirDecimatorWidth width : widths) {
      for (DecimationForm form : ForcedForms()) {
        for (bool inPlace : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << "first blocks of " << groups[0] << " groups, " << DecimationFormName(form)
                       << " at width " << width << (inPlace ? ", in place" : ""));
          ASSERT_EQ(SelectFirDecimatorWidth(width), width);
          ASSERT_EQ(SelectDecimationForm(form), form);
          const std::vector<double> got = Process(factor, x, lengths, inPlace);
          ASSERT_EQ(got.size(), expected.size());
          EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)), 0);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TapsAndFactors, DecimationIdentity,
                         testing::Combine(testing::Values(1, 2, 5, 16, 17, 64, 255, 1024),
                                          testing::Values(2, 3, 4, 5, 16, 200)));

}  // namespace
