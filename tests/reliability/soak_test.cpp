// One effect processing an hour of 48 kHz audio at each of the factors 2, 4 and 200, in runs
// with its settings changed between them. Every output sample is compared, bit for bit, with
// the same filter computed offline: a plain convolution with the designed taps, added in the
// order the effect's filter adds them, restarted from silence at each start of processing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dsp/lowpass_design.h"
#include "dsp/reduction_lowpass.h"
#include "effect/effect_constants.h"
#include "host/effect_host.h"
#include "tests/support/linked_module.h"

namespace reliability {
namespace {

using testing_support::LinkedModule;

constexpr int64_t kSampleRate = 48000;
constexpr int64_t kSeconds = 3600;
// The test signal repeats with this period, a prime, so that no two blocks see the same part.
constexpr int32_t kSignalPeriod = 1000003;

// Two tones and some noise, below full scale.
std::vector<double> MakeSignal() {
  std::vector<double> signal(kSignalPeriod);
  uint32_t noise = 12345;
  for (int32_t i = 0; i < kSignalPeriod; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double white = static_cast<double>(static_cast<int32_t>(noise) >> 8) / 8388608.0;
    signal[i] = 0.5 * std::sin(0.0773 * i) + 0.3 * std::sin(1.3427 * i) + 0.2 * white;
  }
  return signal;
}

// The cutoff the effect designs with for a factor.
double CutoffFor(int32_t factor) {
  return ReductionCutoff(factor);
}

// The filter computed offline over one run: every kept output from the designed taps and the
// last tapCount inputs, oldest first.
class OfflineFilter {
 public:
  OfflineFilter(int32_t factor, int32_t tapCount, int32_t blockLength)
      : factor_(factor), taps_(tapCount), history_(tapCount - 1 + blockLength, 0.0) {
    DesignLowpassFir(CutoffFor(factor), taps_.data(), tapCount, WindowHamming, 0);
  }

  // The expected output of the next block of `blockLength` inputs, into `expected`.
  void Next(const double* block, int32_t blockLength, double* expected) {
    const int32_t tapCount = static_cast<int32_t>(taps_.size());
    std::memcpy(&history_[tapCount - 1], block, sizeof(double) * blockLength);
    for (int32_t k = 0; k < blockLength / factor_; ++k) {
      const double* window = &history_[static_cast<size_t>(k) * factor_];
      double sum = +0.0;
      for (int32_t i = 0; i < tapCount; ++i)
        sum = sum + taps_[tapCount - 1 - i] * window[i];
      expected[k] = sum;
    }
    std::memmove(history_.data(), &history_[blockLength], sizeof(double) * (tapCount - 1));
  }

 private:
  int32_t factor_;
  std::vector<double> taps_;     // as designed, taps_[0] weighting the newest input
  std::vector<double> history_;  // tapCount - 1 earlier inputs, then the current block
};

// What changes before a run.
struct RunSettings {
  int32_t taps;      // through parameter 2
  bool vector;       // input pin as a vector of doubles of the block length, else play buffer
  bool saveAndLoad;  // the project is saved and loaded again before the run
};

constexpr RunSettings kRuns[] = {
    {16, false, false}, {32, true, false}, {24, false, true},
    {17, true, false},  {16, false, true}, {20, true, true},
};
constexpr int kRunCount = sizeof kRuns / sizeof kRuns[0];

struct SoakCase {
  int32_t factor;
  int32_t blockLength;  // a multiple of the factor; 1024 has no divisor 200, so 1000 for it
};

class SoakTest : public ::testing::TestWithParam<SoakCase> {
 protected:
  void SetUp() override {
    effect_ = std::make_unique<host::EffectHost>(LinkedModule(),
                                                 host::PlayBufferHost(GetParam().blockLength));
    ASSERT_TRUE(effect_->IsLoaded());
    effect_->DescribeParameters();
    int32_t factor = GetParam().factor;
    effect_->SetParameter(1, &factor);
  }

  void Apply(const RunSettings& run) {
    int32_t taps = run.taps;
    effect_->SetParameter(2, &taps);
    PinFormat input = MakePinFormat(run.vector ? kPinVector | kPinDouble64 : kPinPlayBuffer,
                                    GetParam().blockLength);
    effect_->SetParameter(0, &input);
    if (run.saveAndLoad) {
      effect_->SetSavedBytes({});
      effect_->SaveSettings();
      const std::vector<uint8_t> saved = effect_->SavedBytes();
      effect_->SetSavedBytes(saved);
      effect_->LoadSettings();
    }
  }

  int32_t Parameter(int32_t id) {
    int32_t value = 0;
    effect_->GetParameter(id, &value);
    return value;
  }

  std::unique_ptr<host::EffectHost> effect_;
};

TEST_P(SoakTest, AnHourOfAudioMatchesTheOfflineFilter) {
  const int32_t factor = GetParam().factor;
  const int32_t blockLength = GetParam().blockLength;
  const int32_t outputLength = blockLength / factor;
  const int64_t blocksPerRun = kSeconds * kSampleRate / blockLength / kRunCount;
  static const std::vector<double> signal = MakeSignal();

  std::vector<double> block(blockLength);
  std::vector<double> output(outputLength);
  std::vector<double> expected(outputLength);
  int64_t position = 0;  // in the signal's period
  for (const RunSettings& run : kRuns) {
    Apply(run);
    ASSERT_EQ(factor, Parameter(1)) << "the settings change moved the factor";
    ASSERT_EQ(run.taps, Parameter(2));
    OfflineFilter offline(factor, run.taps, blockLength);
    effect_->StartProcessing();
    for (int64_t b = 0; b < blocksPerRun; ++b) {
      for (int32_t i = 0; i < blockLength; ++i) {
        block[i] = signal[position];
        if (++position == kSignalPeriod) position = 0;
      }
      effect_->ProcessSamples(block.data(), blockLength, output.data(), outputLength, nullptr);
      offline.Next(block.data(), blockLength, expected.data());
      if (std::memcmp(output.data(), expected.data(), sizeof(double) * outputLength) != 0) {
        for (int32_t k = 0; k < outputLength; ++k) {
          ASSERT_EQ(expected[k], output[k])
              << "taps " << run.taps << ", block " << b << " of the run, output sample " << k;
        }
      }
    }
    effect_->StopProcessing();
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, SoakTest,
                         ::testing::Values(SoakCase{2, 1024}, SoakCase{4, 1024},
                                           SoakCase{200, 1000}),
                         [](const ::testing::TestParamInfo<SoakCase>& info) {
                           return "Factor" + std::to_string(info.param.factor);
                         });

}  // namespace
}  // namespace reliability
