// CWnd: a C++ object attached to one window. Messages sent or posted to the window reach the
// object's WindowProc, which runs the class's message map and passes everything else to the
// window's own default processing (the control's or dialog's built-in behaviour).
#pragma once

#include "framework/message_map.h"
#include "framework/types.h"

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys the window if the object still has one.
  virtual ~CWnd();

  // The attached window, or null when there is none.
  WindowHandle GetSafeHwnd() const { return handle_; }

  // Runs the window's handler and returns its result. On Windows, sent from a thread other than
  // the window's, it waits until that thread handles messages (see IsOwnedByCallingThread).
  LResult SendMessage(unsigned message, WParam wParam = 0, LParam lParam = 0) const;
  // Queues the message for the window, from any thread and without waiting; it is delivered
  // when the thread that created the window pumps its messages.
  bool PostMessage(unsigned message, WParam wParam = 0, LParam lParam = 0) const;
  // Whether the calling thread created the window: only that thread handles its messages.
  // False when there is no window.
  bool IsOwnedByCallingThread() const;

  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  bool IsWindowVisible() const;
  void ShowWindow(bool show);
  bool SetFocus();

  void SetWindowText(const char* text);
  // Copies at most bufferSize - 1 characters and a terminating zero; returns the count copied.
  int GetWindowText(char* buffer, int bufferSize) const;

  // The control id of a dialog item (its id in the template).
  int GetDlgCtrlID() const;
  WindowHandle GetParentHandle() const;

  // Attaches this object to the dialog item `id` of `parent`, so its messages reach WindowProc.
  bool SubclassDlgItem(int id, CWnd& parent);
  void DestroyWindow();

  // Called by the framework for every message of the attached window.
  virtual LResult WindowProc(unsigned message, WParam wParam, LParam lParam);
  // Offered each message before the host's loop dispatches it; true when it was consumed.
  virtual bool PreTranslateMessage(unsigned message, WParam wParam, LParam lParam);

 protected:
  // The class's message map; each class with a map overrides this.
  virtual const MessageMap* GetMessageMap() const;
  // Runs the message map: true when an entry took the message, with its result.
  bool OnWndMsg(unsigned message, WParam wParam, LParam lParam, LResult* result);
  // The window's own processing of a message, bypassing this object.
  LResult DefWindowProc(unsigned message, WParam wParam, LParam lParam);
  // The default processing of the message being handled.
  LResult Default();

 private:
  friend struct FrameworkAccess;

  WindowHandle handle_ = nullptr;  // attached window
  unsigned currentMessage_ = 0;    // message being handled, for Default()
  WParam currentWParam_ = 0;       // its wParam
  LParam currentLParam_ = 0;       // its lParam
};

// Queues a message for any window, e.g. a control's parent, from any thread and without
// waiting; false when there is no window.
bool PostMessageTo(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
