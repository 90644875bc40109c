// Conversions between the framework's window handles and user32's.
#pragma once

#include "framework/win32/user32.h"

#include "framework/types.h"

namespace win32 {

inline HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
inline WindowHandle ToHandle(HWND window) {
  return reinterpret_cast<WindowHandle>(window);
}

}  // namespace win32
