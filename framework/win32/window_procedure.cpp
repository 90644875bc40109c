// Attaching C++ objects to user32 windows. An attached window's procedure is replaced by
// ObjectWindowProcedure, which hands each message to the object; the replaced procedure (the
// control's or the dialog manager's) stays the window's default processing. Two window
// properties keep the object and the replaced procedure.
#include "framework/win32/user32.h"

#include <vector>

#include "framework/backend.h"
#include "framework/framework_access.h"
#include "framework/win32/handles.h"
#include "framework/win32/module_windows.h"
#include "framework/win32/thread_slot.h"

namespace {

using win32::ToHandle;
using win32::ToHwnd;

constexpr char kObjectProperty[] = "Vantrell.Object";
constexpr char kDefaultProcedureProperty[] = "Vantrell.DefaultProcedure";

CWnd* ObjectOf(HWND window) {
  return static_cast<CWnd*>(GetPropA(window, kObjectProperty));
}

WNDPROC DefaultProcedureOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetPropA(window, kDefaultProcedureProperty));
}

LRESULT CallDefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = DefaultProcedureOf(window);
  if (!procedure) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(procedure, window, message, wParam, lParam);
}

LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = ObjectOf(window);
  if (object && message != WM_NCDESTROY) {
    return FrameworkAccess::Dispatch(*object, message, wParam, lParam);
  }
  // The window's very last message: the object lets go, the control frees its own state.
  WNDPROC procedure = DefaultProcedureOf(window);
  if (object) backend::Detach(*object);
  RemovePropA(window, kDefaultProcedureProperty);
  if (!procedure) return DefWindowProcA(window, message, wParam, lParam);
  return CallWindowProcA(procedure, window, message, wParam, lParam);
}

bool Subclass(CWnd& object, HWND window) {
  if (!window || ObjectOf(window) || object.GetSafeHwnd()) return false;
  const LONG_PTR procedure = GetWindowLongPtrA(window, GWLP_WNDPROC);
  if (!procedure) return false;
  if (!SetPropA(window, kObjectProperty, &object) ||
      !SetPropA(window, kDefaultProcedureProperty, reinterpret_cast<HANDLE>(procedure))) {
    RemovePropA(window, kObjectProperty);
    return false;
  }
  FrameworkAccess::SetHandle(object, ToHandle(window));
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectWindowProcedure));
  return true;
}

// The dialog procedure of every CDialog. It only attaches the object when kWmInitDialog
// arrives (the object comes as the creation parameter); afterwards the dialog's messages reach
// the object through ObjectWindowProcedure, and whatever comes here is the dialog manager's
// default processing asking for nothing more.
INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG || ObjectOf(window)) return FALSE;
  CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
  if (!dialog || !Subclass(*dialog, window)) return FALSE;
  return FrameworkAccess::Dispatch(*dialog, WM_INITDIALOG, wParam, lParam) ? TRUE : FALSE;
}

// The object CreateWindowFor is creating a window for on each thread, taken by the hook at the
// window's first sign of life (the hook runs on the creating thread).
win32::ThreadSlot g_objectBeingCreated;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  CWnd* object = static_cast<CWnd*>(g_objectBeingCreated.Get());
  if (code == HCBT_CREATEWND && object) {
    g_objectBeingCreated.Set(nullptr);
    Subclass(*object, reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool RegisterPlainWindowClass() {
  HINSTANCE module = static_cast<HINSTANCE>(backend::ThisModule());
  WNDCLASSA existing;
  if (GetClassInfoA(module, backend::kPlainWindowClass, &existing)) return true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &DefWindowProcA;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = backend::kPlainWindowClass;
  // Another thread may have registered it meanwhile.
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Adds the window to the list (a std::vector<HWND>).
BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Adds a top-level window of this process and all its descendants to the list.
BOOL CALLBACK CollectWithDescendants(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  Collect(window, list);
  EnumChildWindows(window, &Collect, list);
  return TRUE;
}

// Takes this module's procedures out of a window that is to outlive the module.
void LetGo(HWND window) {
  CWnd* object = ObjectOf(window);
  if (object && GetWindowLongPtrA(window, GWLP_WNDPROC) ==
                    reinterpret_cast<LONG_PTR>(&ObjectWindowProcedure)) {
    backend::Detach(*object);
  }
  if (GetWindowLongPtrA(window, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProcedure)) {
    SetWindowLongPtrA(window, DWLP_DLGPROC, 0);
  }
}

}  // namespace

namespace win32 {

void ReleaseModuleWindows() {
  std::vector<HWND> windows;  // top-level windows, each followed by its descendants
  EnumWindows(&CollectWithDescendants, reinterpret_cast<LPARAM>(&windows));
  const LONG_PTR module = reinterpret_cast<LONG_PTR>(backend::ThisModule());
  // Destroyed as the effect would destroy them (children go with their parent), which only
  // the thread that created a window can do.
  for (HWND window : windows) {
    if (IsWindow(window) && GetWindowLongPtrA(window, GWLP_HINSTANCE) == module) {
      DestroyWindow(window);
    }
  }
  // The windows of other threads stay, with the system's procedures only.
  for (HWND window : windows) {
    if (IsWindow(window)) LetGo(window);
  }
  UnregisterClassA(backend::kPlainWindowClass, reinterpret_cast<HINSTANCE>(module));
}

}  // namespace win32

namespace backend {

bool Attach(CWnd& object, WindowHandle window) {
  return Subclass(object, ToHwnd(window));
}

void Detach(CWnd& object) {
  HWND window = ToHwnd(object.GetSafeHwnd());
  if (!window) return;
  FrameworkAccess::SetHandle(object, nullptr);
  RemovePropA(window, kObjectProperty);
  // Put the replaced procedure back unless someone subclassed the window after us; then our
  // procedure stays in the chain and forwards everything.
  WNDPROC procedure = DefaultProcedureOf(window);
  if (procedure && GetWindowLongPtrA(window, GWLP_WNDPROC) ==
                       reinterpret_cast<LONG_PTR>(&ObjectWindowProcedure)) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    RemovePropA(window, kDefaultProcedureProperty);
  }
}

LResult CallDefault(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  if (!window) return 0;
  return CallDefaultProcedure(ToHwnd(window), message, wParam, lParam);
}

WindowHandle CreateWindowFor(CWnd& object, const char* className, unsigned style, const Rect& rect,
                             WindowHandle parent, int id) {
  if (object.GetSafeHwnd() || !className) return nullptr;
  if (std::string(className) == kPlainWindowClass && !RegisterPlainWindowClass()) return nullptr;
  if (!g_objectBeingCreated.IsValid()) return nullptr;
  HHOOK hook = SetWindowsHookExA(WH_CBT, &CreationHook, nullptr, GetCurrentThreadId());
  if (!hook) return nullptr;
  void* outerObject = g_objectBeingCreated.Get();
  g_objectBeingCreated.Set(&object);
  const HMENU childId =
      (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
  HWND window = CreateWindowExA(0, className, "", style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, ToHwnd(parent),
                                childId, static_cast<HINSTANCE>(ThisModule()), nullptr);
  g_objectBeingCreated.Set(outerObject);
  UnhookWindowsHookEx(hook);
  // A failed creation has destroyed the window, and its last message detached the object.
  return ToHandle(window);
}

WindowHandle CreateDialogFor(CDialog& dialog, const DialogTemplate& dialogTemplate) {
  if (dialog.GetSafeHwnd()) return nullptr;
  HWND window =
      CreateDialogParamA(static_cast<HINSTANCE>(ThisModule()), MAKEINTRESOURCEA(dialogTemplate.id),
                         nullptr, &DialogProcedure, reinterpret_cast<LPARAM>(&dialog));
  return ToHandle(window);
}

}  // namespace backend
