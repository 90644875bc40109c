#include "framework/headless/window_system.h"

#include "framework/constants.h"
#include "framework/framework_access.h"
#include "framework/headless/window_classes.h"

HeadlessWindow::HeadlessWindow(WindowSystem& system, const char* className, unsigned style, int id,
                               HeadlessWindow* parent)
    : system_(system), className_(className), style_(style), id_(id), parent_(parent) {}

namespace {

// Marks a message of one of a thread's windows being handled for as long as it is.
class Delivery {
 public:
  Delivery(WindowSystem& system, ThreadInput& owner) : system_(system), owner_(owner) {
    system_.EnterDelivery(owner_);
  }
  ~Delivery() { system_.LeaveDelivery(owner_); }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

 private:
  WindowSystem& system_;
  ThreadInput& owner_;
};

}  // namespace

LResult HeadlessWindow::Send(unsigned message, WParam wParam, LParam lParam) {
  if (!alive_) return 0;
  const Delivery delivery(system_, *owner_);
  if (object_) return FrameworkAccess::Dispatch(*object_, message, wParam, lParam);
  return DefaultProcess(message, wParam, lParam);
}

bool HeadlessWindow::Post(unsigned message, WParam wParam, LParam lParam) {
  return alive_ && system_.Post(this, message, wParam, lParam);
}

void HeadlessWindow::PumpQueue() {
  system_.Pump();
}

bool HeadlessWindow::OwnedByCallingThread() const {
  return owner_->thread == std::this_thread::get_id();
}

LResult HeadlessWindow::DefaultProcess(unsigned message, WParam wParam, LParam lParam) {
  if (!alive_) return 0;
  const Delivery delivery(system_, *owner_);
  try {
    return ClassProcess(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

bool HeadlessWindow::AttachObject(CWnd& object) {
  if (!alive_ || object_ || object.GetSafeHwnd()) return false;
  object_ = &object;
  FrameworkAccess::SetHandle(object, this);
  return true;
}

void HeadlessWindow::DetachObject() {
  if (!object_) return;
  FrameworkAccess::SetHandle(*object_, nullptr);
  object_ = nullptr;
}

WindowHandle HeadlessWindow::FirstChild() const {
  return children_.empty() ? nullptr : children_.front();
}

WindowHandle HeadlessWindow::NextSibling() const {
  if (!parent_) return nullptr;
  const std::vector<HeadlessWindow*>& siblings = parent_->children_;
  for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
    if (siblings[i] == this) return siblings[i + 1];
  }
  return nullptr;
}

void HeadlessWindow::Enable(bool enable) {
  if (!alive_ || enable == !(style_ & kWsDisabled)) return;
  if (enable) {
    style_ &= ~kWsDisabled;
  } else {
    style_ |= kWsDisabled;
    // A disabled window cannot keep the focus.
    if (system_.Focus(*owner_) == this) system_.SetFocus(*owner_, nullptr);
  }
  Send(kWmEnable, enable ? 1 : 0, 0);
}

void HeadlessWindow::Show(bool show) {
  if (!alive_) return;
  if (show) {
    style_ |= kWsVisible;
    return;
  }
  style_ &= ~kWsVisible;
  // Hiding the focus (or what contains it) hands the focus back to the parent.
  if (Contains(system_.Focus(*owner_))) system_.SetFocus(*owner_, parent_);
}

bool HeadlessWindow::TakeFocus() {
  return alive_ && system_.SetFocus(*owner_, this);
}

WindowHandle HeadlessWindow::FocusedWindow() const {
  return system_.Focus(*owner_);
}

void HeadlessWindow::Destroy() {
  if (!alive_ || destroying_) return;
  destroying_ = true;
  if (Contains(system_.Focus(*owner_))) system_.SetFocus(*owner_, parent_);
  if (Contains(system_.Focus(*owner_))) system_.ForgetFocus(*owner_);
  // As user32 does: kWmDestroy from the top down, then kWmNcDestroy from the bottom up.
  SendDestroyMessages();
  FinishDestroy();
}

bool HeadlessWindow::CanTakeFocus() const {
  for (const HeadlessWindow* window = this; window; window = window->parent_) {
    if (!window->alive_ || (window->style_ & kWsDisabled)) return false;
  }
  return true;
}

bool HeadlessWindow::Contains(const HeadlessWindow* window) const {
  for (; window; window = window->parent_) {
    if (window == this) return true;
  }
  return false;
}

LResult HeadlessWindow::ClassProcess(unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case kWmNcCreate:
      return 1;
    case kWmSetText:
      text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return 1;
    case kWmGetText: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::size_t count = text_.copy(buffer, static_cast<std::size_t>(wParam) - 1);
      buffer[count] = '\0';
      return static_cast<LResult>(count);
    }
    case kWmGetTextLength:
      return static_cast<LResult>(text_.size());
    case kWmSysCommand:
      if ((wParam & 0xFFF0) == kScClose) return Send(kWmClose, 0, 0);
      return 0;
    case kWmClose:
      Destroy();
      return 0;
    default:
      return 0;
  }
}

void HeadlessWindow::NotifyParent(unsigned code) {
  if (parent_) {
    parent_->Send(kWmCommand, MakeWParam(static_cast<unsigned>(id_), code),
                  reinterpret_cast<LParam>(static_cast<WindowHandle>(this)));
  }
}

void HeadlessWindow::SendDestroyMessages() {
  Send(kWmDestroy, 0, 0);
  const std::vector<HeadlessWindow*> children = children_;
  for (HeadlessWindow* child : children) {
    if (child->alive_) child->SendDestroyMessages();
  }
}

void HeadlessWindow::FinishDestroy() {
  const std::vector<HeadlessWindow*> children = children_;
  for (HeadlessWindow* child : children) {
    if (child->alive_) child->FinishDestroy();
  }
  DetachObject();
  DefaultProcess(kWmNcDestroy, 0, 0);
  alive_ = false;
  children_.clear();
  if (parent_) {
    std::vector<HeadlessWindow*>& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i] == this) {
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  system_.Bury(this);
}

HeadlessWindow* WindowSystem::CreateWindowOfClass(const char* className, const char* text,
                                                  unsigned style, int id, HeadlessWindow* parent,
                                                  CWnd* object) {
  if (!className || (parent && !parent->IsAlive())) return nullptr;
  std::unique_ptr<HeadlessWindow> created = MakeWindowOfClass(*this, className, style, id, parent);
  HeadlessWindow* window = created.get();
  window->owner_ = &CallingThreadInput();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    windows_.push_back(std::move(created));
  }
  if (parent) parent->children_.push_back(window);
  window->text_ = text ? text : "";
  if (object && !window->AttachObject(*object)) {
    window->Destroy();
    return nullptr;
  }
  CreateParams params{className, style, id, parent};
  const LParam paramsArgument = reinterpret_cast<LParam>(&params);
  if (!window->Send(kWmNcCreate, 0, paramsArgument) ||
      window->Send(kWmCreate, 0, paramsArgument) == -1) {
    window->Destroy();
    return nullptr;
  }
  return window;
}

bool WindowSystem::Post(HeadlessWindow* target, unsigned message, WParam wParam, LParam lParam) {
  if (!target) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  target->owner_->posted.push_back({target, message, wParam, lParam});
  return true;
}

void WindowSystem::Pump() {
  // A handler that posts to itself for ever would keep an idle loop busy; this one gives up.
  constexpr int kMaxMessages = 100000;
  ThreadInput& input = CallingThreadInput();
  // The thread's windows stay allocated while their messages are taken and delivered.
  const Delivery delivery(*this, input);
  PostedMessage posted;
  for (int i = 0; i < kMaxMessages && TakePosted(input, &posted); ++i) {
    if (posted.target->IsAlive()) posted.target->Send(posted.message, posted.wParam, posted.lParam);
  }
}

bool WindowSystem::TakePosted(ThreadInput& input, PostedMessage* posted) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (input.posted.empty()) return false;
  *posted = input.posted.front();
  input.posted.pop_front();
  return true;
}

ThreadInput& WindowSystem::CallingThreadInput() {
  const std::thread::id thread = std::this_thread::get_id();
  const std::lock_guard<std::mutex> lock(mutex_);
  ThreadInput& input = threads_[thread];
  input.thread = thread;
  return input;
}

HeadlessWindow* WindowSystem::Focus(const ThreadInput& input) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return input.focus;
}

HeadlessWindow* WindowSystem::CallingThreadFocus() {
  return Focus(CallingThreadInput());
}

void WindowSystem::ForgetFocus(ThreadInput& input) {
  const std::lock_guard<std::mutex> lock(mutex_);
  input.focus = nullptr;
}

bool WindowSystem::SetFocus(ThreadInput& input, HeadlessWindow* window) {
  if (window && !window->CanTakeFocus()) return false;
  HeadlessWindow* previous = nullptr;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    previous = input.focus;
    if (previous == window) return true;
    // The focus moves first; a kWmKillFocus handler that moves it again has the last word.
    input.focus = window;
  }
  if (previous && previous->IsAlive()) {
    previous->Send(kWmKillFocus, reinterpret_cast<WParam>(static_cast<WindowHandle>(window)), 0);
    if (Focus(input) != window) return false;
  }
  if (window) {
    window->Send(kWmSetFocus, reinterpret_cast<WParam>(static_cast<WindowHandle>(previous)), 0);
  }
  return Focus(input) == window;
}

void WindowSystem::Bury(HeadlessWindow* window) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    destroyed_.push_back(window);
  }
  FreeOldDestroyed();
}

void WindowSystem::LeaveDelivery(ThreadInput& owner) {
  if (--owner.deliveryDepth == 0) FreeOldDestroyed();
}

void WindowSystem::FreeOldDestroyed() {
  // Freed after the lock is let go: nothing of a freed window is reached from elsewhere.
  std::vector<std::unique_ptr<HeadlessWindow>> freed;
  const std::lock_guard<std::mutex> lock(mutex_);
  while (destroyed_.size() > kKeptDestroyedWindows &&
         destroyed_.front()->owner_->deliveryDepth == 0) {
    HeadlessWindow* oldest = destroyed_.front();
    destroyed_.pop_front();
    // Messages still queued for it would never be delivered anyway.
    std::deque<PostedMessage>& queue = oldest->owner_->posted;
    for (auto posted = queue.begin(); posted != queue.end();) {
      posted = posted->target == oldest ? queue.erase(posted) : posted + 1;
    }
    for (auto window = windows_.begin(); window != windows_.end(); ++window) {
      if (window->get() == oldest) {
        freed.push_back(std::move(*window));
        windows_.erase(window);
        break;
      }
    }
  }
}

namespace {
WindowSystem* g_windowSystem = nullptr;  // created on first use, freed only at unloading
std::once_flag g_windowSystemCreated;    // the first use, whichever thread makes it
}  // namespace

WindowSystem& TheWindowSystem() {
  std::call_once(g_windowSystemCreated, [] { g_windowSystem = new WindowSystem; });
  return *g_windowSystem;
}

void ReleaseWindowSystem() {
  delete g_windowSystem;
  g_windowSystem = nullptr;
}
