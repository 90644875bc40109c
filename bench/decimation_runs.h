// What the benchmarks of both builds run: the cases, the audio, and one block at a time of the
// module driven through its table as a host drives it, of the polyphase decimator, or of the
// literal per-sample path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/fir_filter.h"
#include "dsp/polyphase_decimator.h"
#include "host/effect_host.h"
#include "host/module.h"
#include "host/sample_blocks.h"

namespace bench {

// One measured configuration.
struct DecimationCase {
  int32_t taps;         // filter taps
  int32_t factor;       // reduction factor
  int32_t blockLength;  // input samples per block
};

// Taps {16, 64, 256, 1024} by factors {2, 4, 16, 200}, in blocks of 1024 samples, or of 1000
// where the factor does not divide 1024 (the effect offers only divisors of its block).
std::vector<DecimationCase> MainCases();

// The short blocks a host or a plug-in may run: 32, 64, 128 and 256 samples.
std::vector<int32_t> ShortBlocks();

// Seconds of audio at 48 kHz the runs cycle through: noise in [-1, 1), the same every run.
std::vector<double> BenchAudio(double seconds);

// The effect's own lowpass for the case: its cutoff rule and Hamming design.
std::vector<double> EffectTaps(const DecimationCase& c);

// How a host hands its buffers over.
enum class Buffers {
  kApart,    // the output block is another buffer
  kInPlace,  // the output is written over the input block
};

// One block at a time. Each block copies the next stretch of the audio into the host's own
// input buffer first, as a host fills it, in place or not.
class BlockRun {
 public:
  virtual ~BlockRun() = default;
  // The next block, from the start of the audio again after its end.
  virtual void Block() = 0;
  // The last block's outputs.
  virtual const double* Outputs() const = 0;
  int32_t OutputCount() const { return outputCount_; }

 protected:
  BlockRun(const DecimationCase& c, const std::vector<double>& audio, Buffers buffers);
  // Copies the next block into the input buffer; returns where the outputs go.
  double* NextInput();
  double* Input() { return input_.data(); }

  DecimationCase case_;
  int32_t outputCount_;

 private:
  const std::vector<double>& audio_;
  Buffers buffers_;
  std::vector<double> input_;   // the host's input block
  std::vector<double> output_;  // the host's output block, unless in place
  size_t at_ = 0;               // first sample of the next block
};

// The module's ProcessBlock through its table: an effect on a host whose play buffer holds
// blockLength samples, set to the case's taps and factor, processing.
class ModuleRun : public BlockRun {
 public:
  ModuleRun(const host::Module& module, const DecimationCase& c, const std::vector<double>& audio,
            Buffers buffers);
  ~ModuleRun() override;

  // The effect exists and took the case's taps and factor.
  bool Ready() const { return ready_; }
  // Heap bytes StartProcessing took and holds while processing (0 where the C library does
  // not tell).
  int64_t StartBytes() const { return startBytes_; }
  void Block() override;
  const double* Outputs() const override { return outputs_; }

 private:
  std::unique_ptr<host::EffectHost> effect_;
  host::SampleBlocks inputBlocks_;  // kept from block to block, as a host keeps its records
  host::SampleBlocks outputBlocks_;
  const double* outputs_ = nullptr;
  int64_t startBytes_ = 0;
  bool ready_ = false;
};

// The polyphase decimator built for the case's block, in the form and width forced or chosen.
class ObjectRun : public BlockRun {
 public:
  ObjectRun(const DecimationCase& c, const std::vector<double>& audio, Buffers buffers);
  ~ObjectRun() override;
  bool Ready() const { return decimator_ != nullptr; }
  // The form and the width (doubles per vector) it runs, and the most bytes a decimator of
  // its arguments may take.
  int32_t Form() const { return PolyphaseDecimatorForm(decimator_); }
  int32_t Width() const { return PolyphaseDecimatorWidth(decimator_); }
  int64_t Bytes() const;
  void Block() override;
  const double* Outputs() const override { return outputs_; }

 private:
  PolyphaseDecimator* decimator_ = nullptr;
  const double* outputs_ = nullptr;
};

// The literal path: FirFilterOne for every sample of the block, then Subsample.
class LiteralRun : public BlockRun {
 public:
  LiteralRun(const DecimationCase& c, const std::vector<double>& audio);
  ~LiteralRun() override;
  void Block() override;
  const double* Outputs() const override { return kept_.data(); }

 private:
  std::vector<double> filtered_;  // one block of filtered samples
  std::vector<double> kept_;      // one output block
  FirState* state_ = nullptr;
  int32_t phase_ = 0;  // where the next block's first kept sample lies
};

// Whether `run`, fresh, gives the literal path's bits over its first `blocks` blocks.
bool SameBitsAsLiteral(BlockRun& run, const DecimationCase& c, const std::vector<double>& audio,
                       int32_t blocks);

// "runner/taps/factor/block", the name of a measurement.
std::string CaseName(const char* runner, const DecimationCase& c);

// Bytes the heap holds for live allocations, or 0 where the C library does not tell.
int64_t HeapBytesInUse();

}  // namespace bench
