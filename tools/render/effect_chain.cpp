/*
 * Creates one effect instance per channel, configures them all from the same settings and runs
 * blocks of samples through them. Build makes each instance and has Configure set it up and read
 * back its layout, which must match the first channel's before the instance is kept. Process takes
 * its block lengths from that shared layout, so Build must have succeeded first, with Start before
 * the first block and Stop after the last. Setup failures travel up as a Status, where nullopt
 * means success.
 */
#include "tools/render/effect_chain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/request_log.h"
#include "protocol/requests.h"
#include "tools/render/options.h"
#include "tools/render/settings_file.h"

namespace render {
namespace {

constexpr int32_t kProcessThisBlock = 1;  // bit 0 of ProcessBlock's block flags

// Parameter 1's value list as the host last received it, in increasing order.
std::vector<int32_t> OfferedFactors(const host::EffectHost& effect) {
  // Empty when the parameter is unknown or has no value list; SetFactor and NotOffered take that
  // as a pin that allows only factor 1.
  std::vector<int32_t> factors;
  const host::HostParameter* parameter = effect.Parameter(kParamFactor);
  if (parameter == nullptr || !parameter->values) return factors;
  for (const host::ValueEntryCopy& entry : parameter->values->entries)
    factors.push_back(entry.value);
  std::sort(factors.begin(), factors.end());
  return factors;
}

std::string JoinFactors(const std::vector<int32_t>& factors) {
  std::string text;
  // The separator goes before every factor but the first: 2, 4, 8 gives "2 4 8".
  for (int32_t factor : factors)
    text += (text.empty() ? "" : " ") + std::to_string(factor);
  return text;
}

int32_t ReadInt32Parameter(host::EffectHost& effect, int32_t id) {
  // Stays 0 if the call writes nothing. For the factor that is a value ReadLayout rejects.
  int32_t value = 0;
  effect.GetParameter(id, &value);
  return value;
}

PinFormat WantedInputPin(const ChainConfig& config) {
  // A vector length wins over the play buffer. DescribeInputPin makes the same choice, so messages
  // name the pin that was asked for; the two must change together.
  if (config.vectorLength) {
    return MakePinFormat(kPinVector | kPinDouble64, *config.vectorLength);
  }
  return MakePinFormat(kPinPlayBuffer, config.blockLength);
}

}  // namespace

std::string DescribeInputPin(const ChainConfig& config) {
  if (config.vectorLength)
    return "a vector of " + std::to_string(*config.vectorLength) + " samples";
  return "a play buffer of " + std::to_string(config.blockLength) + " samples";
}

// The module is held by reference and must outlive the chain.
EffectChain::EffectChain(const host::Module& module, ChainConfig config)
    : module_(module), config_(std::move(config)) {}

EffectChain::~EffectChain() = default;

Status EffectChain::Build(int channels) {
  // Building again starts afresh: instances from an earlier Build are destroyed first.
  effects_.clear();
  for (int channel = 0; channel < channels; ++channel) {
    auto effect =
        std::make_unique<host::EffectHost>(module_, host::PlayBufferHost(config_.blockLength));
    // Checked before anything else touches the instance.
    if (!effect->IsLoaded()) return RunError("module: LoadEffect created no effect instance");
    // Tracing begins before Configure, so that the requests its calls provoke are printed too.
    StartTrace(channel, *effect);
    ChainLayout layout;
    if (Status failure = Configure(channel, *effect, &layout)) return failure;
    // The first channel sets the layout. Process uses it for every channel, so an instance with
    // other lengths would be driven with the wrong block sizes.
    if (channel == 0) {
      layout_ = layout;
    } else if (layout.inputLength != layout_.inputLength ||
               layout.outputLength != layout_.outputLength || layout.factor != layout_.factor ||
               layout.taps != layout_.taps) {
      return RunError("module: channel " + std::to_string(channel + 1) +
                      " came out configured unlike channel 1");
    }
    effects_.push_back(std::move(effect));
  }
  return std::nullopt;
}

// The order matters. The pin comes first because the offered factors depend on its length. Saved
// settings precede the options so that the options can replace them. The factor precedes the taps,
// whose default is worked out from it. The layout is read last, when nothing changes any more.
Status EffectChain::Configure(int channel, host::EffectHost& effect, ChainLayout* layout) {
  TraceCall(channel, "DescribeParameters");
  effect.DescribeParameters();
  if (Status failure = SetInputPin(channel, effect)) return failure;
  if (Status failure = LoadSavedSettings(channel, effect)) return failure;
  if (Status failure = SetFactor(channel, effect)) return failure;
  if (Status failure = SetTaps(channel, effect)) return failure;
  SetOutputConversion(channel, effect);
  return ReadLayout(effect, layout);
}

Status EffectChain::SetInputPin(int channel, host::EffectHost& effect) {
  PinFormat wanted = WantedInputPin(config_);
  TraceCall(channel, "SetParameter(0, flags=" + std::to_string(wanted.formatFlags) +
                         " length=" + std::to_string(wanted.length) + ")");
  effect.SetParameter(kParamPinType, &wanted);
  // The host's record of the pin shows what was really adopted, which is compared with the request
  // in both flags and length.
  const PinFormat adopted = effect.InputFormat(0);
  if (adopted.formatFlags != wanted.formatFlags || adopted.length != wanted.length) {
    return RunError("module: did not take the input pin as " + DescribeInputPin(config_) +
                    " (it announced flags " + std::to_string(adopted.formatFlags) + ", length " +
                    std::to_string(adopted.length) + ")");
  }
  return std::nullopt;
}

Status EffectChain::LoadSavedSettings(int channel, host::EffectHost& effect) {
  if (config_.savedSettings.empty()) return std::nullopt;
  effect.SetSavedBytes(config_.savedSettings);
  TraceCall(channel, "LoadSettings");
  effect.LoadSettings();
  // The words at offsets 0 and 4 are the factor and the tap count that the file asks for. The
  // factor is compared with what the instance reports after loading; the tap count is checked
  // against the allowed range directly.
  const int32_t savedFactor = SavedWord(config_.savedSettings, 0);
  const int32_t savedTaps = SavedWord(config_.savedSettings, 4);
  // Options given on the command line replace what was loaded, so only the rest must fit.
  if (!config_.factor && ReadInt32Parameter(effect, kParamFactor) != savedFactor) {
    return UsageError(
        NotOffered(config_.settingsName + ": saved factor", savedFactor, OfferedFactors(effect)));
  }
  if (!config_.taps && (savedTaps < kMinTaps || savedTaps > kMaxTaps)) {
    return RunError(config_.settingsName + ": saved tap count " + std::to_string(savedTaps) +
                    " out of range (" + std::to_string(kMinTaps) + " to " +
                    std::to_string(kMaxTaps) + ")");
  }
  return std::nullopt;
}

std::string EffectChain::NotOffered(const std::string& subject, int32_t factor,
                                    const std::vector<int32_t>& offered) const {
  const std::string pin = DescribeInputPin(config_);
  // An empty list needs its own wording, since there is no alternative to suggest.
  if (offered.empty()) {
    return subject + " " + std::to_string(factor) + ": " + pin +
           " offers no factor (no divisor from 2 to 200); the module passes the signal "
           "through, so only factor 1 is possible";
  }
  return subject + " " + std::to_string(factor) + ": not offered for " + pin +
         "; offered: " + JoinFactors(offered);
}

// Without a factor in the config, the module's own or the loaded one stays. A factor is set only
// if it is in the offered list, or if it is 1 and the list is empty: with an empty list, 1 is set
// and 4 is refused.
Status EffectChain::SetFactor(int channel, host::EffectHost& effect) {
  if (!config_.factor) return std::nullopt;
  int32_t factor = *config_.factor;
  const std::vector<int32_t> offered = OfferedFactors(effect);
  const bool passThrough = offered.empty() && factor == 1;
  if (!passThrough && std::find(offered.begin(), offered.end(), factor) == offered.end()) {
    // A factor that was only a preference is dropped silently, and the instance keeps the one it
    // has.
    if (!config_.factorRequired) return std::nullopt;
    return UsageError(NotOffered("--factor", factor, offered));
  }
  TraceCall(channel, "SetParameter(1, " + std::to_string(factor) + ")");
  effect.SetParameter(kParamFactor, &factor);
  // Being offered does not prove it was taken, so the value is read back.
  const int32_t taken = ReadInt32Parameter(effect, kParamFactor);
  if (taken != factor) {
    return RunError("module: factor " + std::to_string(factor) + " is offered but the module " +
                    "kept " + std::to_string(taken));
  }
  return std::nullopt;
}

Status EffectChain::SetTaps(int channel, host::EffectHost& effect) {
  // With neither a tap count nor the wish for a default, the instance's current count stays.
  if (!config_.taps && !config_.defaultTaps) return std::nullopt;
  // The default follows the factor the instance really holds, which differs from the configured
  // one when SetFactor dropped that.
  int32_t taps =
      config_.taps ? *config_.taps : DefaultTaps(ReadInt32Parameter(effect, kParamFactor));
  TraceCall(channel, "SetParameter(2, " + std::to_string(taps) + ")");
  effect.SetParameter(kParamTaps, &taps);
  const int32_t taken = ReadInt32Parameter(effect, kParamTaps);
  if (taken != taps) {
    return RunError("module: set to " + std::to_string(taps) + " taps, it reports " +
                    std::to_string(taken));
  }
  return std::nullopt;
}

void EffectChain::SetOutputConversion(int channel, host::EffectHost& effect) {
  if (!config_.playBufferOutput) return;
  // This parameter is passed as a single byte, unlike the 32-bit factor and taps.
  uint8_t checked = 1;
  TraceCall(channel, "SetParameter(3, 1)");
  effect.SetParameter(kParamOutputConversion, &checked);
}

Status EffectChain::ReadLayout(host::EffectHost& effect, ChainLayout* layout) {
  layout->inputLength = effect.InputFormat(0).length;
  layout->outputFormat = effect.OutputFormat(0);
  layout->outputLength = layout->outputFormat.length;
  layout->factor = ReadInt32Parameter(effect, kParamFactor);
  layout->taps = ReadInt32Parameter(effect, kParamTaps);
  layout->offeredFactors = OfferedFactors(effect);
  // A block must divide evenly: 1024 samples in at factor 4 need 256 out, while 333 out at factor
  // 3 make 999 and would not fit 1000 in. The product is taken in 64 bits so that it cannot
  // overflow.
  const int64_t expected = static_cast<int64_t>(layout->outputLength) * layout->factor;
  if (layout->outputLength < 1 || layout->factor < 1 || expected != layout->inputLength) {
    return RunError("module: announced blocks of " + std::to_string(layout->outputLength) +
                    " samples out for " + std::to_string(layout->inputLength) + " in at factor " +
                    std::to_string(layout->factor));
  }
  return std::nullopt;
}

// Needs at least one built instance, as the first one is used unchecked.
std::vector<uint8_t> EffectChain::SavedSettings() {
  host::EffectHost& effect = *effects_.front();
  // Emptied first, so that bytes handed over for loading cannot be mistaken for newly saved ones.
  effect.SetSavedBytes({});
  TraceCall(0, "SaveSettings");
  effect.SaveSettings();
  return effect.SavedBytes();
}

void EffectChain::Start() {
  for (size_t channel = 0; channel < effects_.size(); ++channel) {
    TraceCall(static_cast<int>(channel), "StartProcessing");
    effects_[channel]->StartProcessing();
  }
}

bool EffectChain::Process(int channel, double* input, double* output) {
  // A quiet NaN with a payload no arithmetic makes marks the output's ends as not yet written.
  const uint64_t unwritten = 0x7FF8'5EA1'ED00'0000ull;
  // ReadLayout has ensured an output length of at least 1. At exactly 1 both marks fall on the
  // same sample, which still works.
  double* last = output + layout_.outputLength - 1;
  std::memcpy(output, &unwritten, sizeof unwritten);
  std::memcpy(last, &unwritten, sizeof unwritten);
  int32_t blockFlags = kProcessThisBlock;
  // Apart from the caller's buffers, only this channel's instance and the unchanging layout are
  // used, which lets channels run on different threads.
  effects_[static_cast<size_t>(channel)]->ProcessSamples(input, layout_.inputLength, output,
                                                         layout_.outputLength, &blockFlags);
  // Bytes are compared because a NaN never equals itself as a double. A change at either end
  // counts as written; the samples between are not examined.
  return std::memcmp(output, &unwritten, sizeof unwritten) != 0 ||
         std::memcmp(last, &unwritten, sizeof unwritten) != 0;
}

void EffectChain::Stop() {
  for (size_t channel = 0; channel < effects_.size(); ++channel) {
    TraceCall(static_cast<int>(channel), "StopProcessing");
    effects_[channel]->StopProcessing();
  }
}

// Requests made while LoadEffect ran are already in the log; the rest are printed as they come.
void EffectChain::StartTrace(int channel, host::EffectHost& effect) {
  if (!config_.trace) return;
  TraceCall(channel, "LoadEffect");
  for (const std::string& line : effect.DescribeLog())
    std::fprintf(stderr, "ch%d   %s\n", channel + 1, line.c_str());
  // The observer outlives this call, so it captures the channel by value.
  effect.SetObserver([channel](const host::LoggedRequest& request) {
    std::fprintf(stderr, "ch%d   %s\n", channel + 1, host::DescribeRequest(request).c_str());
  });
}

void EffectChain::TraceCall(int channel, const std::string& call) const {
  // Channels count from 0 in the code and from 1 in the trace.
  if (config_.trace) std::fprintf(stderr, "ch%d call %s\n", channel + 1, call.c_str());
}

}  // namespace render
