// The in-memory window system of one module: its windows, and for each thread that creates
// windows what user32 keeps for it (posted messages, focus). Any thread may create, use and
// destroy windows of its own; the system's bookkeeping is under one lock, never held while a
// window handles a message. A window's own state (text, style, children, attached object)
// belongs to whoever the host lets use it, as the effect that owns it does.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/headless/window_object.h"

class HeadlessWindow;
class WindowSystem;

// A message waiting in a thread's queue.
struct PostedMessage {
  HeadlessWindow* target;  // receiving window (stays allocated after destruction)
  unsigned message;        // message number
  WParam wParam;           // its arguments
  LParam lParam;
};

// What user32 keeps for each thread that creates windows: the queue of the messages posted to
// them, which only that thread's pump delivers, and its keyboard focus.
struct ThreadInput {
  std::thread::id thread;             // the thread
  std::deque<PostedMessage> posted;   // oldest first; under the window system's lock
  HeadlessWindow* focus = nullptr;    // its window with the focus; under the lock
  std::atomic<int> deliveryDepth{0};  // messages its windows are handling, nested
};

// The record kWmNcCreate and kWmCreate point at.
struct CreateParams {
  const char* className;  // the window's class
  unsigned style;         // its style at creation
  int id;                 // its control id
  WindowHandle parent;    // its parent, null for a top-level window
};

// A window with the processing user32 gives every class; each control class adds its own.
class HeadlessWindow : public WindowObject {
 public:
  HeadlessWindow(WindowSystem& system, const char* className, unsigned style, int id,
                 HeadlessWindow* parent);
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;
  virtual ~HeadlessWindow() = default;

  LResult Send(unsigned message, WParam wParam, LParam lParam) override;
  bool Post(unsigned message, WParam wParam, LParam lParam) override;
  void PumpQueue() override;
  bool OwnedByCallingThread() const override;
  LResult DefaultProcess(unsigned message, WParam wParam, LParam lParam) override;
  bool AttachObject(CWnd& object) override;
  void DetachObject() override;
  bool IsAlive() const override { return alive_; }
  const char* ClassName() const override { return className_.c_str(); }
  unsigned Style() const override { return style_; }
  int Id() const override { return id_; }
  WindowHandle Parent() const override { return parent_; }
  WindowHandle FirstChild() const override;
  WindowHandle NextSibling() const override;
  void Enable(bool enable) override;
  void Show(bool show) override;
  bool TakeFocus() override;
  WindowHandle FocusedWindow() const override;
  void Destroy() override;

  // Whether the focus may come here: this window and all its ancestors are enabled.
  bool CanTakeFocus() const;
  // Whether `window` is this window or one of its descendants.
  bool Contains(const HeadlessWindow* window) const;
  HeadlessWindow* ParentWindow() const { return parent_; }
  const std::vector<HeadlessWindow*>& Children() const { return children_; }

 protected:
  // The class's processing of a message; the base is what user32's DefWindowProc does.
  virtual LResult ClassProcess(unsigned message, WParam wParam, LParam lParam);
  // Sends kWmCommand with this control's id and `code` to the parent.
  void NotifyParent(unsigned code);
  WindowSystem& System() const { return system_; }
  // Removes style bits, as a control does that draws them itself or hands them on.
  void ClearStyle(unsigned bits) { style_ &= ~bits; }

  std::string text_;  // window text

 private:
  friend class WindowSystem;  // creation links the window into its parent and sets its text

  void SendDestroyMessages();
  void FinishDestroy();

  WindowSystem& system_;                   // the module's window system
  ThreadInput* owner_ = nullptr;           // the thread that created the window
  std::string className_;                  // class name
  unsigned style_;                         // style, visible and disabled bits included
  int id_;                                 // control id
  HeadlessWindow* parent_;                 // parent window, null at the top
  std::vector<HeadlessWindow*> children_;  // live children in creation order
  CWnd* object_ = nullptr;                 // attached object
  std::atomic<bool> alive_{true};          // false once destroyed; read from any thread
  bool destroying_ = false;                // set while Destroy runs
};

class WindowSystem {
 public:
  // Creates a window of a known class ("Edit", "Button", "ComboBox", "Static", "#32770"; any
  // other name gives a plain window) with `object`, if any, attached before kWmNcCreate.
  HeadlessWindow* CreateWindowOfClass(const char* className, const char* text, unsigned style,
                                      int id, HeadlessWindow* parent, CWnd* object);

  // Queues the message for the thread that owns `target`; any thread may post.
  bool Post(HeadlessWindow* target, unsigned message, WParam wParam, LParam lParam);
  // Delivers the calling thread's queue until it is empty.
  void Pump();

  // Takes a window whose destruction has finished. Its handle stays valid, and reads as
  // destroyed, while the next kKeptDestroyedWindows windows of the module are destroyed; the
  // older ones are freed, so that a host creating and destroying effects all day holds a
  // bounded heap. As with user32's handles, a handle is not for keeping long after its window.
  void Bury(HeadlessWindow* window);
  // Bracket every message a window of `owner` handles: no window of that thread is freed while
  // a window's code may run.
  void EnterDelivery(ThreadInput& owner) { ++owner.deliveryDepth; }
  void LeaveDelivery(ThreadInput& owner);

  // The focus of a thread, or of the calling thread.
  HeadlessWindow* Focus(const ThreadInput& input);
  HeadlessWindow* CallingThreadFocus();
  // Moves the thread's focus as user32's SetFocus does; null clears it. False when refused.
  bool SetFocus(ThreadInput& input, HeadlessWindow* window);
  // Drops the thread's focus without messages (its window is going away).
  void ForgetFocus(ThreadInput& input);

 private:
  static constexpr std::size_t kKeptDestroyedWindows = 1024;

  // Frees the oldest destroyed windows beyond kKeptDestroyedWindows, as long as no message of
  // their thread runs.
  void FreeOldDestroyed();
  // The calling thread's input, made when first needed.
  ThreadInput& CallingThreadInput();
  // Takes the next message of the thread's queue, if any.
  bool TakePosted(ThreadInput& input, PostedMessage* posted);

  std::mutex mutex_;  // guards all below, and each thread's posted messages and focus
  // The live windows and the recently destroyed ones, which stay as inert handles.
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  std::deque<HeadlessWindow*> destroyed_;  // the destroyed ones still kept, oldest first
  // Every thread that created a window here, by id; entries stay, and a thread that later
  // gets the id of one that ended takes over its input.
  std::map<std::thread::id, ThreadInput> threads_;
};

// This module's window system. Not destroyed with the static objects, since windows may
// outlive every one of them; only the module's unloading releases it.
WindowSystem& TheWindowSystem();
// Frees the window system with every window it holds, when the module is unloaded: no code of
// the module runs after that.
void ReleaseWindowSystem();
