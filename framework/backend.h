// The window system under the framework, one implementation per backend (win32/ or headless/),
// chosen by the build. Every call names the window it acts on and works on any window, whatever
// module created it; a null window does nothing and gives 0, false or null.
#pragma once

#include <string>

#include "framework/types.h"

class CWnd;
class CDialog;
struct DialogTemplate;

namespace backend {

// The class of the plain top-level windows that test code creates to host controls.
inline constexpr char kPlainWindowClass[] = "VantrellPlainWindow";

// Messages. Post, from any thread and without waiting, queues the message for the thread that
// created the window; PumpMessages delivers the calling thread's queue (in the module of
// `window`; null: this module) until it is empty.
LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
bool Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
void PumpMessages(WindowHandle window);
// Whether the calling thread created the window, and so receives its messages.
bool OwnedByCallingThread(WindowHandle window);

// What the window is.
bool Exists(WindowHandle window);
std::string ClassName(WindowHandle window);
unsigned Style(WindowHandle window);  // kWsVisible and kWsDisabled included as they are now
int ControlId(WindowHandle window);
WindowHandle Parent(WindowHandle window);       // null for a top-level window
WindowHandle FirstChild(WindowHandle window);   // children in creation (tab) order
WindowHandle NextSibling(WindowHandle window);  // the next child of the same parent
WindowHandle DialogItem(WindowHandle dialog, int id);

// Its state.
void Enable(WindowHandle window, bool enable);
bool IsEnabled(WindowHandle window);  // the window's own state
bool IsVisible(WindowHandle window);  // shown, and so are all its ancestors
void Show(WindowHandle window, bool show);
bool SetFocus(WindowHandle window);  // true when the window has the focus afterwards
// The focus of the thread that owns `any`, asked from that thread (null: the calling thread's).
WindowHandle FocusedWindow(WindowHandle any);
void Destroy(WindowHandle window);

// Objects attached to windows. Attach routes every later message of the window to the
// object's WindowProc; CallDefault runs the window's own processing, bypassing the object.
bool Attach(CWnd& object, WindowHandle window);
void Detach(CWnd& object);
LResult CallDefault(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// Creates a window with `object` attached before its first message, so kWmNcCreate and
// kWmCreate reach the object. `rect` is in pixels, relative to the parent. Null on failure.
WindowHandle CreateWindowFor(CWnd& object, const char* className, unsigned style, const Rect& rect,
                             WindowHandle parent, int id);
// Creates the dialog from `dialogTemplate`: on Windows the resource of its id in this module,
// in memory the data itself. The object is attached when kWmInitDialog
// arrives. Null on failure.
WindowHandle CreateDialogFor(CDialog& dialog, const DialogTemplate& dialogTemplate);

// This module: the one that contains the framework's code.
void* ThisModule();

}  // namespace backend
