// While the effect processes, nothing about its pins or filter may change: the dialog is
// disabled and the parameters withdrawn. Stopping restores them by the current formats.
#include "effect/host_requests.h"
#include "effect/plugin.h"

void PlugIn::LockSettings() {
  dialog.lengthEdit.EnableWindow(false);
  dialog.pinTypeCombo.EnableWindow(false);
  dialog.sampleFormatCombo.EnableWindow(false);
  dialog.applyButton.EnableWindow(false);
  dialog.factorCombo.EnableWindow(false);
  dialog.tapsEdit.EnableWindow(false);
  dialog.EnableDlgItem(kTapsButtonId, false);
  dialog.conversionCheck.EnableWindow(false);
  DisableParameters();
}

void PlugIn::UnlockSettings() {
  const bool vector = DialogPlug::SelectedData(dialog.pinTypeCombo) & kPinVector;
  dialog.lengthEdit.EnableWindow(vector);
  dialog.pinTypeCombo.EnableWindow(true);
  dialog.sampleFormatCombo.EnableWindow(vector);
  dialog.AnnounceParameter(kParamPinType, true);
  dialog.factorCombo.EnableWindow(true);
  dialog.AnnounceParameter(kParamFactor, true);
  dialog.tapsEdit.EnableWindow(true);
  dialog.AnnounceParameter(kParamTaps, true);
  dialog.applyButton.EnableWindow(true);
  dialog.EnableDlgItem(kTapsButtonId, true);
  if (dialog.factorCombo.GetCount() <= 1) {
    dialog.factorCombo.EnableWindow(false);
    dialog.AnnounceParameter(kParamFactor, false);
  }

  const HostRequests host(*this);
  const PinFormat output = host.OutputFormat();
  const int32_t blockLength = host.BlockLength();
  const bool convertible =
      (output.formatFlags == (kPinVector | kPinDouble64) && output.length == blockLength) ||
      output.formatFlags == kPinPlayBuffer;
  dialog.conversionCheck.EnableWindow(convertible);
  dialog.AnnounceParameter(kParamOutputConversion, convertible);

  // Without a usable input there is nothing to set.
  if (host.InputFormat().length <= 0) {
    dialog.pinTypeCombo.EnableWindow(false);
    dialog.conversionCheck.EnableWindow(false);
    dialog.factorCombo.EnableWindow(false);
    dialog.tapsEdit.EnableWindow(false);
    DisableParameters();
  }
}
