#include "bench/decimation_runs.h"

#include <random>

#include "dsp/lowpass_design.h"
#include "dsp/subsample.h"

namespace bench {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kParamFactor = 1;
constexpr int32_t kParamTaps = 2;

// Where the next block starts, back at the beginning once a whole block no longer fits.
size_t NextBlock(size_t at, int32_t blockLength, size_t audioLength) {
  at += static_cast<size_t>(blockLength);
  return at + static_cast<size_t>(blockLength) > audioLength ? 0 : at;
}

}  // namespace

std::vector<DecimationCase> DecimationCases() {
  std::vector<DecimationCase> cases;
  for (int32_t taps : {16, 64, 256, 1024}) {
    for (int32_t factor : {2, 4, 16, 200})
      cases.push_back({taps, factor, 1024 % factor == 0 ? 1024 : 1000});
  }
  return cases;
}

std::vector<double> BenchAudio(double seconds) {
  std::mt19937 engine(2026);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> audio(static_cast<size_t>(seconds * kSampleRate));
  for (double& sample : audio)
    sample = uniform(engine);
  return audio;
}

std::vector<double> BenchTaps(const DecimationCase& c) {
  std::vector<double> taps(static_cast<size_t>(c.taps));
  DesignLowpassFir(0.5 / c.factor, taps.data(), c.taps, WindowHamming, 0);
  return taps;
}

ModuleRun::ModuleRun(const host::Module& module, const DecimationCase& c,
                     const std::vector<double>& audio)
    : case_(c), audio_(audio), output_(static_cast<size_t>(c.blockLength / c.factor)) {
  host::HostSettings settings;
  settings.blockLength = c.blockLength;
  settings.inputFormat = host::MakePinFormat(kPinPlayBuffer, c.blockLength);
  settings.outputFormat = host::MakePinFormat(kPinPlayBuffer, c.blockLength);
  effect_ = std::make_unique<host::EffectHost>(module, settings);
  if (!effect_->IsLoaded()) return;
  int32_t taps = c.taps;
  int32_t factor = c.factor;
  effect_->SetParameter(kParamTaps, &taps);
  effect_->SetParameter(kParamFactor, &factor);
  effect_->GetParameter(kParamTaps, &taps);
  effect_->GetParameter(kParamFactor, &factor);
  ready_ = taps == c.taps && factor == c.factor;
  effect_->StartProcessing();
}

ModuleRun::~ModuleRun() {
  if (effect_->IsLoaded()) effect_->StopProcessing();
}

void ModuleRun::Block() {
  inputs_.Set(0, &audio_[at_], case_.blockLength);
  outputs_.Set(0, output_.data(), static_cast<int32_t>(output_.size()));
  effect_->ProcessBlock(inputs_, outputs_, nullptr);
  at_ = NextBlock(at_, case_.blockLength, audio_.size());
}

LiteralRun::LiteralRun(const DecimationCase& c, const std::vector<double>& audio)
    : case_(c),
      audio_(audio),
      filtered_(static_cast<size_t>(c.blockLength)),
      output_(static_cast<size_t>(c.blockLength / c.factor)) {
  const std::vector<double> taps = BenchTaps(c);
  CreateFirState(&state_, taps.data(), c.taps, nullptr);
}

LiteralRun::~LiteralRun() {
  DestroyFirState(state_);
}

void LiteralRun::Block() {
  const double* block = &audio_[at_];
  for (int32_t i = 0; i < case_.blockLength; ++i)
    FirFilterOne(block[i], &filtered_[static_cast<size_t>(i)], state_);
  int32_t kept = 0;
  int32_t phase = 0;
  Subsample(filtered_.data(), case_.blockLength, output_.data(), &kept, case_.factor, &phase);
  at_ = NextBlock(at_, case_.blockLength, audio_.size());
}

}  // namespace bench
