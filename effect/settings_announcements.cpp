// The settings turned into what the host is told (pin formats, factor lists, parameter states
// and changes) and into what the view shows, after a change by the user, the host or a load.
// The output delivers one sample per factor input samples.
#include <initializer_list>
#include <new>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/plugin.h"

namespace {
// The most input pins that are told the format. A host's count beyond it is garbage: a count
// near INT32_MAX would otherwise take billions of requests, every one of them answered.
constexpr int32_t kMaxAnnouncedInputPins = 1024;
}  // namespace

void PlugIn::ViewOpened() {
  // The view offers the factors of the host's block length, the smallest chosen, for the host's
  // play buffer as the input.
  ShowTaps();
  OfferFactorsOf(Host().BlockLength(), 0);
  ChooseFactor(-1);
  ShowPinKind(PinKindPosition(kPinPlayBuffer));
  ShowSampleFormat(0);
  view.Enable(SettingsControl::kSampleFormat, false);
  view.Enable(SettingsControl::kVectorLength, false);
  ShowVectorLength(kInitialVectorLength);
}

void PlugIn::PinsChanged(int32_t kind, int32_t format, int32_t typedLength, int32_t factor) {
  settings.pinKind = kind;
  settings.sampleFormat = format;
  settings.vectorLength = typedLength;
  settings.factors.chosen = factor;
  Reconfigure();
}

void PlugIn::VectorLengthTyped(int32_t typedLength) {
  settings.vectorLength = typedLength;
}

void PlugIn::TapsCommitted(int32_t typedTaps) {
  CommitTaps(typedTaps);
}

void PlugIn::ConversionClicked(bool checked) {
  settings.conversion = checked;
  ApplyOutputConversion();
}

void PlugIn::ShowPinKind(int position) {
  settings.pinKind = kPinKinds[position];
  view.SelectPinKind(position);
}

void PlugIn::ShowSampleFormat(int position) {
  settings.sampleFormat = kSampleFormats[position];
  view.SelectSampleFormat(position);
}

void PlugIn::ShowVectorLength(int32_t length) {
  settings.vectorLength = length;
  view.ShowVectorLength(DecimalText(length).text);
}

void PlugIn::ShowTaps() {
  view.ShowTaps(DecimalText(settings.filterTaps).text);
}

void PlugIn::ShowConversion(bool conversion) {
  settings.conversion = conversion;
  view.CheckConversion(conversion);
}

void PlugIn::CommitTaps(int32_t typedTaps) {
  settings.filterTaps = CommittedTaps(typedTaps);
  ShowTaps();
  Host().ParameterChanged(kParamTaps);
}

void PlugIn::RebuildFactorList() {
  factorList.reset();
  const PinFormat input = Host().InputFormat();
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(input.length, factors);
  if (count == 0) {
    states.Announce(kParamFactor, false);
    return;
  }
  try {
    factorList = std::make_shared<const std::vector<int32_t>>(factors, factors + count);
  } catch (const std::bad_alloc&) {
    // Offered to the host as an empty list, like a length without factors.
  }
}

int PlugIn::OfferFactorsOf(int32_t length, int32_t keep) {
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(length, factors);
  settings.factors.Offer(factors, count);
  view.ShowFactors(factors, count);
  return settings.factors.Position(keep);
}

void PlugIn::ChooseFactor(int position) {
  if (position < 0 && settings.factors.count > 0) position = 0;
  if (position < 0) {
    // No factor divides the length: the effect passes its input through.
    view.Enable(SettingsControl::kFactor, false);
    states.Announce(kParamFactor, false);
    const int32_t passThrough = 1;
    settings.factors.Offer(&passThrough, 1);
    view.ShowFactors(&passThrough, 1);
    position = 0;
  }
  settings.factors.Choose(position);
  view.SelectFactor(position);
  settings.reductionFactor = settings.factors.chosen;
}

void PlugIn::Reconfigure() {
  const HostRequests host = Host();
  int32_t inputFlags = settings.pinKind;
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
    inputFlags |= settings.sampleFormat;
  }
  const int32_t blockLength = host.BlockLength();
  // A negative value is a list without a choice: there is nothing to announce.
  if (inputFlags > 0) ReconfigurePins(inputFlags, inputLength, blockLength);
  host.ParameterChanged(kParamPinType);
  host.ParameterChanged(kParamFactor);
}

int32_t PlugIn::ReadVectorLength() {
  const int32_t length = UsableVectorLength(settings.vectorLength);
  if (length != settings.vectorLength) ShowVectorLength(length);
  return length;
}

void PlugIn::ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength) {
  const HostRequests host = Host();
  host.BeginReconfiguration();
  for (int32_t pin = 0; pin < GetInputPinCount() && pin < kMaxAnnouncedInputPins; ++pin) {
    host.AnnounceInputFormat(pin, inputFlags, inputLength);
  }

  settings.reductionFactor = settings.factors.chosen;
  const int kept = OfferFactorsOf(inputLength, settings.reductionFactor);
  view.Enable(SettingsControl::kFactor, true);
  states.Announce(kParamFactor, true);
  ChooseFactor(kept);

  const int32_t outputLength = (inputFlags & kPinVector) ? inputLength / settings.reductionFactor
                                                         : blockLength / settings.reductionFactor;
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
    ShowConversion(false);
    view.Enable(SettingsControl::kConversion, false);
    states.Announce(kParamOutputConversion, false);
  }
}

void PlugIn::ApplyOutputConversion() {
  const HostRequests host = Host();
  const int32_t blockLength = host.BlockLength();
  PinFormat output = host.OutputFormat();
  if (output.length == blockLength) {
    const bool checked = settings.conversion;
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

void PlugIn::ApplyLoadedSettings(int32_t savedFactor, int32_t savedTaps, int32_t conversionWord) {
  const HostRequests host = Host();
  settings.filterTaps = LoadedTaps(savedTaps);
  ShowConversion(ConversionOfWord(conversionWord));
  ShowTaps();

  const PinFormat input = host.InputFormat();
  const int kept = OfferFactorsOf(input.length, savedFactor);
  view.Enable(SettingsControl::kFactor, true);
  states.Announce(kParamFactor, true);
  ChooseFactor(kept);

  // One sample format, whichever the input.
  if (input.formatFlags & kPinPlayBuffer) {
    ShowPinKind(PinKindPosition(kPinPlayBuffer));
    ShowSampleFormat(0);
    view.Enable(SettingsControl::kSampleFormat, false);
    view.Enable(SettingsControl::kVectorLength, false);
  } else {
    view.Enable(SettingsControl::kSampleFormat, true);
    if (input.formatFlags & kPinVector) {
      ShowPinKind(PinKindPosition(kPinVector));
      view.Enable(SettingsControl::kVectorLength, true);
      ShowVectorLength(input.length);
    }
    ShowSampleFormat(0);
  }

  const int32_t blockLength = host.BlockLength();
  if (host.OutputFormat().length == blockLength) {
    view.Enable(SettingsControl::kConversion, true);
    states.Announce(kParamOutputConversion, true);
  }
  Reconfigure();
}

// While the effect processes, nothing about its pins or filter may change: the view is
// disabled and the parameters withdrawn. Stopping restores them by the current formats.
void PlugIn::LockSettings() {
  for (SettingsControl control :
       {SettingsControl::kVectorLength, SettingsControl::kPinKind, SettingsControl::kSampleFormat,
        SettingsControl::kApply, SettingsControl::kFactor, SettingsControl::kTaps,
        SettingsControl::kTapsButton, SettingsControl::kConversion}) {
    view.Enable(control, false);
  }
  states.DisableAll();
}

void PlugIn::UnlockSettings() {
  const bool vector = settings.pinKind & kPinVector;
  view.Enable(SettingsControl::kVectorLength, vector);
  view.Enable(SettingsControl::kPinKind, true);
  view.Enable(SettingsControl::kSampleFormat, vector);
  states.Announce(kParamPinType, true);
  view.Enable(SettingsControl::kFactor, true);
  states.Announce(kParamFactor, true);
  view.Enable(SettingsControl::kTaps, true);
  states.Announce(kParamTaps, true);
  view.Enable(SettingsControl::kApply, true);
  view.Enable(SettingsControl::kTapsButton, true);
  if (settings.factors.count <= 1) {
    view.Enable(SettingsControl::kFactor, false);
    states.Announce(kParamFactor, false);
  }

  const HostRequests host = Host();
  const PinFormat output = host.OutputFormat();
  const int32_t blockLength = host.BlockLength();
  const bool convertible =
      (output.formatFlags == kPinDoubleVector && output.length == blockLength) ||
      output.formatFlags == kPinPlayBuffer;
  view.Enable(SettingsControl::kConversion, convertible);
  states.Announce(kParamOutputConversion, convertible);

  // Without a usable input there is nothing to set.
  if (host.InputFormat().length <= 0) {
    for (SettingsControl control : {SettingsControl::kPinKind, SettingsControl::kConversion,
                                    SettingsControl::kFactor, SettingsControl::kTaps}) {
      view.Enable(control, false);
    }
    states.DisableAll();
  }
}
