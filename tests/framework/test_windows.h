// Windows the framework tests build on: a recording top-level host and a dialog on the
// settings dialog's template 18000, given to it as the panel gives it, with its controls bound.
#pragma once

#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/window.h"
#include "panel/resource_ids.h"
#include "panel/settings_dialog.h"

// One message as an object's WindowProc saw it.
struct SeenMessage {
  unsigned message;  // message number
  WParam wParam;     // its arguments
  LParam lParam;
};

// Keeps every message its WindowProc sees.
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;

  // The messages seen with this number, oldest first.
  std::vector<SeenMessage> Seen(unsigned message) const {
    std::vector<SeenMessage> found;
    for (const SeenMessage& seen : seen_) {
      if (seen.message == message) found.push_back(seen);
    }
    return found;
  }
  // The ids of the controls that sent the notification `code` (kWmCommand), oldest first.
  // Controls send others too (focus changes, say), as user32's do.
  std::vector<int> Notifiers(unsigned code) const {
    std::vector<int> ids;
    for (const SeenMessage& seen : Seen(kWmCommand)) {
      if (HighWord(seen.wParam) == code) ids.push_back(static_cast<int>(LowWord(seen.wParam)));
    }
    return ids;
  }
  void Forget() { seen_.clear(); }

 protected:
  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override {
    seen_.push_back({message, wParam, lParam});
    return Base::WindowProc(message, wParam, lParam);
  }

 private:
  std::vector<SeenMessage> seen_;  // everything seen, oldest first
};

// A shown plain top-level window that hosts controls under test.
class HostWindow : public Recording<CWnd> {
 public:
  HostWindow();
};

// The settings dialog's template with its controls bound to members, as a panel binds them.
class TemplateDialog : public Recording<CDialog> {
 public:
  TemplateDialog() : Recording<CDialog>(kSettingsDialogTemplate) {}

  CComboBox pinTypeCombo;
  CComboBox sampleFormatCombo;
  CButton applyButton;
  CEdit lengthEdit;
  CComboBox factorCombo;
  CEdit tapsEdit;
  CButton conversionCheck;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
};
