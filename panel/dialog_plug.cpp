#include "panel/dialog_plug.h"

#include <cstdio>
#include <cstdlib>

#include "effect/decimal_text.h"
#include "effect/effect_constants.h"
#include "effect/factor_rule.h"
#include "effect/plugin.h"

struct DialogPlugMap {
  static constexpr MessageMapEntry kEntries[] = {
      OnMessage<DialogPlug, &DialogPlug::OnClose>(kWmClose),
      OnCommand<DialogPlug, &DialogPlug::Reconfigure>(kCbnSelChange, kPinTypeComboId),
      OnCommand<DialogPlug, &DialogPlug::Reconfigure>(kCbnSelChange, kSampleFormatComboId),
      OnCommand<DialogPlug, &DialogPlug::Reconfigure>(kBnClicked, kApplyButtonId),
      OnCommand<DialogPlug, &DialogPlug::CommitTaps>(kBnClicked, kTapsButtonId),
      OnCommand<DialogPlug, &DialogPlug::Reconfigure>(kCbnSelChange, kFactorComboId),
      OnCommand<DialogPlug, &DialogPlug::ApplyOutputConversion>(kBnClicked, kConversionCheckId),
  };
};

namespace {

constexpr int kTapsMin = 16;
constexpr int kTapsMax = 65536;
constexpr int kLengthMin = 2;
constexpr int kLengthMax = 999999;
constexpr int kLengthTextLimit = 7;

void InsertItem(CComboBox& combo, int position, const char* text, std::uintptr_t data) {
  const int index = combo.InsertString(position, text);
  combo.SetItemData(index, data);
}
}  // namespace

DialogPlug::DialogPlug() : CDialog(kSettingsDialogTemplateId) {}

const MessageMap* DialogPlug::GetMessageMap() const {
  static const MessageMap map = MakeMessageMap(CDialog::GetMessageMap(), DialogPlugMap::kEntries);
  return &map;
}

HostRequests DialogPlug::Host() const {
  return HostRequests(*plugIn);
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
  CDialog::OnInitDialog();
  tapsEdit.SetText(DecimalText(plugIn->filterTaps).text);
  tapsEdit.SetMin(kTapsMin);
  tapsEdit.SetMax(kTapsMax);
  InsertItem(pinTypeCombo, 0, "Vector", kPinVector);
  InsertItem(pinTypeCombo, 1, "Play Buffer", kPinPlayBuffer);
  InsertItem(sampleFormatCombo, 0, "Double 64bit", kPinDouble64);

  FillFactorCombo(Host().BlockLength(), 0);
  ChooseFactor(-1);

  pinTypeCombo.SetCurSel(1);
  sampleFormatCombo.SetCurSel(0);
  sampleFormatCombo.EnableWindow(false);
  lengthEdit.EnableWindow(false);
  lengthEdit.LimitText(kLengthTextLimit);
  lengthEdit.SetText("16");
  lengthEdit.SetMax(kLengthMax);
  lengthEdit.SetMin(kLengthMin);
  return true;
}

void DialogPlug::OnOK() {
  closeRequested = 0;
}

void DialogPlug::OnCancel() {
  if (closeRequested == 1) CDialog::OnCancel();
  closeRequested = 0;
}

void DialogPlug::OnClose() {
  closeRequested = 1;
  Default();
}

LResult DialogPlug::WindowProc(unsigned message, WParam wParam, LParam lParam) {
  if (message == WM_EDITEXT_COMMIT) {
    if (wParam == static_cast<WParam>(kLengthEditId)) Reconfigure();
    if (wParam == static_cast<WParam>(kTapsEditId)) CommitTaps();
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void DialogPlug::CommitTaps() {
  char typed[16];
  tapsEdit.GetWindowText(typed, sizeof typed);
  const int taps = std::atoi(typed);
  plugIn->filterTaps = taps > 0 ? taps : kDefaultTaps;
  tapsEdit.SetText(DecimalText(plugIn->filterTaps).text);
  Host().ParameterChanged(kParamTaps);
}

void DialogPlug::AnnounceParameter(int32_t id, bool enabled) {
  int32_t* flags[] = {&pinTypeParamEnabled, &factorParamEnabled, &tapsParamEnabled,
                      &conversionParamEnabled};
  int32_t& flag = *flags[id];
  if (flag == (enabled ? 1 : 0)) return;
  flag = enabled ? 1 : 0;
  Host().AnnounceEnabled(id, enabled);
}

int DialogPlug::FillFactorCombo(int32_t length, int32_t keep) {
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(length, factors);
  int kept = -1;
  factorCombo.ResetContent();
  for (int32_t k = 0; k < count; ++k) {
    if (factors[k] == keep) kept = k;
    InsertItem(factorCombo, -1, DecimalText(factors[k]).text, factors[k]);
  }
  return kept;
}

void DialogPlug::ChooseFactor(int position) {
  if (position >= 0) {
    factorCombo.SetCurSel(position);
  } else if (factorCombo.GetCount() > 0) {
    factorCombo.SetCurSel(0);
  } else {
    // No factor divides the length: the effect passes its input through.
    factorCombo.EnableWindow(false);
    AnnounceParameter(kParamFactor, false);
    InsertItem(factorCombo, 0, "1", 1);
    factorCombo.SetCurSel(0);
  }
  plugIn->reductionFactor = static_cast<int32_t>(SelectedData(factorCombo));
}

void DialogPlug::SelectFirstAgreeing(CComboBox& combo, int32_t mask, int32_t flags) {
  for (int i = 0; i < combo.GetCount(); ++i) {
    if ((combo.GetItemData(i) & mask) == (flags & mask)) {
      combo.SetCurSel(i);
      return;
    }
  }
}

LResult DialogPlug::SelectedData(const CComboBox& combo) {
  return combo.GetItemData(combo.GetCurSel());
}
