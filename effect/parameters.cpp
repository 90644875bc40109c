// The four host-visible parameters. Each reads and changes what the view shows (or, for the
// pin type, the host's input format) and then runs what runs when the user makes the same
// change in the view.
#include <cstdio>
#include <cstring>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/plugin.h"
#include "effect/value_list.h"

namespace {

ChoiceList EnabledDisabledChoices() {
  ChoiceList choices{};
  choices.listKind = kChoiceListKind;
  choices.recordSize = kChoiceListSize;
  std::snprintf(choices.firstChoice, sizeof choices.firstChoice, "%s", "Enabled");
  std::snprintf(choices.secondChoice, sizeof choices.secondChoice, "%s", "Disabled");
  return choices;
}

// Copied bytewise, so the host's pointer need not be aligned for an int32; it must not be null.
int32_t ReadInt32(const void* value) {
  int32_t word;
  std::memcpy(&word, value, sizeof word);
  return word;
}

void WriteInt32(void* out, int32_t word) {
  std::memcpy(out, &word, sizeof word);
}

}  // namespace

void PlugIn::DescribeParameters() noexcept {
  const HostRequests host = Host();
  ChoiceList choices = EnabledDisabledChoices();
  // Declared disabled to match the 0 ParameterStates starts with for this id; were the two out of
  // step, Announce could take a real change for a repeat and send nothing.
  ParamDescriptor conversion =
      MakeParamDescriptor("Output conversion to PlayBuffer", false, kParamChoice, sizeof(uint8_t),
                          kParamOutputConversion, &choices);
  host.DeclareParameter(0, conversion);

  ParamDescriptor taps =
      MakeParamDescriptor("Filter Taps", true, kParamInteger, sizeof(int32_t), kParamTaps, nullptr);
  host.DeclareParameter(1, taps);

  RebuildFactorList();
  // The descriptor points into this object, so it must stay alive until the declaration below is
  // made.
  FactorValueList values(factorList);
  ParamDescriptor factor = MakeParamDescriptor("VantrellFactor value", true, kParamInteger,
                                               sizeof(int32_t), kParamFactor, values.Header());
  host.DeclareParameter(1, factor);

  ParamDescriptor pinType = MakeParamDescriptor("Pin Type", true, kParamPinFormat,
                                                sizeof(PinFormat), kParamPinType, nullptr);
  host.DeclareParameter(0, pinType);
}

// The id decides how much is written: a PinFormat for the pin type, four bytes for factor or taps,
// one byte for the conversion. An unknown id leaves out untouched and still answers 0.
int32_t PlugIn::GetParameter(int32_t id, void* out) noexcept {
  switch (id) {
    case kParamPinType:
      Host().ReadInputFormat(static_cast<PinFormat*>(out));
      break;
    case kParamFactor:
      WriteInt32(out, view.SelectedFactorData());
      break;
    case kParamTaps:
      WriteInt32(out, filterTaps);
      break;
    case kParamOutputConversion:
      *static_cast<uint8_t*>(out) = view.ConversionChecked() ? 1 : 0;
      break;
    default:
      break;
  }
  return 0;
}

// Only the pin type's path checks for null; the other known ids read through the pointer at once.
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

// The view changes only when the flags or lengthCopy differ from the host's current input format,
// but Reconfigure runs either way.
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
    view.SelectPinKindAgreeing(kPinVector | kPinPlayBuffer, flags);
    if (!(flags & kPinPlayBuffer)) {
      view.SelectSampleFormatAgreeing(kPinDouble64, flags);
      if (!(flags & kPinSingleSample)) view.ShowVectorLength(DecimalText(format->length).text);
    }
  }
  host.EndReconfiguration();
  // Runs after the bracket above is closed, because ReconfigurePins opens and closes its own.
  Reconfigure();
  host.ParameterChanged(kParamPinType);
}

// The new factor is not stored here: it is selected in the view, and Reconfigure takes it from
// there. With a vector input of length 64 and factor 2 in use, 4 is selected and the output length
// becomes 16, while 3 is not on the list and changes nothing.
void PlugIn::SetFactorParameter(int32_t factor) {
  if (factor == reductionFactor) return;
  const int position = view.FactorPosition(factor);
  if (position < 0) return;
  view.SelectFactor(position);
  Reconfigure();
}

void PlugIn::SetTapsParameter(int32_t taps) {
  // Cut before the comparison, so a value above the limit counts as no change when the limit is
  // already in use.
  if (taps > kMaxTaps) taps = kMaxTaps;
  if (taps == filterTaps) return;
  view.ShowTaps(DecimalText(taps).text);
  CommitTaps();
}

void PlugIn::TapsCommitted() {
  CommitTaps();
}

void PlugIn::CommitTaps() {
  const int32_t taps = view.TypedTaps();
  filterTaps = taps > 0 ? taps : kDefaultTaps;
  // Written back so that the view shows the default when it has replaced an unusable entry.
  view.ShowTaps(DecimalText(filterTaps).text);
  Host().ParameterChanged(kParamTaps);
}

// Only 1 checks the box. A value of 2 differs from both states, so it clears the box and runs the
// conversion step even if the box was already clear.
void PlugIn::SetConversionParameter(uint8_t value) {
  const uint8_t checked = view.ConversionChecked() ? 1 : 0;
  if (value == checked) return;
  view.CheckConversion(value == 1);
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
    // The conversion is left out because Reconfigure, called below, enables it only for a vector
    // of doubles as long as the host's block.
    states.EnableAllButConversion();
  } else {
    states.DisableAll();
  }
  Reconfigure();
}
