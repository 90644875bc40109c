// The render loop: every frame of a source through the chain's instances, block by block,
// into a sink. Three stages run side by side over a few batches of blocks: reading and
// deinterleaving, the instances (channels spread over worker threads), and interleaving and
// writing on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/render/effect_chain.h"
#include "tools/render/frames.h"
#include "tools/render/progress.h"
#include "tools/render/status.h"

namespace render {

// The lowpass's delay and what is taken off the output's start for it.
struct DelayTrim {
  int32_t factor = 1;        // input samples per output frame
  double inputSamples = 0;   // the filter's delay, (taps - 1) / 2 input samples
  int64_t outputFrames = 0;  // whole output frames dropped from the start
  // Input samples of delay still in the output; negative when the trim took a little more.
  double LeftOver() const;
};

// The trim that comes closest to the delay at `factor`, or none when `keep` is set or nothing
// is filtered (factor 1).
DelayTrim DelayTrimFor(int32_t factor, int32_t taps, bool keep);

struct RenderPlan {
  DelayTrim trim;  // output frames to drop from the start; the tail is fed through for them
  // The cores the run may use: with one, reading, filtering and writing take turns on the
  // calling thread, which spares a single core the switches between three threads; with more,
  // they run side by side, the channels spread over up to this many worker threads.
  int threads = 1;
  // Called on the reading thread with each block of one channel of input, and on the calling
  // thread with each block of output, when set (e.g. to measure spectra).
  std::function<void(int channel, const double* samples, int64_t count)> inputObserver;
  std::function<void(const double* interleaved, int64_t frames)> outputObserver;
};

struct RenderCounts {
  int64_t inputFrames = 0;   // frames read
  int64_t outputFrames = 0;  // frames written
};

// Output frames for `inputFrames` at `factor`: the quotient rounded up.
int64_t OutputFrames(int64_t inputFrames, int32_t factor);

// The output sample rate: the input's divided by the factor, rounded to the nearest whole
// number (a file holds whole rates); `exact` tells whether no rounding was needed.
int OutputRate(int inputRate, int32_t factor, bool* exact);

// Streams all of `source` through `chain`, which must have one instance per source channel
// and be built: blocks of the chain's input length, zeros past the end for as long as the
// trimmed start needs, the output cut to OutputFrames(frames read). Starts and stops the chain
// on the calling thread; only ProcessBlock runs on the workers. A stop request (interrupt.h)
// ends it between blocks with a failure whose exit code is the signal's.
Status RenderFrames(FrameSource& source, EffectChain& chain, FrameSink& sink,
                    const RenderPlan& plan, Progress& progress, RenderCounts* counts);

}  // namespace render
