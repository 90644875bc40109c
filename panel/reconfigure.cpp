// Reconfiguration: the dialog's choices become the pin formats, factor list and factor that
// the host is told about. The output delivers one sample per reductionFactor input samples.
#include <cstdlib>

#include "effect/plugin.h"
#include "panel/dialog_plug.h"

namespace {
constexpr int32_t kSmallestVectorLength = 2;
// The most input pins that are told the format. A host's count beyond it is garbage: a count
// near INT32_MAX would otherwise take billions of requests, every one of them answered.
constexpr int32_t kMaxAnnouncedInputPins = 1024;
}  // namespace

void DialogPlug::Reconfigure() {
  const HostRequests host = Host();
  int32_t inputFlags = static_cast<int32_t>(SelectedData(pinTypeCombo));
  int32_t inputLength = 1;
  if (inputFlags & kPinPlayBuffer) {
    sampleFormatCombo.EnableWindow(false);
    lengthEdit.EnableWindow(false);
    inputLength = host.BlockLength();
  } else {
    sampleFormatCombo.EnableWindow(true);
    if (inputFlags & kPinVector) {
      lengthEdit.EnableWindow(true);
      inputLength = ReadVectorLength();
    } else {
      lengthEdit.EnableWindow(false);
    }
    inputFlags |= static_cast<int32_t>(SelectedData(sampleFormatCombo));
  }
  const int32_t blockLength = host.BlockLength();
  // A negative value is a list without a selection: there is nothing to announce.
  if (inputFlags > 0) ReconfigurePins(inputFlags, inputLength, blockLength);
  host.ParameterChanged(kParamPinType);
  host.ParameterChanged(kParamFactor);
}

int32_t DialogPlug::ReadVectorLength() {
  char typed[16];
  lengthEdit.GetWindowText(typed, sizeof typed);
  const int32_t length = std::atoi(typed);
  if (length >= kSmallestVectorLength) return length;
  lengthEdit.SetText("2");
  return kSmallestVectorLength;
}

void DialogPlug::ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength) {
  const HostRequests host = Host();
  host.BeginReconfiguration();
  for (int32_t pin = 0; pin < plugIn->GetInputPinCount() && pin < kMaxAnnouncedInputPins; ++pin) {
    host.AnnounceInputFormat(pin, inputFlags, inputLength);
  }

  plugIn->reductionFactor = static_cast<int32_t>(SelectedData(factorCombo));
  const int kept = FillFactorCombo(inputLength, plugIn->reductionFactor);
  factorCombo.EnableWindow(true);
  AnnounceParameter(kParamFactor, true);
  ChooseFactor(kept);

  const int32_t factor = plugIn->reductionFactor;
  const int32_t outputLength =
      (inputFlags & kPinVector) ? inputLength / factor : blockLength / factor;
  const int32_t outputFlags =
      outputLength == 1 ? kPinSingleSample | kPinDouble64 : kPinVector | kPinDouble64;
  host.AnnounceOutputFormat(outputFlags, outputLength);

  plugIn->RebuildFactorList();
  host.SendFactorValues(plugIn->Factors());
  host.ParameterChanged(kParamFactor);
  host.EndReconfiguration();

  // Converting to the play buffer needs an output as long as the host's block.
  if (outputLength == blockLength && outputFlags == (kPinVector | kPinDouble64)) {
    conversionCheck.EnableWindow(true);
    AnnounceParameter(kParamOutputConversion, true);
  } else {
    conversionCheck.SetCheck(kBstUnchecked);
    conversionCheck.EnableWindow(false);
    AnnounceParameter(kParamOutputConversion, false);
  }
}

void DialogPlug::ApplyOutputConversion() {
  const HostRequests host = Host();
  const int32_t blockLength = host.BlockLength();
  PinFormat output = host.OutputFormat();
  if (output.length == blockLength) {
    const bool checked = conversionCheck.GetCheck() == kBstChecked;
    const int32_t vector = kPinVector | kPinDouble64;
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
