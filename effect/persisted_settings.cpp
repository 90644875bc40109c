// The settings the host keeps with its project: factor, tap count and the output conversion
// check state, three int32 in this order, 12 bytes with no header.
#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/host_requests.h"
#include "effect/plugin.h"

namespace {
// A damaged or foreign project must not make processing fail or stall.
int32_t UsableTaps(int32_t stored) {
  if (stored < 1) return kDefaultTaps;
  return stored > kMaxTaps ? kMaxTaps : stored;
}
}  // namespace

void PlugIn::SaveSettings() noexcept {
  const int32_t checkState = dialog.conversionCheck.GetCheck() == kBstChecked ? 1 : 0;
  const HostRequests host(*this);
  host.SaveWord(&reductionFactor);
  host.SaveWord(&filterTaps);
  host.SaveWord(&checkState);
}

void PlugIn::LoadSettings() noexcept {
  const HostRequests host(*this);
  int32_t checkState = 0;
  host.LoadWord(&reductionFactor);
  host.LoadWord(&filterTaps);
  host.LoadWord(&checkState);
  filterTaps = UsableTaps(filterTaps);
  dialog.conversionCheck.SetCheck(checkState == 1 ? kBstChecked : kBstUnchecked);
  dialog.tapsEdit.SetText(DecimalText(filterTaps).text);

  const PinFormat input = host.InputFormat();
  const int kept = dialog.FillFactorCombo(input.length, reductionFactor);
  dialog.factorCombo.EnableWindow(true);
  dialog.AnnounceParameter(kParamFactor, true);
  dialog.ChooseFactor(kept);

  if (input.formatFlags & kPinPlayBuffer) {
    dialog.pinTypeCombo.SetCurSel(1);
    dialog.sampleFormatCombo.SetCurSel(0);
    dialog.sampleFormatCombo.EnableWindow(false);
    dialog.lengthEdit.EnableWindow(false);
  } else {
    dialog.sampleFormatCombo.EnableWindow(true);
    if (input.formatFlags & kPinVector) {
      dialog.pinTypeCombo.SetCurSel(0);
      dialog.lengthEdit.EnableWindow(true);
      dialog.lengthEdit.SetText(DecimalText(input.length).text);
    }
    dialog.sampleFormatCombo.SetCurSel(0);
  }

  const int32_t blockLength = host.BlockLength();
  if (host.OutputFormat().length == blockLength) {
    dialog.conversionCheck.EnableWindow(true);
    dialog.AnnounceParameter(kParamOutputConversion, true);
  }
  dialog.Reconfigure();
}
