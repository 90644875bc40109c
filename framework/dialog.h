// CDialog: a modeless dialog created from the template it is given, with its controls bound to
// member objects by DoDataExchange.
#pragma once

#include "framework/dialog_template.h"
#include "framework/window.h"

class CDialog;

// Passed to DoDataExchange while the dialog binds its controls.
class CDataExchange {
 public:
  explicit CDataExchange(CDialog& dialog) : dialog_(dialog) {}
  CDialog& Dialog() const { return dialog_; }

 private:
  CDialog& dialog_;  // the dialog whose items are bound
};

// Binds `control` to the dialog item `id`, once.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  // `dialogTemplate` must outlive the dialog. The Windows backend creates the dialog from the
  // resource of its id in this module, the in-memory one from the data.
  explicit CDialog(const DialogTemplate& dialogTemplate);

  // Creates the modeless dialog window from the template given at construction, with no
  // parent. The template decides whether it starts visible. OnInitDialog runs inside.
  bool Create();

  // The standard initialisation: binds the controls (DoDataExchange). Returns true.
  virtual bool OnInitDialog();
  // The dialog's OK command (Enter). Ends the dialog.
  virtual void OnOK();
  // The dialog's cancel command (Escape, or the close box through kWmClose). Ends the dialog.
  virtual void OnCancel();

  // Enables or disables a dialog item that has no member object.
  void EnableDlgItem(int id, bool enable);

  // Ends a modeless dialog: its window is hidden, not destroyed.
  void EndDialog(int result);

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);
  const MessageMap* GetMessageMap() const override;

 private:
  friend struct FrameworkAccess;

  const DialogTemplate& template_;  // what the window is made from
};
