#include "lv2/reducer.h"

#include <algorithm>
#include <cmath>

#include "dsp/aligned_memory.h"

namespace lv2plugin {
namespace {

constexpr double kFadeSeconds = 0.010;
// How long the host's runs are watched before the longest of them plans the designs.
constexpr double kLookSeconds = 1.0;
constexpr int32_t kDryMask = Reducer::kDryLength - 1;
// Designs in existence: the current, the next, a ready one and one being made. No design is
// asked for while a released one waits, so no more than these can ever wait.
constexpr size_t kMaxWaiting = 4;

// `seconds` at the host's rate, at least a sample and at most a million.
int32_t SamplesIn(double seconds, double sampleRate) {
  const double samples = sampleRate * seconds;
  if (!(samples >= 1.0)) return 1;
  if (samples >= 1.0e6) return 1000000;
  return static_cast<int32_t>(std::lround(samples));
}

}  // namespace

Reducer::Reducer(int32_t channels, double sampleRate, int32_t runLength, DesignService* service)
    : channels_(channels),
      service_(service),
      fadeLength_(SamplesIn(kFadeSeconds, sampleRate)),
      runLength_(runLength),
      lookLength_(SamplesIn(kLookSeconds, sampleRate)) {}

Reducer::~Reducer() {
  DropAllDesigns();
  AlignedFree(input_);
}

bool Reducer::Init() noexcept {
  try {
    dry_.assign(static_cast<size_t>(channels_), std::vector<float>(kDryLength, 0.0f));
    input_ = static_cast<double*>(
        AlignedAlloc(static_cast<int32_t>(sizeof(double)) * kChannelStride * channels_));
    if (input_ == nullptr) return false;
    fromScratch_.assign(kChunkLength, 0.0);
    toScratch_.assign(kChunkLength, 0.0);
    waiting_.reserve(kMaxWaiting);
  } catch (...) {
    return false;
  }
  current_.design = Design::Create(KeyOf(Controls()), channels_);
  return current_.design != nullptr;
}

void Reducer::Activate(const Controls& controls) noexcept {
  for (std::vector<float>& ring : dry_)
    std::fill(ring.begin(), ring.end(), 0.0f);
  dryWrite_ = 0;
  dryRecorded_ = kDryLength;  // the silence before the stream
  // Fresh filters; if memory runs out, the old ones go on rather than none.
  Design* fresh = Design::Create(KeyOf(controls), channels_);
  if (fresh == nullptr) fresh = Design::Create(current_.design->Key(), channels_);
  if (fresh != nullptr) {
    DropAllDesigns();
    current_.design = fresh;
  }
  current_.mode = OutputModeOf(controls);
  current_.enabled = EnabledOf(controls);
  fading_ = false;
  // A worker that could not answer leaves no request open for ever.
  requested_ = false;
  lookedAt_ = 0;
  longestRun_ = 0;
}

void Reducer::Run(const Controls& controls, const float* const* in, float* const* out,
                  uint32_t frames) noexcept {
  WatchRuns(frames);
  RetireWaiting();
  ChooseVoice(controls);
  uint32_t done = 0;
  while (done < frames) {
    uint32_t count = std::min<uint32_t>(frames - done, kChunkLength);
    // A chunk never wraps around the dry rings, so it is copied there in one piece.
    count = std::min<uint32_t>(count, static_cast<uint32_t>(kDryLength - dryWrite_));
    ProcessChunk(in, out, done, static_cast<int32_t>(count));
    done += count;
  }
}

void Reducer::OnDesigned(Design* design) noexcept {
  requested_ = false;
  if (design == nullptr) return;
  Design* stale = ready_;
  ready_ = design;
  Release(stale);
}

int32_t Reducer::Latency() const {
  return LatencyOf(current_.design->Key(), current_.mode);
}

// Each second the longest run of that second becomes the runs designs are planned for, when it
// lies a factor of four or more from those: a live host's short runs and an offline host's
// long ones each get the form fastest for them, and runs that wander less ask for no design.
void Reducer::WatchRuns(uint32_t frames) {
  if (frames == 0) return;
  longestRun_ = std::max(longestRun_, PlannedRunLength(frames));
  lookedAt_ += frames;
  if (lookedAt_ < lookLength_) return;
  if (4 * longestRun_ <= runLength_ || longestRun_ >= 4 * runLength_) runLength_ = longestRun_;
  lookedAt_ = 0;
  longestRun_ = 0;
}

// The controls decide the voice wanted; a fade to it starts when none is heard. A fade only
// filling its new histories gives way at once to the filters already heard or faded to, but
// never to other new filters: those wait in ready_ until the fade is done, so that settings
// arriving faster than filters fill their histories cannot keep every design from taking over.
void Reducer::ChooseVoice(const Controls& controls) {
  const DesignKey key = KeyOf(controls);
  Design* design = HeldDesign(key);
  if (design != nullptr && ready_ != nullptr && ready_ != design) {
    Design* stale = ready_;
    ready_ = nullptr;
    Release(stale);
  }
  if (design == nullptr) {
    if (!requested_ && waiting_.empty()) {
      requested_ = true;  // before the call: a service may answer inside it
      if (!service_->RequestDesign(key)) requested_ = false;
    }
    // A design made for an earlier setting still brings the output nearer the latest, so it
    // takes over while the latest is made: a sweep is heard as it goes.
    design = ready_;
  }
  // Until a design arrives, the other controls take effect with the filters there are.
  if (design == nullptr) design = fading_ ? next_.design : current_.design;
  const OutputMode mode = OutputModeOf(controls);
  const bool enabled = EnabledOf(controls);
  // Field by field, before any Voice is built: a Voice built on the stack and compared whole
  // was read back as one word from its narrower stores, which stalls on every run.
  if (!fading_) {
    if (design != current_.design && design->Key().SameFilters(current_.design->Key())) {
      design = TakePlan(design);
      // The same filters run otherwise take over where the ones heard keep their next sample
      // first, so that both keep the same samples and the output stays what it was.
      if (design != current_.design && current_.design->NextKept() != 0) return;
    }
    if (!current_.Is(design, mode, enabled)) StartFade(Voice{design, mode, enabled});
    return;
  }
  const Voice wanted{design, mode, enabled};
  if (fadePosition_ >= warmUp_ || wanted == next_) return;
  if (wanted == current_) {
    Design* unheard = next_.design;
    fading_ = false;
    Release(unheard);
    return;
  }
  if (wanted.design == next_.design || wanted.design == current_.design) StartFade(wanted);
}

// The heard filters, planned anew for other runs: when the new plan runs them as they run,
// the heard ones go on under it and `replanned` is released; else `replanned`.
Design* Reducer::TakePlan(Design* replanned) {
  if (!replanned->RunsAs(*current_.design)) return replanned;
  current_.design->PlannedFor(replanned->Key().runLength);
  if (ready_ == replanned) ready_ = nullptr;
  Release(replanned);
  return current_.design;
}

void Reducer::StartFade(const Voice& next) {
  Design* replaced = fading_ ? next_.design : nullptr;
  if (next.design == ready_) ready_ = nullptr;
  next_ = next;
  fading_ = true;
  fadePosition_ = 0;
  // A voice playing dry takes the input `latency` samples late from the rings, which are filled
  // only while such a voice is heard or awaited: once they reach back that far, the fade
  // starts where the input was when bypass was asked for, as the host aligns the output.
  warmUp_ = PlaysDry(next)
                ? std::max<int64_t>(0, LatencyOf(next.design->Key(), next.mode) - dryRecorded_)
                : next.design->SamplesUntilSettled(next.mode == OutputMode::Smooth);
  Release(replaced);
}

void Reducer::FinishFade() {
  Design* previous = current_.design;
  current_ = next_;
  fading_ = false;
  Release(previous);
}

void Reducer::ProcessChunk(const float* const* in, float* const* out, uint32_t offset,
                           int32_t count) {
  // Every channel's input is taken before any output is written: a host may hand the same
  // buffer for an input and an output.
  const SampleLoops& loops = current_.design->Loops();
  const bool recordDry = PlaysDry(current_) || (fading_ && PlaysDry(next_));
  for (int32_t c = 0; c < channels_; ++c) {
    const float* source = in[c] + offset;
    if (recordDry) std::copy_n(source, count, dry_[static_cast<size_t>(c)].data() + dryWrite_);
    loops.toDoubles(source, count, input_ + c * kChannelStride);
  }
  dryRecorded_ = recordDry ? std::min<int64_t>(dryRecorded_ + count, kDryLength) : 0;
  const bool twoDesigns = fading_ && next_.design != current_.design;
  AdvanceDesign(current_.design, count);
  if (twoDesigns) AdvanceDesign(next_.design, count);
  for (int32_t c = 0; c < channels_; ++c) {
    float* target = out[c] + offset;
    if (!fading_) {
      Write(current_, c, count, target);
    } else {
      Mix(Render(current_, c, count, fromScratch_.data()),
          Render(next_, c, count, toScratch_.data()), count, target);
    }
  }
  current_.design->AddSamplesRun(count);
  if (twoDesigns) next_.design->AddSamplesRun(count);
  dryWrite_ = (dryWrite_ + count) & kDryMask;
  if (fading_) {
    fadePosition_ += count;
    if (fadePosition_ >= warmUp_ + fadeLength_) FinishFade();
  }
}

// Each design moves on once per chunk, computing only the outputs a voice hears.
void Reducer::AdvanceDesign(Design* design, int32_t count) {
  bool smooth = false;
  for (const Voice* voice : {&current_, fading_ ? &next_ : nullptr}) {
    if (voice != nullptr && voice->design == design && voice->enabled &&
        voice->mode == OutputMode::Smooth) {
      smooth = true;
    }
  }
  design->Advance(input_, count, smooth);
}

// Held samples go straight into the port: one rounding per kept sample, not per output.
void Reducer::Write(const Voice& voice, int32_t channel, int32_t count, float* out) {
  if (!PlaysDry(voice) && voice.mode == OutputMode::Hold) {
    voice.design->WriteHold(channel, out);
    return;
  }
  const double* y = Render(voice, channel, count, fromScratch_.data());
  for (int32_t i = 0; i < count; ++i)
    out[i] = static_cast<float>(y[i]);
}

const double* Reducer::Render(const Voice& voice, int32_t channel, int32_t count, double* scratch) {
  if (PlaysDry(voice)) {
    const float* ring = dry_[static_cast<size_t>(channel)].data();
    const int32_t start = dryWrite_ - LatencyOf(voice.design->Key(), voice.mode);
    for (int32_t i = 0; i < count; ++i)
      scratch[i] = ring[(start + i) & kDryMask];
    return scratch;
  }
  if (voice.mode == OutputMode::Smooth) return voice.design->SmoothOutput(channel);
  voice.design->WriteHold(channel, scratch);
  return scratch;
}

// A linear (equal-gain) crossfade: the voices carry one signal, in time with each other unless
// the fade also changes the latency. Before and after it, and wherever both voices agree, the
// output is a voice's sample as it is: the same filters planned anew change no bit.
void Reducer::Mix(const double* from, const double* to, int32_t count, float* out) const {
  for (int32_t i = 0; i < count; ++i) {
    const int64_t position = fadePosition_ + i - warmUp_;
    double y = from[i];
    if (position >= fadeLength_) {
      y = to[i];
    } else if (position > 0 && from[i] != to[i]) {
      const double gain = static_cast<double>(position) / fadeLength_;
      y = from[i] * (1.0 - gain) + to[i] * gain;
    }
    out[i] = static_cast<float>(y);
  }
}

// Rounded only when the controls move (a NaN, never equal, is rounded every time); planned for
// the runs watched.
DesignKey Reducer::KeyOf(const Controls& controls) {
  if (!(controls.factor == keyFactor_ && controls.taps == keyTaps_)) {
    key_ = DesignKeyOf(controls);
    keyFactor_ = controls.factor;
    keyTaps_ = controls.taps;
  }
  key_.runLength = runLength_;
  return key_;
}

Design* Reducer::HeldDesign(DesignKey key) const {
  if (fading_ && next_.design->Key() == key) return next_.design;
  if (current_.design->Key() == key) return current_.design;
  if (ready_ != nullptr && ready_->Key() == key) return ready_;
  return nullptr;
}

bool Reducer::PlaysDry(const Voice& voice) {
  return !voice.enabled || voice.design->PassesThrough();
}

bool Reducer::Holds(const Design* design) const {
  return design == current_.design || (fading_ && design == next_.design) || design == ready_;
}

void Reducer::Release(Design* design) {
  if (design == nullptr || Holds(design)) return;
  if (!service_->Retire(design)) waiting_.push_back(design);  // within the reserved capacity
}

void Reducer::RetireWaiting() {
  while (!waiting_.empty() && service_->Retire(waiting_.back()))
    waiting_.pop_back();
}

void Reducer::DropAllDesigns() {
  if (fading_ && next_.design != current_.design) delete next_.design;
  delete current_.design;
  delete ready_;
  for (Design* design : waiting_)
    delete design;
  current_.design = nullptr;
  next_.design = nullptr;
  ready_ = nullptr;
  fading_ = false;
  waiting_.clear();
}

}  // namespace lv2plugin
