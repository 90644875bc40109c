// Test driver: acts on windows as a user and a host would, and reads their state, through the
// window handle alone (so it also drives the windows of a module loaded at run time). Every
// action returns false and does nothing when a user could not act on the target (it is
// disabled, or it or an ancestor is hidden), and ends by delivering posted messages until the
// queue is empty, as the host's idle loop would.
#pragma once

#include <string>
#include <vector>

#include "framework/types.h"

class CWnd;

namespace ui {

// A combo box item.
struct Item {
  std::string text;  // item text
  LResult data;      // item data
};

// Reading state.
bool Exists(WindowHandle window);
WindowHandle Control(WindowHandle dialog, int id);        // the dialog item, or null
std::vector<WindowHandle> Children(WindowHandle parent);  // in creation (tab) order
WindowHandle Parent(WindowHandle window);
std::string ClassName(WindowHandle window);  // user32's: "Edit", "ComboBox", "#32770", ...
int ControlId(WindowHandle window);
unsigned Style(WindowHandle window);  // current style, kWsVisible and kWsDisabled included
std::string Text(WindowHandle window);
bool IsEnabled(WindowHandle window);  // the window's own enabled state
bool IsVisible(WindowHandle window);  // shown, and so are its ancestors
bool HasFocus(WindowHandle window);
int TextLimit(WindowHandle edit);
std::vector<Item> Items(WindowHandle combo);
int Selection(WindowHandle combo);  // kCbErr for none
int CheckState(WindowHandle button);

// As the host: show or hide a window (e.g. the embedded dialog), deliver posted messages.
bool Show(WindowHandle window, bool show);
// Delivers the messages posted to the calling thread's windows (in the module of `window`;
// null: this executable) until there are none: the thread that created a window receives them.
void Pump(WindowHandle window = nullptr);
// Creates a hidden plain top-level window attached to `object`, so that its WindowProc sees
// the window's messages from kWmNcCreate on: a parent for controls under test.
bool CreateTestWindow(CWnd& object);

// As the user.
// Focuses the combo box (as the mouse press does), then selects item `index`: the parent
// receives kWmCommand kCbnSelChange. False for an index that names no item.
bool ChooseItem(WindowHandle combo, int index);
// Focuses the edit, selects all its text and types `text` key by key through the message
// queue (key down, character, key up; '\r' is the Enter key, '\b' backspace).
bool TypeText(WindowHandle edit, const std::string& text);
// Focuses the edit and presses Enter there (key down, character '\r', key up).
bool PressEnter(WindowHandle edit);
// Moves the focus from `from`, which must have it, to another control of the same parent (a
// tab stop first) or else to the parent itself.
bool MoveFocusAway(WindowHandle from);
// Presses the button with the mouse: it takes the focus, then the click (a check box
// toggles) notifies the parent with kBnClicked.
bool Click(WindowHandle button);
// Enter (kVkReturn) or Escape (kVkEscape) handled by the dialog's keyboard interface: the
// dialog receives the command kIdOk or kIdCancel.
bool PressDialogKey(WindowHandle dialog, unsigned virtualKey);
// The caption's close box: kWmSysCommand kScClose, whose default processing sends kWmClose.
bool ClickCloseBox(WindowHandle dialog);

}  // namespace ui
