// Reconfiguration: the view's choices become the pin formats, factor list and factor that the
// host is told about. The output delivers one sample per reductionFactor input samples.
#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/plugin.h"

namespace {
// The most input pins that are told the format. A host's count beyond it is garbage: a count
// near INT32_MAX would otherwise take billions of requests, every one of them answered.
constexpr int32_t kMaxAnnouncedInputPins = 1024;
}  // namespace

void PlugIn::PinsChanged() {
  Reconfigure();
}

void PlugIn::ConversionClicked() {
  ApplyOutputConversion();
}

void PlugIn::Reconfigure() {
  const HostRequests host = Host();
  int32_t inputFlags = view.PinKindData();
  int32_t inputLength = 1;
  if (inputFlags & kPinPlayBuffer) {
    view.Enable(SettingsControl::kSampleFormat, false);
    view.Enable(SettingsControl::kVectorLength, false);
    inputLength = host.BlockLength();
  } else {
    view.Enable(SettingsControl::kSampleFormat, true);
    if (inputFlags & kPinVector) {
      view.Enable(SettingsControl::kVectorLength, true);
      inputLength = ReadVectorLength();
    } else {
      view.Enable(SettingsControl::kVectorLength, false);
    }
    inputFlags |= view.SampleFormatData();
  }
  const int32_t blockLength = host.BlockLength();
  // A negative value is a list without a selection: there is nothing to announce.
  if (inputFlags > 0) ReconfigurePins(inputFlags, inputLength, blockLength);
  host.ParameterChanged(kParamPinType);
  host.ParameterChanged(kParamFactor);
}

int32_t PlugIn::ReadVectorLength() {
  const int32_t length = view.TypedVectorLength();
  if (length >= kShortestVector) return length;
  view.ShowVectorLength(DecimalText(kShortestVector).text);
  return kShortestVector;
}

void PlugIn::ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength) {
  const HostRequests host = Host();
  host.BeginReconfiguration();
  for (int32_t pin = 0; pin < GetInputPinCount() && pin < kMaxAnnouncedInputPins; ++pin) {
    host.AnnounceInputFormat(pin, inputFlags, inputLength);
  }

  reductionFactor = view.SelectedFactorData();
  const int kept = ShowFactorsOf(inputLength, reductionFactor);
  view.Enable(SettingsControl::kFactor, true);
  states.Announce(kParamFactor, true);
  ChooseFactor(kept);

  const int32_t outputLength =
      (inputFlags & kPinVector) ? inputLength / reductionFactor : blockLength / reductionFactor;
  const int32_t outputFlags = outputLength == 1 ? kPinSingleDouble : kPinDoubleVector;
  host.AnnounceOutputFormat(outputFlags, outputLength);

  RebuildFactorList();
  host.SendFactorValues(factorList);
  host.ParameterChanged(kParamFactor);
  host.EndReconfiguration();

  // Converting to the play buffer needs an output as long as the host's block.
  if (outputLength == blockLength && outputFlags == kPinDoubleVector) {
    view.Enable(SettingsControl::kConversion, true);
    states.Announce(kParamOutputConversion, true);
  } else {
    view.CheckConversion(false);
    view.Enable(SettingsControl::kConversion, false);
    states.Announce(kParamOutputConversion, false);
  }
}

void PlugIn::ApplyOutputConversion() {
  const HostRequests host = Host();
  const int32_t blockLength = host.BlockLength();
  PinFormat output = host.OutputFormat();
  if (output.length == blockLength) {
    const bool checked = view.ConversionChecked();
    const int32_t vector = kPinDoubleVector;
    if (output.formatFlags == vector && checked) {
      output.formatFlags = kPinPlayBuffer;
      host.SendOutputFormat(output);
    } else if (output.formatFlags == kPinPlayBuffer && !checked) {
      output.formatFlags = vector;
      host.SendOutputFormat(output);
    }
  }
  host.ParameterChanged(kParamOutputConversion);
}
