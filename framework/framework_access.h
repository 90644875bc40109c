// The framework's own reach into its classes' private state: the backends attach windows to
// objects and deliver messages through here, and nothing above the framework includes it.
#pragma once

#include "framework/dialog.h"
#include "framework/window.h"

struct FrameworkAccess {
  // Runs the object's WindowProc for one message, remembering it for Default(). Nothing thrown
  // inside gets out: a handler that throws makes the message's result 0. The object must not
  // be destroyed by its own handler.
  static LResult Dispatch(CWnd& object, unsigned message, WParam wParam, LParam lParam) noexcept;

  // Records the window the object is attached to (null: detached).
  static void SetHandle(CWnd& object, WindowHandle window) { object.handle_ = window; }
};
