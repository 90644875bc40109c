#include "tools/render/render.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <vector>

namespace render {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
  stopRequested = 1;
}

// Per-channel blocks of one run, the input padded with zeros past the last frame read.
struct Blocks {
  Blocks(int channels, int32_t inputLength, int32_t outputLength)
      : interleavedIn(static_cast<size_t>(channels) * inputLength),
        interleavedOut(static_cast<size_t>(channels) * outputLength),
        in(channels, std::vector<double>(inputLength)),
        out(channels, std::vector<double>(outputLength)) {}

  void Deinterleave(int64_t frames) {
    const size_t channels = in.size();
    for (size_t c = 0; c < channels; ++c) {
      for (int64_t i = 0; i < static_cast<int64_t>(in[c].size()); ++i)
        in[c][i] = i < frames ? interleavedIn[i * channels + c] : 0.0;
    }
  }

  void Interleave() {
    const size_t channels = out.size();
    for (size_t c = 0; c < channels; ++c) {
      for (size_t i = 0; i < out[c].size(); ++i)
        interleavedOut[i * channels + c] = out[c][i];
    }
  }

  std::vector<double> interleavedIn;
  std::vector<double> interleavedOut;
  std::vector<std::vector<double>> in;   // by channel
  std::vector<std::vector<double>> out;  // by channel
};

}  // namespace

int64_t OutputFrames(int64_t inputFrames, int32_t factor) {
  return (inputFrames + factor - 1) / factor;
}

int OutputRate(int inputRate, int32_t factor, bool* exact) {
  *exact = inputRate % factor == 0;
  const long rounded = std::lround(static_cast<double>(inputRate) / factor);
  return static_cast<int>(std::max(1L, rounded));
}

Status RenderFrames(FrameSource& source, EffectChain& chain, FrameSink& sink, Progress& progress,
                    RenderCounts* counts) {
  const ChainLayout& layout = chain.Layout();
  const int channels = chain.Channels();
  Blocks blocks(channels, layout.inputLength, layout.outputLength);
  *counts = RenderCounts{};
  Status outcome;
  chain.Start();
  while (!outcome) {
    const int64_t read = source.Read(blocks.interleavedIn.data(), layout.inputLength);
    if (read < 0) {
      outcome = RunError(source.ReadError());
      break;
    }
    if (read == 0) break;
    blocks.Deinterleave(read);
    for (int c = 0; c < channels; ++c)
      chain.Process(c, blocks.in[c].data(), blocks.out[c].data());
    blocks.Interleave();
    counts->inputFrames += read;
    // Only a last, partial block yields fewer frames than a whole output block.
    const int64_t due = OutputFrames(counts->inputFrames, layout.factor) - counts->outputFrames;
    if (!sink.Write(blocks.interleavedOut.data(), due)) outcome = RunError(sink.WriteError());
    counts->outputFrames += due;
    progress.Advance(read);
    if (stopRequested) outcome = RunError("interrupted: nothing written");
    if (read < layout.inputLength) break;
  }
  chain.Stop();
  progress.Finish();
  return outcome;
}

void StopRenderingOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(signal, RequestStop);
}

}  // namespace render
