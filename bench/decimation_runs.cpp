/*
 * Feeds the same seeded noise, block by block, to three ways of filtering and decimating it, so
 * that each can be timed or checked bit for bit against the per-sample one. A run's Block calls
 * NextInput to refill the input buffer, processes it, and leaves the outputs and their count for
 * SameBitsAsLiteral to read. Audio position and filter state carry over between blocks, so a
 * comparison needs a run that has not started yet.
 */
#include "bench/decimation_runs.h"

#include <cstring>
#include <random>

#include "dsp/reduction_lowpass.h"
#include "dsp/subsample.h"

namespace bench {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32_t kParamFactor = 1;
constexpr int32_t kParamTaps = 2;

}  // namespace

std::vector<DecimationCase> MainCases() {
  std::vector<DecimationCase> cases;
  for (int32_t taps : {16, 64, 256, 1024}) {
    // 1024 % 200 is 24, so factor 200 gets 1000 samples, five whole groups; 2, 4 and 16 keep 1024.
    for (int32_t factor : {2, 4, 16, 200})
      cases.push_back({taps, factor, 1024 % factor == 0 ? 1024 : 1000});
  }
  return cases;
}

std::vector<int32_t> ShortBlocks() {
  return {32, 64, 128, 256};
}

std::vector<double> BenchAudio(double seconds) {
  // The fixed seed repeats the engine's numbers, but the standard leaves the distribution's
  // mapping to each library, so two builds may get different noise.
  std::mt19937 engine(2026);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> audio(static_cast<size_t>(seconds * kSampleRate));
  for (double& sample : audio)
    sample = uniform(engine);
  return audio;
}

std::vector<double> EffectTaps(const DecimationCase& c) {
  std::vector<double> taps(static_cast<size_t>(c.taps));
  DesignReductionLowpass(c.factor, c.taps, taps.data());
  return taps;
}

// Keeps a reference to the audio, which must outlive the run. The output count rounds up: 1000
// samples at factor 16 give (1000 + 15) / 16 = 63.
BlockRun::BlockRun(const DecimationCase& c, const std::vector<double>& audio, Buffers buffers)
    : case_(c),
      outputCount_((c.blockLength + c.factor - 1) / c.factor),
      audio_(audio),
      buffers_(buffers),
      input_(static_cast<size_t>(c.blockLength)),
      output_(static_cast<size_t>(outputCount_)) {}

double* BlockRun::NextInput() {
  const size_t length = static_cast<size_t>(case_.blockLength);
  // A tail shorter than a block is skipped: 144000 samples give 140 blocks of 1024, and the next
  // would end at 144384, so it starts from 0. The audio must hold at least one block.
  if (at_ + length > audio_.size()) at_ = 0;
  std::memcpy(input_.data(), &audio_[at_], sizeof(double) * length);
  at_ += length;
  return buffers_ == Buffers::kInPlace ? input_.data() : output_.data();
}

ModuleRun::ModuleRun(const host::Module& module, const DecimationCase& c,
                     const std::vector<double>& audio, Buffers buffers)
    : BlockRun(c, audio, buffers) {
  host::HostSettings settings;
  settings.blockLength = c.blockLength;
  settings.inputFormat = MakePinFormat(kPinPlayBuffer, c.blockLength);
  settings.outputFormat = MakePinFormat(kPinPlayBuffer, c.blockLength);
  effect_ = std::make_unique<host::EffectHost>(module, settings);
  if (!effect_->IsLoaded()) return;
  int32_t taps = c.taps;
  int32_t factor = c.factor;
  effect_->SetParameter(kParamTaps, &taps);
  effect_->SetParameter(kParamFactor, &factor);
  effect_->GetParameter(kParamTaps, &taps);
  effect_->GetParameter(kParamFactor, &factor);
  // Reading the parameters back shows whether the effect kept the values it was given; a block
  // that is no whole number of groups is not ready either.
  ready_ = taps == c.taps && factor == c.factor && c.blockLength % c.factor == 0;
  // What the start takes, without what the host's log of its requests takes: a first run
  // grows the log to its size, and the entries of the second are dropped before counting.
  effect_->StartProcessing();
  effect_->StopProcessing();
  effect_->ClearLog();
  const int64_t before = HeapBytesInUse();
  effect_->StartProcessing();
  effect_->ClearLog();
  startBytes_ = HeapBytesInUse() - before;
}

ModuleRun::~ModuleRun() {
  if (effect_->IsLoaded()) effect_->StopProcessing();
}

void ModuleRun::Block() {
  double* out = NextInput();
  inputBlocks_.Set(0, Input(), case_.blockLength);
  outputBlocks_.Set(0, out, outputCount_);
  effect_->ProcessBlock(inputBlocks_, outputBlocks_, nullptr);
  outputs_ = out;
}

ObjectRun::ObjectRun(const DecimationCase& c, const std::vector<double>& audio, Buffers buffers)
    : BlockRun(c, audio, buffers) {
  const std::vector<double> taps = EffectTaps(c);
  if (CreatePolyphaseDecimator(&decimator_, taps.data(), c.taps, c.factor, c.blockLength) !=
      StatusOk) {
    // Null makes Ready false and keeps the destructor from destroying anything.
    decimator_ = nullptr;
  }
}

ObjectRun::~ObjectRun() {
  if (decimator_ != nullptr) DestroyPolyphaseDecimator(decimator_);
}

int64_t ObjectRun::Bytes() const {
  return PolyphaseDecimatorBytes(case_.taps, case_.factor, case_.blockLength);
}

void ObjectRun::Block() {
  double* out = NextInput();
  int32_t written = 0;
  PolyphaseDecimate(decimator_, Input(), case_.blockLength, out, &written);
  // The count can change from block to block: with 32 samples at factor 200, there is room for one
  // output, but most blocks hold no kept sample and write none.
  outputCount_ = written;
  outputs_ = out;
}

LiteralRun::LiteralRun(const DecimationCase& c, const std::vector<double>& audio)
    : BlockRun(c, audio, Buffers::kApart),
      filtered_(static_cast<size_t>(c.blockLength)),
      kept_(static_cast<size_t>(outputCount_)) {
  const std::vector<double> taps = EffectTaps(c);
  CreateFirState(&state_, taps.data(), c.taps, nullptr);
}

LiteralRun::~LiteralRun() {
  DestroyFirState(state_);
}

void LiteralRun::Block() {
  NextInput();
  const double* block = Input();
  for (int32_t i = 0; i < case_.blockLength; ++i)
    FirFilterOne(block[i], &filtered_[static_cast<size_t>(i)], state_);
  // The phase carried, so that blocks that are no whole number of groups continue the stream.
  int32_t kept = 0;
  Subsample(filtered_.data(), case_.blockLength, kept_.data(), &kept, case_.factor, &phase_);
  outputCount_ = kept;
}

bool SameBitsAsLiteral(BlockRun& run, const DecimationCase& c, const std::vector<double>& audio,
                       int32_t blocks) {
  LiteralRun literal(c, audio);
  for (int32_t b = 0; b < blocks; ++b) {
    run.Block();
    literal.Block();
    if (run.OutputCount() != literal.OutputCount()) return false;
    const size_t bytes = sizeof(double) * static_cast<size_t>(run.OutputCount());
    // Equal counts are established first, so memcmp stays within both outputs. Comparing bits also
    // tells +0.0 from -0.0, which == would not.
    if (std::memcmp(run.Outputs(), literal.Outputs(), bytes) != 0) return false;
  }
  return true;
}

std::string CaseName(const char* runner, const DecimationCase& c) {
  return std::string(runner) + "/" + std::to_string(c.taps) + "/" + std::to_string(c.factor) + "/" +
         std::to_string(c.blockLength);
}

}  // namespace bench
