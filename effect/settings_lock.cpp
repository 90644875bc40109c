// While the effect processes, nothing about its pins or filter may change: the view is
// disabled and the parameters withdrawn. Stopping restores them by the current formats.
#include <initializer_list>

#include "effect/plugin.h"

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
  const bool vector = view.PinKindData() & kPinVector;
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
  if (view.FactorItemCount() <= 1) {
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
