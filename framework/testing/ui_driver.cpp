#include "framework/testing/ui_driver.h"

#include "framework/backend.h"
#include "framework/constants.h"
#include "framework/testing/keyboard.h"
#include "framework/window.h"

namespace ui {
namespace {

// Whether a user could act on the window: it is shown and neither it nor an ancestor is
// disabled.
bool UserCanReach(WindowHandle window) {
  if (!backend::Exists(window) || !backend::IsVisible(window)) return false;
  for (WindowHandle w = window; w; w = backend::Parent(w)) {
    if (!backend::IsEnabled(w)) return false;
  }
  return true;
}

std::string ReadText(WindowHandle window, unsigned lengthMessage, unsigned textMessage,
                     WParam index) {
  const LResult length = backend::Send(window, lengthMessage, index, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const WParam textArgument = textMessage == kWmGetText ? text.size() : index;
  const LResult copied =
      backend::Send(window, textMessage, textArgument, reinterpret_cast<LParam>(&text[0]));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

// Where the focus goes from `from`: an enabled, visible tab stop among its siblings, else any
// sibling a user could reach, else the parent.
WindowHandle FocusTargetAfter(WindowHandle from) {
  WindowHandle parent = backend::Parent(from);
  WindowHandle anySibling = nullptr;
  for (WindowHandle child = backend::FirstChild(parent); child;
       child = backend::NextSibling(child)) {
    if (child == from || !UserCanReach(child)) continue;
    if (backend::Style(child) & kWsTabStop) return child;
    if (!anySibling) anySibling = child;
  }
  return anySibling ? anySibling : parent;
}

// Gives the focus to `window` as the mouse or keyboard would, then lets the queue run.
bool FocusAsUser(WindowHandle window) {
  if (!backend::SetFocus(window)) return false;
  backend::PumpMessages(window);
  return true;
}

}  // namespace

bool Exists(WindowHandle window) {
  return backend::Exists(window);
}

WindowHandle Control(WindowHandle dialog, int id) {
  return backend::DialogItem(dialog, id);
}

std::vector<WindowHandle> Children(WindowHandle parent) {
  std::vector<WindowHandle> children;
  for (WindowHandle child = backend::FirstChild(parent); child;
       child = backend::NextSibling(child)) {
    children.push_back(child);
  }
  return children;
}

WindowHandle Parent(WindowHandle window) {
  return backend::Parent(window);
}

std::string ClassName(WindowHandle window) {
  return backend::ClassName(window);
}

int ControlId(WindowHandle window) {
  return backend::ControlId(window);
}

unsigned Style(WindowHandle window) {
  return backend::Style(window);
}

std::string Text(WindowHandle window) {
  return ReadText(window, kWmGetTextLength, kWmGetText, 0);
}

bool IsEnabled(WindowHandle window) {
  return backend::IsEnabled(window);
}

bool IsVisible(WindowHandle window) {
  return backend::IsVisible(window);
}

bool HasFocus(WindowHandle window) {
  return window && backend::FocusedWindow(window) == window;
}

int TextLimit(WindowHandle edit) {
  return static_cast<int>(backend::Send(edit, kEmGetLimitText, 0, 0));
}

std::vector<Item> Items(WindowHandle combo) {
  std::vector<Item> items;
  const LResult count = backend::Send(combo, kCbGetCount, 0, 0);
  for (LResult i = 0; i < count; ++i) {
    const WParam index = static_cast<WParam>(i);
    items.push_back({ReadText(combo, kCbGetLbTextLen, kCbGetLbText, index),
                     backend::Send(combo, kCbGetItemData, index, 0)});
  }
  return items;
}

int Selection(WindowHandle combo) {
  return static_cast<int>(backend::Send(combo, kCbGetCurSel, 0, 0));
}

int CheckState(WindowHandle button) {
  return static_cast<int>(backend::Send(button, kBmGetCheck, 0, 0));
}

bool Show(WindowHandle window, bool show) {
  if (!backend::Exists(window)) return false;
  backend::Show(window, show);
  backend::PumpMessages(window);
  return true;
}

void Pump(WindowHandle window) {
  backend::PumpMessages(window);
}

bool CreateTestWindow(CWnd& object) {
  const Rect rect{0, 0, 320, 200};
  // No caption: under X11 without a window manager, Wine waits two seconds whenever a
  // captioned (managed) window it has shown goes away.
  return backend::CreateWindowFor(object, backend::kPlainWindowClass, kWsPopup, rect, nullptr, 0) !=
         nullptr;
}

bool ChooseItem(WindowHandle combo, int index) {
  if (!UserCanReach(combo)) return false;
  const LResult count = backend::Send(combo, kCbGetCount, 0, 0);
  if (index < 0 || index >= count) return false;
  if (!FocusAsUser(combo)) return false;
  // What the list does when the user picks an item: select it and tell the parent.
  const WParam indexArgument = static_cast<WParam>(static_cast<std::intptr_t>(index));
  backend::Send(combo, kCbSetCurSel, indexArgument, 0);
  const unsigned id = static_cast<unsigned>(backend::ControlId(combo));
  backend::Send(backend::Parent(combo), kWmCommand, MakeWParam(id, kCbnSelChange),
                reinterpret_cast<LParam>(combo));
  backend::PumpMessages(combo);
  return true;
}

bool TypeText(WindowHandle edit, const std::string& text) {
  if (!UserCanReach(edit) || !FocusAsUser(edit)) return false;
  backend::Send(edit, kEmSetSel, 0, -1);
  for (char character : text) {
    // Keys go wherever the focus is now; a handler may have moved it.
    if (WindowHandle focus = backend::FocusedWindow(edit)) keyboard::PressKey(focus, character);
  }
  return true;
}

bool PressEnter(WindowHandle edit) {
  if (!UserCanReach(edit) || !FocusAsUser(edit)) return false;
  keyboard::PressKey(edit, '\r');
  return true;
}

bool MoveFocusAway(WindowHandle from) {
  if (!UserCanReach(from) || !HasFocus(from)) return false;
  WindowHandle target = FocusTargetAfter(from);
  if (!target || !FocusAsUser(target)) return false;
  return !HasFocus(from);
}

bool Click(WindowHandle button) {
  if (!UserCanReach(button)) return false;
  // The press takes the focus; the host's loop runs before the release clicks.
  FocusAsUser(button);
  backend::Send(button, kBmClick, 0, 0);
  backend::PumpMessages(button);
  return true;
}

bool PressDialogKey(WindowHandle dialog, unsigned virtualKey) {
  if (!UserCanReach(dialog)) return false;
  if (!keyboard::OfferToDialog(dialog, virtualKey)) return false;
  backend::PumpMessages(dialog);
  return true;
}

bool ClickCloseBox(WindowHandle dialog) {
  if (!UserCanReach(dialog) || !(backend::Style(dialog) & kWsSysMenu)) return false;
  backend::Send(dialog, kWmSysCommand, kScClose, 0);
  backend::PumpMessages(dialog);
  return true;
}

}  // namespace ui
