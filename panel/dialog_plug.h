// DialogPlug: the effect's settings panel, a modeless dialog from template 18000. It shows the
// input pin kind, sample format, vector length, reduction factor, tap count and output
// conversion as the effect sets them through SettingsView, and reports the user's changes to
// its listener. It holds no setting of its own.
//
// Its window belongs to the thread that created it. The effect may lock and unlock the
// settings from another thread (a host's audio thread, while the dialog's thread waits for
// it): there Enable posts the change to the dialog's thread, and the two reads the unlock
// makes (the pin kind's data, the number of factor items) answer what the dialog last showed,
// so that nothing waits for the dialog's thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "effect/settings_view.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "panel/edit_ext.h"
#include "panel/resource_ids.h"

class DialogPlug : public CDialog, public SettingsView {
 public:
  DialogPlug();

  // Who hears of the user's changes; set before the window is created.
  void SetListener(SettingsViewListener* listener) { listener_ = listener; }

  bool OnInitDialog() override;
  // Enter leaves the dialog open.
  void OnOK() override;
  // Ends the dialog only when a close request is under way.
  void OnCancel() override;
  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

  // SettingsView.
  void Enable(SettingsControl control, bool enable) override;
  int32_t PinKindData() const override;
  int32_t SampleFormatData() const override;
  void SelectPinKind(int position) override;
  void SelectSampleFormat(int position) override;
  void SelectPinKindAgreeing(int32_t mask, int32_t flags) override;
  void SelectSampleFormatAgreeing(int32_t mask, int32_t flags) override;
  int32_t TypedVectorLength() const override;
  void ShowVectorLength(const char* text) override;
  int32_t TypedTaps() const override;
  void ShowTaps(const char* text) override;
  void ShowFactors(const int32_t* factors, int32_t count) override;
  int FactorItemCount() const override;
  int FactorPosition(int32_t factor) const override;
  void SelectFactor(int position) override;
  int32_t SelectedFactorData() const override;
  bool ConversionChecked() const override;
  void CheckConversion(bool checked) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  const MessageMap* GetMessageMap() const override;

 private:
  friend struct DialogPlugMap;

  void OnClose();
  // Whether a call must not touch the window: it has one, which another thread owns.
  bool OnAnotherThread() const;
  void EnableNow(SettingsControl control, bool enable);
  // What the cross-thread reads answer, taken after every change on the dialog's thread.
  void RememberPinKind();
  void RememberFactorItems();
  // The user's changes, passed on to the listener.
  void OnPinsChanged();
  void OnTapsCommitted();
  void OnConversionClicked();

  SettingsViewListener* listener_ = nullptr;  // hears of the user's changes
  uint8_t closeRequested = 0;                 // 1 between a close request and its cancel
  CComboBox pinTypeCombo;                     // 18000: kind of input pin
  CComboBox sampleFormatCombo;                // 18001: sample format
  CButton applyButton;                        // 18003: hidden, reconfigures
  CEditExt lengthEdit;                        // 18002: vector length
  CComboBox factorCombo;                      // 18004: reduction factor
  CEditExt tapsEdit;                          // 18005: number of filter taps
  CButton conversionCheck;                    // 18007: output conversion to the play buffer
  std::atomic<int32_t> shownPinKind_{0};      // pinTypeCombo's data as last shown
  std::atomic<int> shownFactorItems_{0};      // factorCombo's items as last shown
};
