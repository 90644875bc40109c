#include "framework/controls.h"

#include "framework/backend.h"

namespace {

// An item index as user32 reads it from wParam: a signed int, so -1 survives the trip.
WParam IndexArgument(int index) {
  return static_cast<WParam>(static_cast<std::intptr_t>(index));
}

}  // namespace

int CComboBox::InsertString(int index, const char* text) {
  return static_cast<int>(
      SendMessage(kCbInsertString, IndexArgument(index), reinterpret_cast<LParam>(text)));
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
  return static_cast<int>(
      SendMessage(kCbSetItemData, IndexArgument(index), static_cast<LParam>(data)));
}

LResult CComboBox::GetItemData(int index) const {
  return SendMessage(kCbGetItemData, IndexArgument(index));
}

int CComboBox::GetCurSel() const {
  return static_cast<int>(SendMessage(kCbGetCurSel));
}

int CComboBox::SetCurSel(int index) {
  // Windows clears the selection for an index past the end as for -1, but Wine's combo box
  // keeps it; asking for -1 clears it in both.
  if (index < 0 || index >= GetCount()) {
    SendMessage(kCbSetCurSel, IndexArgument(-1));
    return kCbErr;
  }
  return static_cast<int>(SendMessage(kCbSetCurSel, IndexArgument(index)));
}

void CComboBox::ResetContent() {
  SendMessage(kCbResetContent);
}

int CComboBox::GetCount() const {
  return static_cast<int>(SendMessage(kCbGetCount));
}

int CButton::GetCheck() const {
  return static_cast<int>(SendMessage(kBmGetCheck));
}

void CButton::SetCheck(int state) {
  SendMessage(kBmSetCheck, static_cast<WParam>(state));
}

bool CEdit::Create(unsigned style, const Rect& rect, CWnd& parent, int id) {
  if (GetSafeHwnd() || !parent.GetSafeHwnd()) return false;
  try {
    return backend::CreateWindowFor(*this, "Edit", style | kWsChild, rect, parent.GetSafeHwnd(),
                                    id) != nullptr;
  } catch (...) {
    return false;
  }
}

void CEdit::LimitText(int characters) {
  SendMessage(kEmLimitText, static_cast<WParam>(characters));
}
