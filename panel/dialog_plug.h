// DialogPlug: the effect's settings panel, a modeless dialog from template 18000. It shows the
// input pin kind, sample format, vector length, reduction factor, tap count and output
// conversion as the effect sets them through SettingsView, and reports what the user did to
// its listener, with what the controls then hold. It holds no setting of its own and answers
// no question about one.
//
// Its window belongs to the thread that created it. The effect may lock and unlock the
// settings from another thread (a host's audio thread, while the dialog's thread waits for
// it): there Enable posts the change to the dialog's thread, so that nothing waits for it.
// Every other call must come on the dialog's thread, which debug builds check.
#pragma once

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
  void SelectPinKind(int position) override;
  void SelectSampleFormat(int position) override;
  void ShowVectorLength(const char* text) override;
  void ShowTaps(const char* text) override;
  void ShowFactors(const int32_t* factors, int32_t count) override;
  void SelectFactor(int position) override;
  void CheckConversion(bool checked) override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  const MessageMap* GetMessageMap() const override;

 private:
  friend struct DialogPlugMap;

  void OnClose();
  void EnableNow(SettingsControl control, bool enable);
  // Debug builds stop when a call that acts on the window at once comes from another thread
  // than the window's.
  void EnsureDialogThread() const;
  // What the user did, passed on to the listener.
  void OnPinsChanged();
  void OnVectorLengthChanged();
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
};
