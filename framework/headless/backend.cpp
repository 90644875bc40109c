// The framework on the in-memory window system. Every call goes through the handle's own
// interface, so it works on windows of any module; only creation uses this module's system.
#include "framework/backend.h"

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/headless/window_system.h"

namespace {

// A handle of this module: only windows created here are attached to this module's objects or
// become parents of its windows.
HeadlessWindow* Own(WindowHandle window) {
  return static_cast<HeadlessWindow*>(window);
}

bool IsLive(WindowHandle window) {
  return window && window->IsAlive();
}

// What user32 does when a dialog's initialisation asks for the default focus: the first
// control that can take it and is a tab stop, else the dialog itself.
void FocusFirstControl(HeadlessWindow& dialog) {
  for (HeadlessWindow* control : dialog.Children()) {
    if ((control->Style() & kWsTabStop) && (control->Style() & kWsVisible) &&
        control->CanTakeFocus()) {
      if (std::string(control->ClassName()) == "Edit") control->Send(kEmSetSel, 0, -1);
      control->TakeFocus();
      return;
    }
  }
  dialog.TakeFocus();
}

}  // namespace

namespace backend {

LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  return window ? window->Send(message, wParam, lParam) : 0;
}

bool Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  return window && window->Post(message, wParam, lParam);
}

void PumpMessages(WindowHandle window) {
  if (window) {
    window->PumpQueue();
  } else {
    TheWindowSystem().Pump();
  }
}

bool OwnedByCallingThread(WindowHandle window) {
  return window && window->OwnedByCallingThread();
}

bool Exists(WindowHandle window) {
  return IsLive(window);
}

std::string ClassName(WindowHandle window) {
  return IsLive(window) ? window->ClassName() : "";
}

unsigned Style(WindowHandle window) {
  return IsLive(window) ? window->Style() : 0;
}

int ControlId(WindowHandle window) {
  return IsLive(window) ? window->Id() : 0;
}

WindowHandle Parent(WindowHandle window) {
  return IsLive(window) ? window->Parent() : nullptr;
}

WindowHandle FirstChild(WindowHandle window) {
  return IsLive(window) ? window->FirstChild() : nullptr;
}

WindowHandle NextSibling(WindowHandle window) {
  return IsLive(window) ? window->NextSibling() : nullptr;
}

WindowHandle DialogItem(WindowHandle dialog, int id) {
  for (WindowHandle child = FirstChild(dialog); child; child = child->NextSibling()) {
    if (child->Id() == id) return child;
  }
  return nullptr;
}

void Enable(WindowHandle window, bool enable) {
  if (window) window->Enable(enable);
}

bool IsEnabled(WindowHandle window) {
  return IsLive(window) && !(window->Style() & kWsDisabled);
}

bool IsVisible(WindowHandle window) {
  if (!IsLive(window)) return false;
  for (; window; window = window->Parent()) {
    if (!(window->Style() & kWsVisible)) return false;
  }
  return true;
}

void Show(WindowHandle window, bool show) {
  if (window) window->Show(show);
}

bool SetFocus(WindowHandle window) {
  return window && window->TakeFocus();
}

WindowHandle FocusedWindow(WindowHandle any) {
  return any ? any->FocusedWindow() : TheWindowSystem().CallingThreadFocus();
}

void Destroy(WindowHandle window) {
  if (window) window->Destroy();
}

bool Attach(CWnd& object, WindowHandle window) {
  return window && window->AttachObject(object);
}

void Detach(CWnd& object) {
  if (WindowHandle window = object.GetSafeHwnd()) window->DetachObject();
}

LResult CallDefault(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  return window ? window->DefaultProcess(message, wParam, lParam) : 0;
}

WindowHandle CreateWindowFor(CWnd& object, const char* className, unsigned style, const Rect&,
                             WindowHandle parent, int id) {
  if (object.GetSafeHwnd() || (parent && !IsLive(parent))) return nullptr;
  return TheWindowSystem().CreateWindowOfClass(className, "", style, id, Own(parent), &object);
}

WindowHandle CreateDialogFor(CDialog& dialog, const DialogTemplate& dialogTemplate) {
  if (dialog.GetSafeHwnd()) return nullptr;
  WindowSystem& system = TheWindowSystem();
  // Like the dialog manager: created hidden, controls in template order, then the
  // initialisation, then shown if the template says so.
  HeadlessWindow* window = system.CreateWindowOfClass(
      "#32770", dialogTemplate.caption, dialogTemplate.style & ~kWsVisible, 0, nullptr, nullptr);
  if (!window) return nullptr;
  for (std::size_t i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& control = dialogTemplate.controls[i];
    if (!system.CreateWindowOfClass(ControlClassName(control.kind), control.text, control.style,
                                    control.id, window, nullptr)) {
      window->Destroy();
      return nullptr;
    }
  }
  if (!window->AttachObject(dialog)) {
    window->Destroy();
    return nullptr;
  }
  const LResult wantsFocus = window->Send(kWmInitDialog, 0, reinterpret_cast<LParam>(&dialog));
  if (!window->IsAlive()) return nullptr;
  if (wantsFocus) FocusFirstControl(*window);
  if (dialogTemplate.style & kWsVisible) window->Show(true);
  return window;
}

void* ThisModule() {
  return &TheWindowSystem();
}

}  // namespace backend
