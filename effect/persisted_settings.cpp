// The settings the host keeps with its project: factor, tap count and the output conversion
// check state, three int32 in this order, 12 bytes with no header.
#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/plugin.h"

namespace {
// A damaged or foreign project must not make processing fail or stall.
int32_t UsableTaps(int32_t stored) {
  if (stored < 1) return kDefaultTaps;
  return stored > kMaxTaps ? kMaxTaps : stored;
}
}  // namespace

void PlugIn::SaveSettings() noexcept {
  const int32_t checkState = view.ConversionChecked() ? 1 : 0;
  const HostRequests host = Host();
  host.SaveWord(&reductionFactor);
  host.SaveWord(&filterTaps);
  host.SaveWord(&checkState);
}

void PlugIn::LoadSettings() noexcept {
  const HostRequests host = Host();
  // Read into locals: the effect's own values stay usable until checked, whatever the host
  // calls from inside these requests.
  int32_t savedFactor = reductionFactor, savedTaps = filterTaps, checkState = 0;
  host.LoadWord(&savedFactor);
  host.LoadWord(&savedTaps);
  host.LoadWord(&checkState);
  filterTaps = UsableTaps(savedTaps);
  view.CheckConversion(checkState == 1);
  view.ShowTaps(DecimalText(filterTaps).text);

  const PinFormat input = host.InputFormat();
  const int kept = ShowFactorsOf(input.length, savedFactor);
  view.Enable(SettingsControl::kFactor, true);
  states.Announce(kParamFactor, true);
  ChooseFactor(kept);

  // The view's items: "Vector" first, then "Play Buffer"; one sample format.
  if (input.formatFlags & kPinPlayBuffer) {
    view.SelectPinKind(1);
    view.SelectSampleFormat(0);
    view.Enable(SettingsControl::kSampleFormat, false);
    view.Enable(SettingsControl::kVectorLength, false);
  } else {
    view.Enable(SettingsControl::kSampleFormat, true);
    if (input.formatFlags & kPinVector) {
      view.SelectPinKind(0);
      view.Enable(SettingsControl::kVectorLength, true);
      view.ShowVectorLength(DecimalText(input.length).text);
    }
    view.SelectSampleFormat(0);
  }

  const int32_t blockLength = host.BlockLength();
  if (host.OutputFormat().length == blockLength) {
    view.Enable(SettingsControl::kConversion, true);
    states.Announce(kParamOutputConversion, true);
  }
  Reconfigure();
}
