// The framework on real user32: a WindowHandle is an HWND.
#include "framework/win32/user32.h"

#include "framework/backend.h"
#include "framework/framework_access.h"
#include "framework/win32/handles.h"

namespace backend {

using win32::ToHandle;
using win32::ToHwnd;

LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  if (!window) return 0;
  return SendMessageA(ToHwnd(window), message, wParam, lParam);
}

bool Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  // A null window would make a thread message, which no window procedure sees.
  if (!window) return false;
  return PostMessageA(ToHwnd(window), message, wParam, lParam) != FALSE;
}

void PumpMessages(WindowHandle) {
  // Some hosts never stop generating messages (paint, timers); an idle loop gives up in time.
  constexpr int kMaxMessages = 100000;
  MSG message;
  for (int i = 0; i < kMaxMessages && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool OwnedByCallingThread(WindowHandle window) {
  return window && GetWindowThreadProcessId(ToHwnd(window), nullptr) == GetCurrentThreadId();
}

bool Exists(WindowHandle window) {
  return window && IsWindow(ToHwnd(window));
}

std::string ClassName(WindowHandle window) {
  char name[256] = {};
  if (!window || GetClassNameA(ToHwnd(window), name, sizeof name) <= 0) return {};
  return name;
}

unsigned Style(WindowHandle window) {
  if (!window) return 0;
  return static_cast<unsigned>(GetWindowLongA(ToHwnd(window), GWL_STYLE));
}

int ControlId(WindowHandle window) {
  return window ? GetDlgCtrlID(ToHwnd(window)) : 0;
}

WindowHandle Parent(WindowHandle window) {
  if (!window) return nullptr;
  HWND parent = GetAncestor(ToHwnd(window), GA_PARENT);
  return parent == GetDesktopWindow() ? nullptr : ToHandle(parent);
}

WindowHandle FirstChild(WindowHandle window) {
  return window ? ToHandle(GetWindow(ToHwnd(window), GW_CHILD)) : nullptr;
}

WindowHandle NextSibling(WindowHandle window) {
  return window ? ToHandle(GetWindow(ToHwnd(window), GW_HWNDNEXT)) : nullptr;
}

WindowHandle DialogItem(WindowHandle dialog, int id) {
  return dialog ? ToHandle(GetDlgItem(ToHwnd(dialog), id)) : nullptr;
}

void Enable(WindowHandle window, bool enable) {
  if (window) EnableWindow(ToHwnd(window), enable ? TRUE : FALSE);
}

bool IsEnabled(WindowHandle window) {
  return window && IsWindowEnabled(ToHwnd(window)) != FALSE;
}

bool IsVisible(WindowHandle window) {
  return window && IsWindowVisible(ToHwnd(window)) != FALSE;
}

// Shown without activation: a module's window should not take the activation from the host's
// (and under X11 without a window manager Wine waits long for activated windows that go away).
void Show(WindowHandle window, bool show) {
  if (window) ShowWindow(ToHwnd(window), show ? SW_SHOWNA : SW_HIDE);
}

bool SetFocus(WindowHandle window) {
  if (!window) return false;
  ::SetFocus(ToHwnd(window));
  return GetFocus() == ToHwnd(window);
}

WindowHandle FocusedWindow(WindowHandle) {
  return ToHandle(GetFocus());
}

void Destroy(WindowHandle window) {
  if (window) DestroyWindow(ToHwnd(window));
}

void* ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

}  // namespace backend
