#include "framework/dialog.h"

#include "framework/backend.h"

namespace {

LResult InvokeInitDialog(CWnd& target, WParam, LParam) {
  return static_cast<CDialog&>(target).OnInitDialog() ? 1 : 0;
}

}  // namespace

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  if (!exchange || control.GetSafeHwnd()) return;
  control.SubclassDlgItem(id, exchange->Dialog());
}

CDialog::CDialog(const DialogTemplate& dialogTemplate) : template_(dialogTemplate) {}

bool CDialog::Create() {
  if (GetSafeHwnd()) return false;
  try {
    return backend::CreateDialogFor(*this, template_) != nullptr;
  } catch (...) {
    return false;
  }
}

bool CDialog::OnInitDialog() {
  CDataExchange exchange(*this);
  DoDataExchange(&exchange);
  return true;
}

void CDialog::OnOK() {
  EndDialog(kIdOk);
}

void CDialog::OnCancel() {
  EndDialog(kIdCancel);
}

void CDialog::EnableDlgItem(int id, bool enable) {
  backend::Enable(backend::DialogItem(GetSafeHwnd(), id), enable);
}

void CDialog::EndDialog(int) {
  ShowWindow(false);
}

void CDialog::DoDataExchange(CDataExchange*) {}

const MessageMap* CDialog::GetMessageMap() const {
  // Enter and Escape arrive as the commands kIdOk and kIdCancel from the dialog's keyboard
  // interface, the close box as kIdCancel from the default processing of kWmClose.
  static constexpr MessageMapEntry kEntries[] = {
      {kWmInitDialog, 0, 0, &InvokeInitDialog},
      OnCommand<CDialog, &CDialog::OnOK>(kBnClicked, kIdOk),
      OnCommand<CDialog, &CDialog::OnCancel>(kBnClicked, kIdCancel),
  };
  static const MessageMap kMap = MakeMessageMap(CWnd::GetMessageMap(), kEntries);
  return &kMap;
}
