#include "lv2/design.h"

#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp/fir_decimator.h"
#include "dsp/lowpass_design.h"

namespace lv2plugin {

Design* Design::Create(DesignKey key, int32_t channels) noexcept {
  Design* design = new (std::nothrow) Design(key);
  if (design == nullptr) return nullptr;
  bool built = false;
  try {
    built = design->Build(channels);
  } catch (...) {
    built = false;  // a vector's allocation failed
  }
  if (!built) {
    delete design;
    return nullptr;
  }
  return design;
}

bool Design::Build(int32_t channels) {
  holdOutput_.assign(kChunkLength, 0.0);
  smoothOutput_.assign(kChunkLength, 0.0);
  chains_.resize(static_cast<size_t>(channels));
  if (PassesThrough()) return true;
  taps_.assign(static_cast<size_t>(key_.taps), 0.0);
  if (DesignLowpassFir(LowpassCutoff(key_.factor), taps_.data(), key_.taps, WindowHamming, 0) !=
      StatusOk) {
    return false;
  }
  kept_.assign(kChunkLength, 0.0);
  // Without its scratch the block decimator takes a slower road to the same outputs.
  workspace_.assign(static_cast<size_t>(FirDecimatorWorkspaceLength(key_.taps, kChunkLength)), 0.0);
  for (Chain& chain : chains_) {
    if (CreateFirState(&chain.decimator, taps_.data(), key_.taps, nullptr) != StatusOk) {
      return false;
    }
    if (CreateFirInterpolator(&chain.interpolator, taps_.data(), key_.taps, key_.factor) !=
        StatusOk) {
      return false;
    }
  }
  return true;
}

Design::~Design() {
  for (Chain& chain : chains_) {
    if (chain.decimator != nullptr) DestroyFirState(chain.decimator);
    if (chain.interpolator != nullptr) DestroyFirInterpolator(chain.interpolator);
  }
}

void Design::Advance(int32_t channel, const double* in, int32_t count, bool hold, bool smooth) {
  if (PassesThrough()) return;
  Chain& chain = chains_[static_cast<size_t>(channel)];
  const int32_t firstKept = chain.phase;
  int32_t kept = 0;
  // The arguments are valid by construction (a live state, 1..kChunkLength samples, a phase
  // the decimator itself left), so the statuses are StatusOk.
  FirDecimateBlock(in, count, kept_.data(), &kept, key_.factor, &chain.phase, chain.decimator,
                   workspace_.data(), static_cast<int32_t>(workspace_.size()));
  if (hold) WriteHold(chain, firstKept, kept, count);
  if (kept > 0) chain.held = kept_[static_cast<size_t>(kept - 1)];
  if (smooth) {
    FirInterpolateBlock(kept_.data(), kept, smoothOutput_.data(), count, chain.interpolator);
  } else {
    FirInterpolatorSkip(kept_.data(), kept, count, chain.interpolator);
  }
}

// Samples before the chunk's first kept one still repeat the one held from before.
void Design::WriteHold(const Chain& chain, int32_t firstKept, int32_t kept, int32_t count) {
  double* out = holdOutput_.data();
  const int32_t before = firstKept < count ? firstKept : count;
  for (int32_t i = 0; i < before; ++i)
    out[i] = chain.held;
  for (int32_t k = 0; k < kept; ++k) {
    const double value = kept_[static_cast<size_t>(k)];
    const int32_t start = firstKept + k * key_.factor;
    const int32_t end = start + key_.factor < count ? start + key_.factor : count;
    for (int32_t i = start; i < end; ++i)
      out[i] = value;
  }
}

void Design::AddSamplesRun(int32_t count) {
  if (samplesRun_ < INT64_MAX - count) samplesRun_ += count;
}

}  // namespace lv2plugin
