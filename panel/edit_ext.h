// CEditExt: a single-line edit for one number between two limits. When the user finishes an
// entry (Enter, or the focus leaving) with a text that differs from the last committed one,
// the number is clamped, rewritten in a canonical form that keeps the typed decimals, and the
// parent is told with a posted WM_EDITEXT_COMMIT.
#pragma once

#include "framework/controls.h"

// Posted to the edit's parent after a commit; wParam is the edit's control id, lParam 0.
constexpr unsigned WM_EDITEXT_COMMIT = kWmApp + 1;

class CEditExt : public CEdit {
 public:
  CEditExt();

  void SetMax(double value) { maxValue = value; }
  void SetMin(double value) { minValue = value; }
  // Shows `value` as given and takes it as committed: no parsing, clamping or notification.
  void SetText(const char* value);

  LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
  bool PreTranslateMessage(unsigned message, WParam wParam, LParam lParam) override;

 protected:
  const MessageMap* GetMessageMap() const override;

 private:
  static constexpr int kTextSize = 2048;

  int OnCreate(const CreateParams* params);
  void OnKillFocus(WindowHandle next);
  void Commit();

  friend struct CEditExtMap;

  char text[kTextSize];  // the text last committed or set; a commit needs the window to differ
  double maxValue;       // upper limit
  double minValue;       // lower limit
};
