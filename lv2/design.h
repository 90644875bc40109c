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

// Where one channel's chunk follows another's in the buffers holding one per channel: a chunk
// and half a 4 KiB page on, so that in runs of up to 256 samples one channel's stores never
// lie at the same place in a page as the other's loads, which the processor takes for a
// dependence and makes the loads wait for (measured: up to half the cost of a 64-frame run,
// depending on where the buffers landed).
constexpr int32_t kChannelStride = kChunkLength + 256;

class Design {
 public:
  // Designs the lowpass for `key` and builds `channels` silent histories, their decimators
  // chosen for key.runLength; null when an allocation fails. Not real-time safe.
  static Design* Create(DesignKey key, int32_t channels) noexcept;
  ~Design();
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  DesignKey Key() const { return key_; }
  // Whether the signal passes through unfiltered (factor 1): Advance then does nothing.
  bool PassesThrough() const { return key_.factor == 1; }
  // The index in the next chunk of its first kept sample, 0..factor-1 (0 passing through).
  int32_t NextKept() const;
  // Whether `other` has the same filters and runs them as this one does: its decimators of the
  // same form and width, as when planning for other runs chose what this one runs.
  bool RunsAs(const Design& other) const;
  // Counts this design as planned for `runLength`, for one that RunsAs a design planned so.
  void PlannedFor(int32_t runLength) { key_.runLength = runLength; }
  // The samples it must still take before its output settles: the decimator's history, and for
  // "Smooth" the interpolator's after it, which follows only while a "Smooth" output is asked
  // for and refills its history when asked again.
  int64_t SamplesUntilSettled(bool smooth) const;

  // Filters `count` (1..kChunkLength) more samples of every channel, channel c's from
  // in + c * kChannelStride, and keeps every factor-th, from the stream's first sample on, as the
  // module's ProcessBlock does; the channels' decimators run side by side in pairs, which keeps
  // the adder busier in short chunks than one channel can. With `smooth` the "Smooth" output
  // of those samples is left in SmoothOutput(); without, the interpolators are left behind (a
  // call per chunk each), to catch up when next asked. Allocates nothing. Then AddSamplesRun.
  void Advance(const double* in, int32_t count, bool smooth);
  void AddSamplesRun(int32_t count);
  // The "Hold" output of one channel for the last Advance's `count` samples: each kept sample
  // repeated until the next, the samples before the first kept one repeating the one kept
  // before. The float form rounds each kept sample once, so it equals the double form
  // converted.
  void WriteHold(int32_t channel, double* out) const;
  void WriteHold(int32_t channel, float* out) const;
  // The per-sample loops of the width in use when the design was made, its decimators' width.
  const SampleLoops& Loops() const { return *loops_; }
  // [size: kChunkLength] one channel's "Smooth" output of the last Advance; valid until the
  // next Advance.
  const double* SmoothOutput(int32_t channel) const {
    return smoothOutput_.data() + int64_t{channel} * kChannelStride;
  }

 private:
  // One channel's filters and where its stream stands.
  struct Chain {
    PolyphaseDecimator* decimator = nullptr;  // the lowpass, the subsampling and their history
    FirInterpolator* interpolator = nullptr;  // the same taps, from the kept samples back
    double heldBefore = 0.0;   // the newest kept before the last Advance, which "Hold" repeats
    int64_t interpolated = 0;  // samples the interpolator has followed since it last caught up
  };

  // What the last Advance kept, for WriteHold: the same for every channel.
  struct LastChunk {
    int32_t count = 0;      // samples advanced
    int32_t firstKept = 0;  // index of the first kept sample
    int32_t kept = 0;       // samples kept of each channel, in kept_
  };

  explicit Design(DesignKey key) : key_(key), loops_(&SampleLoopsInUse()) {}
  bool Build(int32_t channels);
  void Decimate(const double* in, int32_t count);
  void Interpolate(Chain& chain, const double* kept, double* out) const;
  void CatchUpInterpolator(Chain& chain) const;
  const double* Kept(int32_t channel) const {
    return kept_.data() + int64_t{channel} * kChannelStride;
  }

  DesignKey key_;
  const SampleLoops* loops_;          // looked up once, not on every run
  std::vector<Chain> chains_;         // one per channel
  std::vector<double> kept_;          // [channels * kChannelStride] each one's kept samples
  std::vector<double> smoothOutput_;  // [channels * kChannelStride]
  LastChunk last_;                    // what the last Advance did
  int64_t samplesRun_ = 0;            // samples taken since made (saturating), until settled
};

}  // namespace lv2plugin
