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
  const size_t chunks = static_cast<size_t>(kChannelStride) * static_cast<size_t>(channels);
  smoothOutput_.assign(chunks, 0.0);
  chains_.resize(static_cast<size_t>(channels));
  if (PassesThrough()) return true;
  // The designed taps live only until the decimators and interpolators have their own copies.
  std::vector<double> taps(static_cast<size_t>(key_.taps), 0.0);
  if (DesignReductionLowpass(key_.factor, key_.taps, taps.data()) != StatusOk) {
    return false;
  }
  kept_.assign(chunks, 0.0);
  // In pairs, as Decimate runs them, so that their form is the fastest for pairs.
  size_t c = 0;
  for (; c + 1 < chains_.size(); c += 2) {
    if (CreatePolyphaseDecimatorPairForRuns(&chains_[c].decimator, &chains_[c + 1].decimator,
                                            taps.data(), key_.taps, key_.factor, kChunkLength,
                                            key_.runLength) != StatusOk) {
      return false;
    }
  }
  if (c < chains_.size() &&
      CreatePolyphaseDecimatorForRuns(&chains_[c].decimator, taps.data(), key_.taps, key_.factor,
                                      kChunkLength, key_.runLength) != StatusOk) {
    return false;
  }
  for (Chain& chain : chains_) {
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

void Design::Advance(const double* in, int32_t count, bool smooth) {
  if (PassesThrough()) return;
  // The newest kept sample so far is the last chunk's last, still in kept_ until Decimate.
  for (size_t c = 0; c < chains_.size(); ++c) {
    if (last_.kept > 0) chains_[c].heldBefore = Kept(static_cast<int32_t>(c))[last_.kept - 1];
  }
  last_.count = count;
  last_.firstKept = NextKept();
  Decimate(in, count);
  for (size_t c = 0; c < chains_.size(); ++c) {
    Chain& chain = chains_[c];
    const double* kept = Kept(static_cast<int32_t>(c));
    if (smooth) {
      Interpolate(chain, kept, smoothOutput_.data() + c * kChannelStride);
    } else {
      chain.interpolated = 0;
    }
  }
}

// The decimators built alike and fed alike, so the arguments are valid by construction (live
// decimators at one phase, 1..kChunkLength samples, apart from kept_) and every status is
// StatusOk, and every channel keeps as many samples.
void Design::Decimate(const double* in, int32_t count) {
  const int32_t channels = static_cast<int32_t>(chains_.size());
  int32_t c = 0;
  for (; c + 1 < channels; c += 2) {
    double* kept = kept_.data() + int64_t{c} * kChannelStride;
    PolyphaseDecimatePair(chains_[c].decimator, chains_[c + 1].decimator, in + c * kChannelStride,
                          in + (c + 1) * kChannelStride, count, kept, kept + kChannelStride,
                          &last_.kept);
  }
  if (c < channels) {
    PolyphaseDecimate(chains_[c].decimator, in + c * kChannelStride, count,
                      kept_.data() + int64_t{c} * kChannelStride, &last_.kept);
  }
}

void Design::Interpolate(Chain& chain, const double* kept, double* out) const {
  CatchUpInterpolator(chain);
  FirInterpolateBlock(kept, last_.kept, out, last_.count, chain.interpolator);
  if (chain.interpolated < INT64_MAX - last_.count) chain.interpolated += last_.count;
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

bool Design::RunsAs(const Design& other) const {
  if (!key_.SameFilters(other.key_)) return false;
  if (PassesThrough()) return true;
  const PolyphaseDecimator* mine = chains_[0].decimator;
  const PolyphaseDecimator* theirs = other.chains_[0].decimator;
  return PolyphaseDecimatorForm(mine) == PolyphaseDecimatorForm(theirs) &&
         PolyphaseDecimatorWidth(mine) == PolyphaseDecimatorWidth(theirs);
}

int32_t Design::NextKept() const {
  return PassesThrough() ? 0 : PolyphaseDecimatorPhase(chains_[0].decimator);
}

// A kept sample is settled once its window lies past the silence before the design's first
// sample, taps - 1 samples in; the first such is held from the next multiple of the factor on
// (a design keeps its first sample), and the interpolator reads taps - 1 samples back from it.
int64_t Design::SamplesUntilSettled(bool smooth) const {
  if (PassesThrough()) return 0;
  const int64_t taps = key_.taps;
  const int64_t factor = key_.factor;
  const int64_t firstSettled = (taps - 1 + factor - 1) / factor * factor;
  if (!smooth) return std::max<int64_t>(0, firstSettled - samplesRun_);
  return std::max<int64_t>(
      {0, firstSettled + taps - 1 - samplesRun_, taps - chains_[0].interpolated});
}

// Every group but the last is whole; the last may be cut by the chunk's end, and the samples
// before the first repeat the one kept before.
void Design::WriteHold(int32_t channel, double* out) const {
  const int32_t count = last_.count;
  const double* kept = Kept(channel);
  int32_t i = 0;
  for (; i < count && i < last_.firstKept; ++i)
    out[i] = chains_[static_cast<size_t>(channel)].heldBefore;
  for (int32_t k = 0; k < last_.kept; ++k) {
    const int32_t end = i + key_.factor < count ? i + key_.factor : count;
    for (; i < end; ++i)
      out[i] = kept[k];
  }
}

void Design::WriteHold(int32_t channel, float* out) const {
  const int32_t count = last_.count;
  const double* kept = Kept(channel);
  const int32_t before = last_.firstKept < count ? last_.firstKept : count;
  std::fill(out, out + before,
            static_cast<float>(chains_[static_cast<size_t>(channel)].heldBefore));
  if (last_.kept == 0) return;
  // The last group, unless the chunk ends with it whole, is cut short.
  const int32_t whole = before + last_.kept * key_.factor <= count ? last_.kept : last_.kept - 1;
  loops_->repeatGroups(kept, whole, key_.factor, out + before);
  if (whole == last_.kept) return;
  const int32_t start = before + whole * key_.factor;
  std::fill(out + start, out + count, static_cast<float>(kept[whole]));
}

void Design::AddSamplesRun(int32_t count) {
  if (samplesRun_ < INT64_MAX - count) samplesRun_ += count;
}

}  // namespace lv2plugin
