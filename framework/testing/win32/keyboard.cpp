// The Windows keyboard: key messages posted to the thread's queue and translated into
// characters by the loop (TranslateMessage), as the keyboard and a host's loop make them.
// The dialog keys go to IsDialogMessage, as a loop that runs the dialog's keyboard interface
// would do.
#include "framework/testing/keyboard.h"

#include "framework/win32/user32.h"

#include "framework/backend.h"
#include "framework/win32/handles.h"

namespace ui::keyboard {
namespace {

using win32::ToHwnd;

LPARAM KeyFlags(BYTE virtualKey, bool release) {
  const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  LPARAM flags = 1 | (scanCode << 16);
  if (release) flags |= static_cast<LPARAM>(0xC0000000u);
  return flags;
}

// The keyboard state with exactly the modifiers VkKeyScan asks for held down.
void HoldModifiers(const BYTE (&original)[256], BYTE modifiers) {
  BYTE state[256];
  for (int i = 0; i < 256; ++i)
    state[i] = original[i];
  state[VK_SHIFT] = (modifiers & 1) ? 0x80 : 0;
  state[VK_CONTROL] = (modifiers & 2) ? 0x80 : 0;
  state[VK_MENU] = (modifiers & 4) ? 0x80 : 0;
  SetKeyboardState(state);
}

}  // namespace

void PressKey(WindowHandle target, char character) {
  HWND window = ToHwnd(target);
  if (!window) return;
  const SHORT scan = VkKeyScanA(character);
  if (scan == -1) {
    // No key of the layout makes it: the character alone, as an input method would send it.
    PostMessageA(window, WM_CHAR, static_cast<unsigned char>(character), 1);
    backend::PumpMessages(target);
    return;
  }
  const BYTE virtualKey = LOBYTE(scan);
  BYTE original[256] = {};
  GetKeyboardState(original);
  HoldModifiers(original, HIBYTE(scan));
  PostMessageA(window, WM_KEYDOWN, virtualKey, KeyFlags(virtualKey, false));
  backend::PumpMessages(target);
  PostMessageA(window, WM_KEYUP, virtualKey, KeyFlags(virtualKey, true));
  backend::PumpMessages(target);
  SetKeyboardState(original);
}

bool OfferToDialog(WindowHandle dialog, unsigned virtualKey) {
  if (!dialog || (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE)) return false;
  MSG message = {};
  message.hwnd = ToHwnd(dialog);
  message.message = WM_KEYDOWN;
  message.wParam = virtualKey;
  message.lParam = KeyFlags(static_cast<BYTE>(virtualKey), false);
  message.time = GetTickCount();
  return IsDialogMessageA(ToHwnd(dialog), &message) != FALSE;
}

}  // namespace ui::keyboard
