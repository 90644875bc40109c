// The in-memory backend's windows. A WindowHandle points at a WindowObject, and everything a
// window does is reached through this interface, so whoever holds a handle drives the window
// with the code of the copy of the backend that created it: a module loaded at run time has
// its own copy, its own message queue and its own focus.
#pragma once

#include "framework/types.h"

class CWnd;

struct WindowObject {
  // Messages. Send runs the attached object's WindowProc, or the window's own processing when
  // no object is attached. Post, from any thread, queues the message for the thread that
  // created the window; PumpQueue delivers the calling thread's queue in the window's module
  // until it is empty. DefaultProcess is the window's own processing.
  virtual LResult Send(unsigned message, WParam wParam, LParam lParam) = 0;
  virtual bool Post(unsigned message, WParam wParam, LParam lParam) = 0;
  virtual void PumpQueue() = 0;
  virtual LResult DefaultProcess(unsigned message, WParam wParam, LParam lParam) = 0;
  // Whether the calling thread created the window.
  virtual bool OwnedByCallingThread() const = 0;

  // The object that receives the window's messages (one at most).
  virtual bool AttachObject(CWnd& object) = 0;
  virtual void DetachObject() = 0;

  // What the window is. A destroyed window stays a valid handle that is no longer alive.
  virtual bool IsAlive() const = 0;
  virtual const char* ClassName() const = 0;  // user32's class names: "Edit", "#32770", ...
  virtual unsigned Style() const = 0;         // with kWsVisible and kWsDisabled as they are now
  virtual int Id() const = 0;
  virtual WindowHandle Parent() const = 0;
  virtual WindowHandle FirstChild() const = 0;
  virtual WindowHandle NextSibling() const = 0;

  // State changes, with user32's messages and focus rules.
  virtual void Enable(bool enable) = 0;
  virtual void Show(bool show) = 0;
  virtual bool TakeFocus() = 0;  // false when the window or an ancestor is disabled
  virtual WindowHandle FocusedWindow() const = 0;  // the focus of the thread that owns it
  virtual void Destroy() = 0;

 protected:
  ~WindowObject() = default;
};
