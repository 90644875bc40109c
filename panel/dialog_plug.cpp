/*
 * Carries the user's edits to a listener and the effect's settings back into the controls.
 * Messages arrive through the message map or WindowProc, the handlers read the controls afresh,
 * and the listener gets plain numbers; without a listener they are dropped. In the other direction
 * the effect selects, shows, checks and enables controls. Those calls belong on the thread that
 * owns the window, except Enable, which posts itself across when it comes from another one.
 */
#include "panel/dialog_plug.h"

#include <cassert>
#include <cstdlib>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/effect_settings.h"
#include "panel/settings_dialog.h"
#include "protocol/records.h"

// Both pin combos, the factor combo and the apply button share one handler: it reads all the
// values itself, so it need not know which control spoke.
struct DialogPlugMap {
  static constexpr MessageMapEntry kEntries[] = {
      OnMessage<DialogPlug, &DialogPlug::OnClose>(kWmClose),
      OnCommand<DialogPlug, &DialogPlug::OnPinsChanged>(kCbnSelChange, kPinTypeComboId),
      OnCommand<DialogPlug, &DialogPlug::OnPinsChanged>(kCbnSelChange, kSampleFormatComboId),
      OnCommand<DialogPlug, &DialogPlug::OnPinsChanged>(kBnClicked, kApplyButtonId),
      OnCommand<DialogPlug, &DialogPlug::OnVectorLengthChanged>(kEnChange, kLengthEditId),
      OnCommand<DialogPlug, &DialogPlug::OnTapsCommitted>(kBnClicked, kTapsButtonId),
      OnCommand<DialogPlug, &DialogPlug::OnPinsChanged>(kCbnSelChange, kFactorComboId),
      OnCommand<DialogPlug, &DialogPlug::OnConversionClicked>(kBnClicked, kConversionCheckId),
  };
};

namespace {

// Posted to the dialog by Enable from another thread: wParam the SettingsControl, lParam 1 to
// enable it or 0 to disable it.
constexpr unsigned kWmEnableSetting = kWmApp + 2;

// The data is set at the index InsertString returns, not at `position`, which is -1 when the item
// is to be appended.
void InsertItem(CComboBox& combo, int position, const char* text, std::uintptr_t data) {
  const int index = combo.InsertString(position, text);
  combo.SetItemData(index, data);
}

// The item data of a combo's selection, kCbErr when there is none.
int32_t SelectedData(const CComboBox& combo) {
  return static_cast<int32_t>(combo.GetItemData(combo.GetCurSel()));
}

// An edit's text read as a decimal integer, as far as 15 characters go.
int32_t TypedNumber(const CEditExt& edit) {
  char typed[16];
  edit.GetWindowText(typed, sizeof typed);
  // Reading stops at the first character that cannot belong to the number: "48x" gives 48, and
  // empty text gives 0.
  return std::atoi(typed);
}

}  // namespace

DialogPlug::DialogPlug() : CDialog(kSettingsDialogTemplate) {}

const MessageMap* DialogPlug::GetMessageMap() const {
  // Built once, on the first call, and chained to the base class's map, so that messages not
  // listed here still find their handlers there.
  static const MessageMap map = MakeMessageMap(CDialog::GetMessageMap(), DialogPlugMap::kEntries);
  return &map;
}

void DialogPlug::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kPinTypeComboId, pinTypeCombo);
  DDX_Control(exchange, kSampleFormatComboId, sampleFormatCombo);
  DDX_Control(exchange, kApplyButtonId, applyButton);
  DDX_Control(exchange, kLengthEditId, lengthEdit);
  DDX_Control(exchange, kFactorComboId, factorCombo);
  DDX_Control(exchange, kTapsEditId, tapsEdit);
  DDX_Control(exchange, kConversionCheckId, conversionCheck);
}

bool DialogPlug::OnInitDialog() {
  // The base class goes first: the members used below need their controls attached.
  CDialog::OnInitDialog();
  tapsEdit.SetMin(kFewestTypedTaps);
  tapsEdit.SetMax(kMostTypedTaps);
  // The pin kinds and the sample format carry their PinFormat flags as item data, in the order
  // the effect's settings give them.
  static_assert(kPinKinds[0] == kPinVector && kPinKinds[1] == kPinPlayBuffer, "the kinds' order");
  static_assert(kSampleFormats[0] == kPinDouble64, "the one sample format");
  // Positions must follow kPinKinds, because SelectPinKind chooses by position while SelectedData
  // reads back the flag.
  InsertItem(pinTypeCombo, 0, "Vector", kPinVector);
  InsertItem(pinTypeCombo, 1, "Play Buffer", kPinPlayBuffer);
  InsertItem(sampleFormatCombo, 0, "Double 64bit", kPinDouble64);
  lengthEdit.LimitText(kVectorLengthTextLimit);
  lengthEdit.SetMax(kLongestTypedVector);
  lengthEdit.SetMin(kShortestVector);
  // The effect shows its settings.
  if (listener_) listener_->ViewOpened();
  return true;
}

// Enter arrives here as well. Leaving out the base call keeps the dialog open.
void DialogPlug::OnOK() {
  closeRequested = 0;
}

// Escape also ends up here, but with closeRequested at 0, so it is ignored. Only a cancel that
// follows OnClose reaches the base class, and the flag is cleared for the next one.
void DialogPlug::OnCancel() {
  if (closeRequested == 1) CDialog::OnCancel();
  closeRequested = 0;
}

void DialogPlug::OnClose() {
  // Set before Default, whose handling of the close message leads to OnCancel, where the flag is
  // tested.
  closeRequested = 1;
  Default();
}

LResult DialogPlug::WindowProc(unsigned message, WParam wParam, LParam lParam) {
  if (message == kWmEnableSetting) {
    EnableNow(static_cast<SettingsControl>(wParam), lParam != 0);
    return 0;
  }
  // A commit in the length edit does what the apply button does, one in the taps edit what the
  // taps button does. The message then still goes on to the base class.
  if (message == WM_EDITEXT_COMMIT) {
    if (wParam == static_cast<WParam>(kLengthEditId)) OnPinsChanged();
    if (wParam == static_cast<WParam>(kTapsEditId)) OnTapsCommitted();
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void DialogPlug::OnPinsChanged() {
  if (!listener_) return;
  // A combo without a selection passes kCbErr, so the listener has to expect that beside real
  // flags and factors.
  listener_->PinsChanged(SelectedData(pinTypeCombo), SelectedData(sampleFormatCombo),
                         TypedNumber(lengthEdit), SelectedData(factorCombo));
}

// Follows the text as it changes, so unfinished numbers come through: typing 512 can report 5, 51
// and then 512.
void DialogPlug::OnVectorLengthChanged() {
  if (listener_) listener_->VectorLengthTyped(TypedNumber(lengthEdit));
}

void DialogPlug::OnTapsCommitted() {
  if (listener_) listener_->TapsCommitted(TypedNumber(tapsEdit));
}

void DialogPlug::OnConversionClicked() {
  if (listener_) listener_->ConversionClicked(conversionCheck.GetCheck() == kBstChecked);
}

void DialogPlug::EnsureDialogThread() const {
  // Passes while there is no window, as no thread owns one yet.
  assert(!GetSafeHwnd() || IsOwnedByCallingThread());
}

// From another thread the change is only posted, so the control may still be in its old state when
// this returns.
void DialogPlug::Enable(SettingsControl control, bool enable) {
  if (GetSafeHwnd() && !IsOwnedByCallingThread()) {
    PostMessage(kWmEnableSetting, static_cast<WParam>(control), enable ? 1 : 0);
  } else {
    EnableNow(control, enable);
  }
}

void DialogPlug::EnableNow(SettingsControl control, bool enable) {
  switch (control) {
    case SettingsControl::kVectorLength:
      lengthEdit.EnableWindow(enable);
      break;
    case SettingsControl::kPinKind:
      pinTypeCombo.EnableWindow(enable);
      break;
    case SettingsControl::kSampleFormat:
      sampleFormatCombo.EnableWindow(enable);
      break;
    case SettingsControl::kApply:
      applyButton.EnableWindow(enable);
      break;
    case SettingsControl::kFactor:
      factorCombo.EnableWindow(enable);
      break;
    case SettingsControl::kTaps:
      tapsEdit.EnableWindow(enable);
      break;
    case SettingsControl::kTapsButton:
      // This button is not among the controls DoDataExchange attaches, so it is reached by its id.
      EnableDlgItem(kTapsButtonId, enable);
      break;
    case SettingsControl::kConversion:
      conversionCheck.EnableWindow(enable);
      break;
  }
}

void DialogPlug::SelectPinKind(int position) {
  EnsureDialogThread();
  // Selecting from code sends no kCbnSelChange, so the effect's own update does not come back as
  // PinsChanged.
  pinTypeCombo.SetCurSel(position);
}

void DialogPlug::SelectSampleFormat(int position) {
  EnsureDialogThread();
  sampleFormatCombo.SetCurSel(position);
}

void DialogPlug::ShowVectorLength(const char* text) {
  EnsureDialogThread();
  lengthEdit.SetText(text);
}

void DialogPlug::ShowTaps(const char* text) {
  EnsureDialogThread();
  tapsEdit.SetText(text);
}

void DialogPlug::ShowFactors(const int32_t* factors, int32_t count) {
  EnsureDialogThread();
  // Emptying the list drops its selection too, so SelectFactor has to follow. Factors 2, 3, 4 take
  // positions 0, 1, 2; selecting position 1 then makes OnPinsChanged report 3.
  factorCombo.ResetContent();
  for (int32_t k = 0; k < count; ++k) {
    InsertItem(factorCombo, -1, DecimalText(factors[k]).text,
               static_cast<std::uintptr_t>(factors[k]));
  }
}

void DialogPlug::SelectFactor(int position) {
  EnsureDialogThread();
  factorCombo.SetCurSel(position);
}

void DialogPlug::CheckConversion(bool checked) {
  EnsureDialogThread();
  // Setting the check mark sends no click, so ConversionClicked is not called in return.
  conversionCheck.SetCheck(checked ? kBstChecked : kBstUnchecked);
}
