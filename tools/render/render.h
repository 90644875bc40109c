// The render loop: every frame of a source through the chain's instances, block by block,
// into a sink.
#pragma once

#include <cstdint>

#include "tools/render/audio_file.h"
#include "tools/render/effect_chain.h"
#include "tools/render/progress.h"
#include "tools/render/status.h"

namespace render {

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
// and be built: blocks of the chain's input length, the last one padded with zeros, the
// output cut to OutputFrames(frames read). Starts and stops the chain.
Status RenderFrames(FrameSource& source, EffectChain& chain, FrameSink& sink, Progress& progress,
                    RenderCounts* counts);

// From now on SIGINT, SIGTERM and SIGHUP end a render at the next block as a failure, so that
// nothing half written is left behind.
void StopRenderingOnSignals();

}  // namespace render
