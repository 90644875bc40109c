// One set of filters for one design key: the module's Hamming lowpass and, for each channel,
// its decimator and interpolator with their histories. Made and destroyed away from the audio
// thread (on the host's worker); the audio thread only advances it.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/fir_interpolator.h"
#include "dsp/polyphase_decimator.h"
#include "lv2/controls.h"
#include "lv2/sample_loops.h"

namespace lv2plugin {

// The longest stretch of samples Advance takes; run() cuts longer runs into such chunks.
constexpr int32_t kChunkLength = 1024;

class Design {
 public:
  // Designs the lowpass for `key` and builds `channels` silent histories; null when an
  // allocation fails. Not real-time safe.
  static Design* Create(DesignKey key, int32_t channels) noexcept;
  ~Design();
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  DesignKey Key() const { return key_; }
  // Whether the signal passes through unfiltered (factor 1): Advance then does nothing.
  bool PassesThrough() const { return key_.factor == 1; }
  // Samples this design has taken since it was made (saturating).
  int64_t SamplesRun() const { return samplesRun_; }
  // The samples it must still take before its output settles: the decimator's history, and for
  // "Smooth" the interpolator's after it, which follows only while a "Smooth" output is asked
  // for and refills its history when asked again.
  int64_t SamplesUntilSettled(bool smooth) const;

  // Filters `count` (1..kChunkLength) more samples of one channel and keeps every factor-th,
  // from the stream's first sample on, as the module's ProcessBlock does. With `smooth` the
  // "Smooth" output of those samples is left in SmoothOutput(); without, the interpolator is
  // left behind (it costs a call per chunk), to catch up when next asked. Allocates nothing.
  // Call it for every channel once per chunk, alike, then AddSamplesRun once.
  void Advance(int32_t channel, const double* in, int32_t count, bool smooth);
  void AddSamplesRun(int32_t count);
  // The "Hold" output of the last Advance's `count` samples: each kept sample repeated until
  // the next, the samples before the first kept one repeating the one kept before. The float
  // form rounds each kept sample once, so it equals the double form converted.
  void WriteHold(double* out) const;
  void WriteHold(float* out) const;
  // The per-sample loops of the width in use when the design was made, its decimators' width.
  const SampleLoops& Loops() const { return *loops_; }
  // [size: kChunkLength] the last Advance's "Smooth" output; valid until the next Advance.
  const double* SmoothOutput() const { return smoothOutput_.data(); }

 private:
  // One channel's filters and where its stream stands.
  struct Chain {
    PolyphaseDecimator* decimator = nullptr;  // the lowpass, the subsampling and their history
    FirInterpolator* interpolator = nullptr;  // the same taps, from the kept samples back
    double held = 0.0;                        // the newest kept sample, which "Hold" repeats
    int64_t interpolated = 0;  // samples the interpolator has followed since it last caught up
  };

  // What the last Advance kept, for WriteHold.
  struct LastChunk {
    int32_t count = 0;        // samples advanced
    int32_t firstKept = 0;    // index of the first kept sample
    int32_t kept = 0;         // samples kept, in kept_
    double heldBefore = 0.0;  // the sample kept before the chunk
  };

  explicit Design(DesignKey key) : key_(key), loops_(&SampleLoopsInUse()) {}
  bool Build(int32_t channels);
  void CatchUpInterpolator(Chain& chain) const;

  DesignKey key_;
  const SampleLoops* loops_;          // looked up once, not on every run
  std::vector<Chain> chains_;         // one per channel
  std::vector<double> kept_;          // [size: kChunkLength] the kept samples of one chunk
  std::vector<double> smoothOutput_;  // [size: kChunkLength]
  LastChunk last_;
  int64_t samplesRun_ = 0;
};

}  // namespace lv2plugin
