#include "lv2/design.h"

#include <algorithm>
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

void Design::Advance(int32_t channel, const double* in, int32_t count, bool smooth) {
  if (PassesThrough()) return;
  Chain& chain = chains_[static_cast<size_t>(channel)];
  last_.count = count;
  last_.firstKept = chain.phase;
  last_.heldBefore = chain.held;
  // The arguments are valid by construction (a live state, 1..kChunkLength samples, a phase
  // the decimator itself left), so the statuses are StatusOk.
  FirDecimateBlock(in, count, kept_.data(), &last_.kept, key_.factor, &chain.phase,
                   chain.decimator, workspace_.data(), static_cast<int32_t>(workspace_.size()));
  if (last_.kept > 0) chain.held = kept_[static_cast<size_t>(last_.kept - 1)];
  if (smooth) {
    FirInterpolateBlock(kept_.data(), last_.kept, smoothOutput_.data(), count,
                        chain.interpolator);
  } else {
    FirInterpolatorSkip(kept_.data(), last_.kept, count, chain.interpolator);
  }
}

namespace {

// Each of `groups` kept samples repeated `factor` times. A factor known at compile time lets
// each group become a few vector stores instead of a short loop.
template <int kFactor, class Sample>
void RepeatGroups(const double* kept, int32_t groups, Sample* out) {
  for (int32_t k = 0; k < groups; ++k) {
    const Sample value = static_cast<Sample>(kept[k]);
    for (int j = 0; j < kFactor; ++j)
      out[k * kFactor + j] = value;
  }
}

template <class Sample>
void RepeatGroups(const double* kept, int32_t groups, int32_t factor, Sample* out) {
  switch (factor) {
    case 2: return RepeatGroups<2>(kept, groups, out);
    case 3: return RepeatGroups<3>(kept, groups, out);
    case 4: return RepeatGroups<4>(kept, groups, out);
    case 5: return RepeatGroups<5>(kept, groups, out);
    case 6: return RepeatGroups<6>(kept, groups, out);
    case 8: return RepeatGroups<8>(kept, groups, out);
    default: break;
  }
  for (int32_t k = 0; k < groups; ++k)
    std::fill(out + static_cast<int64_t>(k) * factor, out + static_cast<int64_t>(k + 1) * factor,
              static_cast<Sample>(kept[k]));
}

}  // namespace

template <class Sample>
void Design::Hold(Sample* out) const {
  const int32_t count = last_.count;
  const int32_t factor = key_.factor;
  const int32_t before = last_.firstKept < count ? last_.firstKept : count;
  std::fill(out, out + before, static_cast<Sample>(last_.heldBefore));
  if (last_.kept == 0) return;
  // Every group but the last is whole; the last may be cut by the chunk's end.
  const int32_t whole = last_.kept - 1;
  RepeatGroups(kept_.data(), whole, factor, out + before);
  const int32_t start = before + whole * factor;
  const int32_t end = start + factor < count ? start + factor : count;
  std::fill(out + start, out + end, static_cast<Sample>(kept_[static_cast<size_t>(whole)]));
}

void Design::WriteHold(double* out) const { Hold(out); }
void Design::WriteHold(float* out) const { Hold(out); }

void Design::AddSamplesRun(int32_t count) {
  if (samplesRun_ < INT64_MAX - count) samplesRun_ += count;
}

}  // namespace lv2plugin
