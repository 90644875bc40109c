#include "framework/window.h"

#include "framework/backend.h"
#include "framework/framework_access.h"

LResult FrameworkAccess::Dispatch(CWnd& object, unsigned message, WParam wParam,
                                  LParam lParam) noexcept {
  // Messages nest (a handler sends others), so the one Default() refers to is restored after.
  const unsigned outerMessage = object.currentMessage_;
  const WParam outerWParam = object.currentWParam_;
  const LParam outerLParam = object.currentLParam_;
  object.currentMessage_ = message;
  object.currentWParam_ = wParam;
  object.currentLParam_ = lParam;
  LResult result = 0;
  try {
    result = object.WindowProc(message, wParam, lParam);
  } catch (...) {
    result = 0;
  }
  object.currentMessage_ = outerMessage;
  object.currentWParam_ = outerWParam;
  object.currentLParam_ = outerLParam;
  return result;
}

CWnd::~CWnd() {
  WindowHandle window = handle_;
  if (!window) return;
  // Detached first: the window's last messages must not reach a half-destroyed object.
  backend::Detach(*this);
  backend::Destroy(window);
}

LResult CWnd::SendMessage(unsigned message, WParam wParam, LParam lParam) const {
  return backend::Send(handle_, message, wParam, lParam);
}

bool CWnd::PostMessage(unsigned message, WParam wParam, LParam lParam) const {
  return PostMessageTo(handle_, message, wParam, lParam);
}

bool CWnd::IsOwnedByCallingThread() const {
  return backend::OwnedByCallingThread(handle_);
}

void CWnd::EnableWindow(bool enable) {
  backend::Enable(handle_, enable);
}

bool CWnd::IsWindowEnabled() const {
  return backend::IsEnabled(handle_);
}

bool CWnd::IsWindowVisible() const {
  return backend::IsVisible(handle_);
}

void CWnd::ShowWindow(bool show) {
  backend::Show(handle_, show);
}

bool CWnd::SetFocus() {
  return backend::SetFocus(handle_);
}

void CWnd::SetWindowText(const char* text) {
  SendMessage(kWmSetText, 0, reinterpret_cast<LParam>(text ? text : ""));
}

int CWnd::GetWindowText(char* buffer, int bufferSize) const {
  if (!buffer || bufferSize <= 0) return 0;
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessage(kWmGetText, static_cast<WParam>(bufferSize), reinterpret_cast<LParam>(buffer)));
}

int CWnd::GetDlgCtrlID() const {
  return backend::ControlId(handle_);
}

WindowHandle CWnd::GetParentHandle() const {
  return backend::Parent(handle_);
}

bool CWnd::SubclassDlgItem(int id, CWnd& parent) {
  if (handle_) return false;
  WindowHandle item = backend::DialogItem(parent.handle_, id);
  return item && backend::Attach(*this, item);
}

void CWnd::DestroyWindow() {
  backend::Destroy(handle_);
}

LResult CWnd::WindowProc(unsigned message, WParam wParam, LParam lParam) {
  LResult result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

bool CWnd::PreTranslateMessage(unsigned, WParam, LParam) {
  return false;
}

const MessageMap* CWnd::GetMessageMap() const {
  static constexpr MessageMap kRoot{nullptr, nullptr, 0};
  return &kRoot;
}

bool CWnd::OnWndMsg(unsigned message, WParam wParam, LParam lParam, LResult* result) {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (std::size_t i = 0; i < map->count; ++i) {
      const MessageMapEntry& entry = map->entries[i];
      if (!MessageMapEntryMatches(entry, message, wParam)) continue;
      const LResult value = entry.invoke(*this, wParam, lParam);
      if (result) *result = value;
      return true;
    }
  }
  return false;
}

LResult CWnd::DefWindowProc(unsigned message, WParam wParam, LParam lParam) {
  return backend::CallDefault(handle_, message, wParam, lParam);
}

LResult CWnd::Default() {
  return DefWindowProc(currentMessage_, currentWParam_, currentLParam_);
}

bool PostMessageTo(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
  return backend::Post(window, message, wParam, lParam);
}
