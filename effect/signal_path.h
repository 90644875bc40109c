// SignalPath: one processing run. Everything the run needs is taken when it starts, with the
// reduction factor and the tap count frozen for it, and released when it stops; a block only
// uses it. Settings changed while the run goes on take effect at the next start.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dsp/fir_filter.h"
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
  struct ReleaseFir {
    void operator()(FirState* state) const;
  };
  struct ReleaseSamples {
    void operator()(double* samples) const { std::free(samples); }
  };
  using Samples = std::unique_ptr<double[], ReleaseSamples>;

  // The lowpass of the run: designed and created by CreateFilter (false when it cannot be),
  // run by Filter, freed by ReleaseFilter.
  bool CreateFilter(int32_t taps, int32_t blockLength);
  void Filter(const SampleBlock& in, SampleBlock& out);
  void ReleaseFilter();

  bool running_ = false;                       // between Start and Stop
  int32_t factor_ = 1;                         // the run's reduction factor
  std::unique_ptr<FirState, ReleaseFir> fir_;  // the filter's history, null without a filter
  Samples filtered_;                           // one block of filtered samples, for overlaps
  int32_t capacity_ = 0;                       // samples a block may have: filtered_'s length
  Samples workspace_;                          // the block filter's scratch, or null
  int32_t workspaceLength_ = 0;                // doubles workspace_ holds
};
