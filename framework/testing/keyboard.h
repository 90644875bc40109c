// The keyboard of the test driver, one implementation per backend.
#pragma once

#include "framework/types.h"

namespace ui::keyboard {

// Presses and releases the key of `character` for `target` through the message queue, as the
// keyboard does for the focused window; posted messages are delivered after the press (with
// its character) and after the release. '\r' is the Enter key and '\b' the backspace key.
void PressKey(WindowHandle target, char character);

// Offers the key (kVkReturn or kVkEscape) to the dialog's keyboard interface. False for keys
// it does not handle.
bool OfferToDialog(WindowHandle dialog, unsigned virtualKey);

}  // namespace ui::keyboard
