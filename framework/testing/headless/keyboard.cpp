// The in-memory keyboard: the character comes with the key press, as the host loop's
// translation of a key press would make it.
#include "framework/testing/keyboard.h"

#include <cctype>

#include "framework/constants.h"
#include "framework/headless/window_object.h"

namespace ui::keyboard {
namespace {

constexpr LParam kPressFlags = 1;             // repeat count 1
constexpr LParam kReleaseFlags = 0xC0000001;  // repeat 1, previously down, being released

unsigned VirtualKeyOf(char character) {
  if (character == '\r') return kVkReturn;
  if (character == '\b') return kVkBack;
  if (character == '\t') return kVkTab;
  if (character == 0x1B) return kVkEscape;
  return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(character)));
}

}  // namespace

void PressKey(WindowHandle target, char character) {
  if (!target) return;
  const WParam key = VirtualKeyOf(character);
  target->Post(kWmKeyDown, key, kPressFlags);
  target->Post(kWmChar, static_cast<unsigned char>(character), kPressFlags);
  target->PumpQueue();
  target->Post(kWmKeyUp, key, kReleaseFlags);
  target->PumpQueue();
}

bool OfferToDialog(WindowHandle dialog, unsigned virtualKey) {
  if (!dialog) return false;
  unsigned command = 0;
  if (virtualKey == kVkReturn) command = kIdOk;
  if (virtualKey == kVkEscape) command = kIdCancel;
  if (!command) return false;
  dialog->Send(kWmCommand, MakeWParam(command, kBnClicked), 0);
  return true;
}

}  // namespace ui::keyboard
