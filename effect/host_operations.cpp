// What the host calls: the effect's operations by slot. Each answers from the settings, or
// changes a setting and then runs what runs when the user makes the same change in the view.
#include <cstdio>
#include <cstring>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/plugin.h"
#include "effect/value_list.h"

namespace {

constexpr char kEffectName[] = "Vantrell";
constexpr int kEffectNameField = 12;
constexpr char kInputPinName[] = "VantrellIn";
constexpr char kOutputPinName[] = "VantrellOut";

ChoiceList EnabledDisabledChoices() {
  ChoiceList choices{};
  choices.listKind = kChoiceListKind;
  choices.recordSize = kChoiceListSize;
  std::snprintf(choices.firstChoice, sizeof choices.firstChoice, "%s", "Enabled");
  std::snprintf(choices.secondChoice, sizeof choices.secondChoice, "%s", "Disabled");
  return choices;
}

int32_t ReadInt32(const void* value) {
  int32_t word;
  std::memcpy(&word, value, sizeof word);
  return word;
}

void WriteInt32(void* out, int32_t word) {
  std::memcpy(out, &word, sizeof word);
}

// The longest block the run takes: the host's block length for a play buffer, its own length
// for a vector of doubles (which wins when a format carries both marks); 0 for any other input.
int32_t RunBlockLength(const HostRequests& host, const PinFormat& input) {
  const bool playBuffer = (input.formatFlags & kPinPlayBuffer) != 0;
  const bool vectorOfDoubles = (input.formatFlags & kPinDoubleVector) == kPinDoubleVector;
  if (!playBuffer && !vectorOfDoubles) return 0;
  const int32_t blockLength = playBuffer ? host.BlockLength() : 0;
  return vectorOfDoubles ? input.length : blockLength;
}

}  // namespace

void CopyEffectName(char* name) {
  std::strncpy(name, kEffectName, kEffectNameField);
}

PlugIn::PlugIn(HostCallback callback, int32_t hostParam, int32_t hostContext,
               SettingsView& view) noexcept
    : TarnEffect(callback, hostParam, hostContext), view(view), states(Host()) {}

PlugIn::~PlugIn() = default;

void PlugIn::GetName(char* name) noexcept {
  CopyEffectName(name);
}

uint8_t PlugIn::GetPinName(int32_t, int32_t direction, char* name) noexcept {
  if (direction == 0) std::memcpy(name, kInputPinName, sizeof kInputPinName);
  if (direction == 1) std::memcpy(name, kOutputPinName, sizeof kOutputPinName);
  return 1;
}

int32_t PlugIn::QueryInputPins(int32_t, int32_t) noexcept {
  return GetInputPinCount();
}
int32_t PlugIn::QueryOutputPins(int32_t, int32_t) noexcept {
  return GetOutputPinCount();
}

int32_t PlugIn::GetPinInfo(int32_t pin, int32_t direction, PinFormat* format) noexcept {
  if (direction != 0 && direction != 1) return -1;
  const int32_t pins = direction == 0 ? GetInputPinCount() : GetOutputPinCount();
  if (static_cast<int64_t>(pin) > static_cast<int64_t>(pins) - 1) return -1;
  const int32_t blockLength = Host().BlockLength();
  const int32_t length = direction == 0 ? blockLength : blockLength / settings.reductionFactor;
  format->formatFlags = direction == 0 ? kPinPlayBuffer : kPinDoubleVector;
  format->inputMark = direction == 0 ? 1 : 0;
  format->length = length;
  format->lengthCopy = length;
  return direction;
}

// The processing run itself is the SignalPath; starting and stopping it also lock and unlock
// the settings.
void PlugIn::StartProcessing() noexcept {
  const HostRequests host = Host();
  const PinFormat input = host.InputFormat();
  LockSettings();
  // The block length is asked for before the factor and taps are read: the host may change
  // them from inside that request, and the run must start with the values that follow it.
  const int32_t blockLength = RunBlockLength(host, input);
  signalPath.Start(settings.reductionFactor, settings.filterTaps, blockLength);
}

int32_t PlugIn::ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                             int32_t* blockFlags) noexcept {
  if (blockFlags && (*blockFlags & 1) == 0) return 1;
  const SampleBlock& in = *inputs[0];
  SampleBlock& out = *outputs[0];
  if (&in == &out || !out.samples) return 1;
  signalPath.Process(in, out, settings.reductionFactor);
  return 1;
}

void PlugIn::StopProcessing() noexcept {
  signalPath.Stop();
  UnlockSettings();
}

void PlugIn::DescribeParameters() noexcept {
  const HostRequests host = Host();
  ChoiceList choices = EnabledDisabledChoices();
  ParamDescriptor conversion =
      MakeParamDescriptor("Output conversion to PlayBuffer", false, kParamChoice, sizeof(uint8_t),
                          kParamOutputConversion, &choices);
  host.DeclareParameter(0, conversion);

  ParamDescriptor taps =
      MakeParamDescriptor("Filter Taps", true, kParamInteger, sizeof(int32_t), kParamTaps, nullptr);
  host.DeclareParameter(1, taps);

  RebuildFactorList();
  FactorValueList values(factorList);
  ParamDescriptor factor = MakeParamDescriptor("VantrellFactor value", true, kParamInteger,
                                               sizeof(int32_t), kParamFactor, values.Header());
  host.DeclareParameter(1, factor);

  ParamDescriptor pinType = MakeParamDescriptor("Pin Type", true, kParamPinFormat,
                                                sizeof(PinFormat), kParamPinType, nullptr);
  host.DeclareParameter(0, pinType);
}

int32_t PlugIn::GetParameter(int32_t id, void* out) noexcept {
  switch (id) {
    case kParamPinType:
      Host().ReadInputFormat(static_cast<PinFormat*>(out));
      break;
    case kParamFactor:
      WriteInt32(out, settings.factors.chosen);
      break;
    case kParamTaps:
      WriteInt32(out, settings.filterTaps);
      break;
    case kParamOutputConversion:
      *static_cast<uint8_t*>(out) = settings.conversion ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

void PlugIn::SetParameter(int32_t id, void* value) noexcept {
  switch (id) {
    case kParamPinType:
      SetPinTypeParameter(static_cast<const PinFormat*>(value));
      break;
    case kParamFactor:
      SetFactorParameter(ReadInt32(value));
      break;
    case kParamTaps:
      SetTapsParameter(ReadInt32(value));
      break;
    case kParamOutputConversion:
      SetConversionParameter(*static_cast<const uint8_t*>(value));
      break;
    default:
      break;
  }
}

void PlugIn::SetPinTypeParameter(const PinFormat* format) {
  const HostRequests host = Host();
  if (!format) {
    host.ParameterChanged(kParamPinType);
    return;
  }
  host.BeginReconfiguration();
  const PinFormat current = host.InputFormat();
  const int32_t flags = format->formatFlags;
  if (flags != current.formatFlags || format->lengthCopy != current.lengthCopy) {
    const int kind = FirstAgreeing(kPinKinds, kPinKindCount, kPinVector | kPinPlayBuffer, flags);
    if (kind >= 0) ShowPinKind(kind);
    if (!(flags & kPinPlayBuffer)) {
      const int sampleFormat =
          FirstAgreeing(kSampleFormats, kSampleFormatCount, kPinDouble64, flags);
      if (sampleFormat >= 0) ShowSampleFormat(sampleFormat);
      if (!(flags & kPinSingleSample)) ShowVectorLength(format->length);
    }
  }
  host.EndReconfiguration();
  Reconfigure();
  host.ParameterChanged(kParamPinType);
}

void PlugIn::SetFactorParameter(int32_t factor) {
  if (factor == settings.reductionFactor) return;
  const int position = settings.factors.Position(factor);
  if (position < 0) return;
  settings.factors.Choose(position);
  view.SelectFactor(position);
  Reconfigure();
}

void PlugIn::SetTapsParameter(int32_t taps) {
  taps = HostTaps(taps);
  if (taps == settings.filterTaps) return;
  view.ShowTaps(DecimalText(taps).text);
  CommitTaps(taps);
}

void PlugIn::SetConversionParameter(uint8_t value) {
  const uint8_t checked = settings.conversion ? 1 : 0;
  if (value == checked) return;
  ShowConversion(value == 1);
  ApplyOutputConversion();
}

int32_t PlugIn::NotifyInputFormat(int32_t flag, PinFormat* format) noexcept {
  if (flag == 0) SetPinTypeParameter(format);
  return 0;
}

void PlugIn::NotifyState(int32_t flag, int32_t kind) noexcept {
  if (kind != 1) return;
  const bool enable = flag != 0;
  view.Enable(SettingsControl::kPinKind, enable);
  view.Enable(SettingsControl::kFactor, enable);
  view.Enable(SettingsControl::kTaps, enable);
  if (enable) {
    states.EnableAllButConversion();
  } else {
    states.DisableAll();
  }
  Reconfigure();
}

// The settings the host keeps with its project: the words of effect_settings.h, each sent
// straight from where the effect holds it.
void PlugIn::SaveSettings() noexcept {
  const int32_t conversionWord = ConversionWord(settings.conversion);
  const HostRequests host = Host();
  host.SaveWord(&settings.reductionFactor);
  host.SaveWord(&settings.filterTaps);
  host.SaveWord(&conversionWord);
}

void PlugIn::LoadSettings() noexcept {
  const HostRequests host = Host();
  // Read into locals: the effect's own values stay usable until checked, whatever the host
  // calls from inside these requests. A word the host leaves alone keeps the value it had.
  int32_t savedFactor = settings.reductionFactor, savedTaps = settings.filterTaps,
          conversionWord = 0;
  host.LoadWord(&savedFactor);
  host.LoadWord(&savedTaps);
  host.LoadWord(&conversionWord);
  ApplyLoadedSettings(savedFactor, savedTaps, conversionWord);
}
