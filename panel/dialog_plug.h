// DialogPlug: the effect's settings panel, a modeless dialog from template 18000. It lets the
// user choose the input pin kind, sample format, vector length, reduction factor, tap count
// and output conversion, writes the effect's factor and tap count, and keeps what the host was
// last told about each parameter's enabled state.
#pragma once

#include <cstdint>

#include "effect/host_requests.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "panel/edit_ext.h"
#include "panel/resource_ids.h"

class PlugIn;

class DialogPlug : public CDialog {
 public:
  DialogPlug();

  bool OnInitDialog() override;
  // Enter leaves the dialog open.
  void OnOK() override;
  // Ends the dialog only when a close request is under way.
  void OnCancel() override;
  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

  // Turns the dialog's choices into the pin formats, factor lists and factor the host is told.
  void Reconfigure();
  // Switches output pin 0 between a vector of doubles and the host's play buffer.
  void ApplyOutputConversion();
  // Takes the tap count from tapsEdit: above 0 as typed, else 16.
  void CommitTaps();

  // Tells the host parameter `id` is enabled or disabled, only when that changes what it was
  // last told; the flag is stored first.
  void AnnounceParameter(int32_t id, bool enabled);
  // Fills factorCombo with the factors `length` allows; returns the position of `keep` among
  // them, or -1.
  int FillFactorCombo(int32_t length, int32_t keep);
  // Selects the item at `position` of factorCombo, else its first item, else the single
  // fallback item "1" with the list disabled; the selection becomes the effect's factor.
  void ChooseFactor(int position);
  // Selects the first item whose data agrees with `flags` in the bits of `mask`; when none
  // does the selection stays.
  static void SelectFirstAgreeing(CComboBox& combo, int32_t mask, int32_t flags);
  // The item data of a combo's selection, kCbErr when there is none.
  static LResult SelectedData(const CComboBox& combo);

  PlugIn* plugIn = nullptr;            // the owning effect, set before the window is created
  uint8_t closeRequested = 0;          // 1 between a close request and the cancel it causes
  CComboBox pinTypeCombo;              // 18000: kind of input pin
  CComboBox sampleFormatCombo;         // 18001: sample format
  CButton applyButton;                 // 18003: hidden, runs Reconfigure
  CEditExt lengthEdit;                 // 18002: vector length
  CComboBox factorCombo;               // 18004: reduction factor
  CEditExt tapsEdit;                   // 18005: number of filter taps
  CButton conversionCheck;             // 18007: output conversion to the play buffer
  int32_t factorParamEnabled = 1;      // last announced state of parameter 1
  int32_t pinTypeParamEnabled = 1;     // of parameter 0
  int32_t tapsParamEnabled = 1;        // of parameter 2
  int32_t conversionParamEnabled = 0;  // of parameter 3

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  const MessageMap* GetMessageMap() const override;

 private:
  friend struct DialogPlugMap;

  void OnClose();
  HostRequests Host() const;
  // The vector length typed into lengthEdit; below 2 it becomes 2, also in the edit.
  int32_t ReadVectorLength();
  // Announces the pins, rebuilds the factor lists and decides the output conversion.
  void ReconfigurePins(int32_t inputFlags, int32_t inputLength, int32_t blockLength);
};
