/*
 * Turns what is typed into a clamped, reformatted number and tells the parent. Enter and loss of
 * focus both lead to Commit, which compares the window with the stored text and stops when they
 * are equal. SetText and Commit leave the two equal, so leaving the field after Enter reports
 * nothing twice.
 */
#include "panel/edit_ext.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct CEditExtMap {
  static constexpr MessageMapEntry kEntries[] = {
      OnCreateMessage<CEditExt, &CEditExt::OnCreate>(),
      OnKillFocusMessage<CEditExt, &CEditExt::OnKillFocus>(),
  };
};

// The default limits let every finite number through until SetMin or SetMax narrows them.
CEditExt::CEditExt() : text{}, maxValue(DBL_MAX), minValue(-DBL_MAX) {}

const MessageMap* CEditExt::GetMessageMap() const {
  static const MessageMap map = MakeMessageMap(CEdit::GetMessageMap(), CEditExtMap::kEntries);
  return &map;
}

void CEditExt::SetText(const char* value) {
  std::snprintf(text, sizeof text, "%s", value);
  SetWindowText(text);
}

LResult CEditExt::WindowProc(unsigned message, WParam wParam, LParam lParam) {
  if (message == kWmKeyDown && wParam == kVkReturn) {
    Commit();
    return 1;
  }
  // The carriage return that follows the Enter key would only make the edit beep.
  if (message == kWmChar && wParam == '\r') return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

bool CEditExt::PreTranslateMessage(unsigned message, WParam wParam, LParam lParam) {
  return CEdit::PreTranslateMessage(message, wParam, lParam);
}

int CEditExt::OnCreate(const CreateParams*) {
  if (Default() == -1) return -1;
  LimitText(kTextSize);
  return 0;
}

void CEditExt::OnKillFocus(WindowHandle) {
  Default();
  Commit();
}

void CEditExt::Commit() {
  char shown[kTextSize];
  GetWindowText(shown, sizeof shown);
  if (std::strcmp(shown, text) == 0) return;

  const int length = GetWindowText(text, sizeof text);
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  const double typed = std::atof(text);
  // Text without a leading number, the empty one included, reads as 0 and is then clamped. The
  // lower limit is applied last, so it wins if the two cross.
  double value = typed > maxValue ? maxValue : typed;
  if (value < minValue) value = minValue;

  if (point) {
    // Counted before text is overwritten: "2.50" has length 4 and its point at 1, giving 2
    // decimals and the format "%1.2f". With a maximum of 2 it becomes "2.00".
    const int decimals = static_cast<int>(std::strlen(text) - (point - text) - 1);
    char format[32];
    std::snprintf(format, sizeof format, "%%1.%df", decimals);
    std::snprintf(text, sizeof text, format, value);
  } else {
    std::snprintf(text, sizeof text, "%1.f", value);
  }
  SetWindowText(text);
  GetWindowText(text, sizeof text);
  // Sent even when only the spelling changed, as from "7" to "07". Being posted, it is handled
  // after Commit has stored the final text.
  PostMessageTo(GetParentHandle(), WM_EDITEXT_COMMIT, static_cast<WParam>(GetDlgCtrlID()), 0);
}
