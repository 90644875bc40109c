// SignalPath: one processing run. Everything the run needs is taken when it starts, with the
// reduction factor and the tap count frozen for it, and released when it stops; a block only
// uses it. Settings changed while the run goes on take effect at the next start.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/polyphase_decimator.h"
#include "protocol/records.h"

class SignalPath {
 public:
  SignalPath() = default;
  SignalPath(const SignalPath&) = delete;
  SignalPath& operator=(const SignalPath&) = delete;

  // Starts a run at `factor` through `taps` lowpass taps, for blocks of up to `blockLength`
  // samples; a run under way is released first. A length of 0 or less (no usable input), or
  // memory refused, leaves the run without a filter: fitting blocks are then left alone.
  void Start(int32_t factor, int32_t taps, int32_t blockLength);
  // Ends the run; safe when none is under way.
  void Stop();

  // Decimates `in` into `out`, two distinct records whose samples may overlap. The counts must
  // fit the run's factor (or `idleFactor` when no run is under way): out.count times the
  // factor equals in.count, else the output is zeros; so is it without input samples.
  void Process(const SampleBlock& in, SampleBlock& out, int32_t idleFactor);

 private:
  struct ReleaseDecimator {
    void operator()(PolyphaseDecimator* decimator) const;
  };

  // The lowpass of the run, designed and built for blocks of up to blockLength samples; false
  // when it cannot be.
  bool CreateFilter(int32_t taps, int32_t blockLength);

  bool running_ = false;  // between Start and Stop
  int32_t factor_ = 1;    // the run's reduction factor
  // The lowpass with its history, null without a filter: it takes every sample of a block
  // before it writes an output, so the blocks' samples may overlap.
  std::unique_ptr<PolyphaseDecimator, ReleaseDecimator> decimator_;
  int32_t capacity_ = 0;  // samples a block may have: the decimator's largest block
};
