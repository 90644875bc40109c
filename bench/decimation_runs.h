// What the benchmarks of both builds run: the cases, the audio, and one block at a time of the
// module driven through its table as a host drives it, or of the literal per-sample path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/fir_filter.h"
#include "host/effect_host.h"
#include "host/module.h"
#include "host/sample_blocks.h"

namespace bench {

// One measured configuration.
struct DecimationCase {
  int32_t taps;         // filter taps
  int32_t factor;       // reduction factor
  int32_t blockLength;  // input samples per block, a multiple of factor
};

// Taps {16, 64, 256, 1024} by factors {2, 4, 16, 200}, in blocks of 1024 samples, or of 1000
// where the factor does not divide 1024 (the effect offers only divisors of its block).
std::vector<DecimationCase> DecimationCases();

// Seconds of audio at 48 kHz the runs cycle through: noise in [-1, 1), the same every run.
std::vector<double> BenchAudio(double seconds);

// Lowpass taps for the case; their values do not change the speed.
std::vector<double> BenchTaps(const DecimationCase& c);

// The module's ProcessBlock through its table: an effect on a host whose play buffer holds
// blockLength samples, set to the case's taps and factor, processing.
class ModuleRun {
 public:
  ModuleRun(const host::Module& module, const DecimationCase& c, const std::vector<double>& audio);
  ~ModuleRun();
  ModuleRun(const ModuleRun&) = delete;
  ModuleRun& operator=(const ModuleRun&) = delete;

  // The effect exists and took the case's taps and factor.
  bool Ready() const { return ready_; }
  // The next block of the audio, from the start again after its end.
  void Block();

 private:
  std::unique_ptr<host::EffectHost> effect_;
  DecimationCase case_;
  std::vector<double> audio_;
  std::vector<double> output_;  // one output block
  host::SampleBlocks inputs_;   // kept from block to block, as a host keeps its records
  host::SampleBlocks outputs_;
  size_t at_ = 0;  // first sample of the next block
  bool ready_ = false;
};

// The literal path the module ran before: FirFilterOne for every sample of the block, then
// Subsample.
class LiteralRun {
 public:
  LiteralRun(const DecimationCase& c, const std::vector<double>& audio);
  ~LiteralRun();
  LiteralRun(const LiteralRun&) = delete;
  LiteralRun& operator=(const LiteralRun&) = delete;

  void Block();

 private:
  DecimationCase case_;
  const std::vector<double>& audio_;
  std::vector<double> filtered_;  // one block of filtered samples
  std::vector<double> output_;    // one output block
  FirState* state_ = nullptr;
  size_t at_ = 0;
};

}  // namespace bench
