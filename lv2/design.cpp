#include "lv2/design.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp/reduction_lowpass.h"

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
  // The designed taps live only until the decimators and interpolators have their own copies.
  std::vector<double> taps(static_cast<size_t>(key_.taps), 0.0);
  if (DesignReductionLowpass(key_.factor, key_.taps, taps.data()) != StatusOk) {
    return false;
  }
  kept_.assign(kChunkLength, 0.0);
  for (Chain& chain : chains_) {
    if (CreatePolyphaseDecimator(&chain.decimator, taps.data(), key_.taps, key_.factor,
                                 kChunkLength) != StatusOk) {
      return false;
    }
    if (CreateFirInterpolator(&chain.interpolator, taps.data(), key_.taps, key_.factor) !=
        StatusOk) {
      return false;
    }
  }
  return true;
}

Design::~Design() {
  for (Chain& chain : chains_) {
    if (chain.decimator != nullptr) DestroyPolyphaseDecimator(chain.decimator);
    if (chain.interpolator != nullptr) DestroyFirInterpolator(chain.interpolator);
  }
}

void Design::Advance(int32_t channel, const double* in, int32_t count, bool smooth) {
  if (PassesThrough()) return;
  Chain& chain = chains_[static_cast<size_t>(channel)];
  last_.count = count;
  last_.firstKept = PolyphaseDecimatorPhase(chain.decimator);
  last_.heldBefore = chain.held;
  // The arguments are valid by construction (a live decimator, 1..kChunkLength samples, apart
  // from kept_), so the status is StatusOk.
  PolyphaseDecimate(chain.decimator, in, count, kept_.data(), &last_.kept);
  if (last_.kept > 0) chain.held = kept_[static_cast<size_t>(last_.kept - 1)];
  if (smooth) {
    CatchUpInterpolator(chain);
    FirInterpolateBlock(kept_.data(), last_.kept, smoothOutput_.data(), count, chain.interpolator);
    if (chain.interpolated < INT64_MAX - count) chain.interpolated += count;
  } else {
    chain.interpolated = 0;
  }
}

// The interpolator's phase (outputs before its next kept sample) is brought to the decimator's
// with one skip over 0 or 1 stand-in samples; its history then refills within taps samples.
void Design::CatchUpInterpolator(Chain& chain) const {
  const int32_t due = last_.firstKept;
  const int32_t phase = chain.interpolator->phase;
  if (chain.interpolated > 0 || due == phase) return;
  const double standIn = 0.0;
  const int32_t outputs = due <= phase ? phase - due : phase + key_.factor - due;
  FirInterpolatorSkip(&standIn, due <= phase ? 0 : 1, outputs, chain.interpolator);
}

int64_t Design::SamplesUntilSettled(bool smooth) const {
  if (PassesThrough()) return 0;
  const int64_t taps = key_.taps;
  if (!smooth) return std::max<int64_t>(0, taps - samplesRun_);
  return std::max<int64_t>({0, 2 * taps - samplesRun_, taps - chains_[0].interpolated});
}

// Every group but the last is whole; the last may be cut by the chunk's end, and the samples
// before the first repeat the one kept before.
void Design::WriteHold(double* out) const {
  const int32_t count = last_.count;
  int32_t i = 0;
  for (; i < count && i < last_.firstKept; ++i)
    out[i] = last_.heldBefore;
  for (int32_t k = 0; k < last_.kept; ++k) {
    const int32_t end = i + key_.factor < count ? i + key_.factor : count;
    for (; i < end; ++i)
      out[i] = kept_[static_cast<size_t>(k)];
  }
}

void Design::WriteHold(float* out) const {
  const int32_t count = last_.count;
  const int32_t before = last_.firstKept < count ? last_.firstKept : count;
  std::fill(out, out + before, static_cast<float>(last_.heldBefore));
  if (last_.kept == 0) return;
  const int32_t whole = last_.kept - 1;
  loops_->repeatGroups(kept_.data(), whole, key_.factor, out + before);
  const int32_t start = before + whole * key_.factor;
  const int32_t end = start + key_.factor < count ? start + key_.factor : count;
  std::fill(out + start, out + end, static_cast<float>(kept_[static_cast<size_t>(whole)]));
}

void Design::AddSamplesRun(int32_t count) {
  if (samplesRun_ < INT64_MAX - count) samplesRun_ += count;
}

}  // namespace lv2plugin
