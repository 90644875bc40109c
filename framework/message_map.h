// Message maps: a class's static table of (message, notification code, source id, member).
// A window looks a message up in its own class's table first, then in its base class's, and
// runs the first entry that matches; a message no entry takes goes to the default processing.
#pragma once

#include <cstddef>

#include "framework/constants.h"
#include "framework/types.h"

class CWnd;

// The creation parameters of kWmCreate; only the default processing looks inside.
struct CreateParams;

struct MessageMapEntry {
  unsigned message;  // window message, e.g. kWmClose or kWmCommand
  unsigned code;     // for kWmCommand: the notification code (high word of wParam), else 0
  int sourceId;      // for kWmCommand: the control id (low word of wParam), else 0
  LResult (*invoke)(CWnd& target, WParam wParam, LParam lParam);  // calls the member
};

struct MessageMap {
  const MessageMap* base;          // the base class's map, or null at the root
  const MessageMapEntry* entries;  // this class's entries, in order of precedence
  std::size_t count;               // number of entries
};

// True when the entry takes this message.
inline bool MessageMapEntryMatches(const MessageMapEntry& entry, unsigned message, WParam wParam) {
  if (entry.message != message) return false;
  if (message != kWmCommand) return true;
  return HighWord(wParam) == entry.code &&
         LowWord(wParam) == static_cast<unsigned>(entry.sourceId & 0xFFFF);
}

// Adapters from member functions to table entries; `T` is the class that owns the map.
template <class T, void (T::*Member)()>
LResult InvokeMember(CWnd& target, WParam, LParam) {
  (static_cast<T&>(target).*Member)();
  return 0;
}

template <class T, int (T::*Member)(const CreateParams*)>
LResult InvokeOnCreate(CWnd& target, WParam, LParam lParam) {
  return (static_cast<T&>(target).*Member)(reinterpret_cast<const CreateParams*>(lParam));
}

template <class T, void (T::*Member)(WindowHandle)>
LResult InvokeOnKillFocus(CWnd& target, WParam wParam, LParam) {
  (static_cast<T&>(target).*Member)(reinterpret_cast<WindowHandle>(wParam));
  return 0;
}

// A message handled by a member without arguments, e.g. kWmClose.
template <class T, void (T::*Member)()>
constexpr MessageMapEntry OnMessage(unsigned message) {
  return {message, 0, 0, &InvokeMember<T, Member>};
}

// A notification (kCbnSelChange, kBnClicked, ...) from the control with this id.
template <class T, void (T::*Member)()>
constexpr MessageMapEntry OnCommand(unsigned code, int sourceId) {
  return {kWmCommand, code, sourceId, &InvokeMember<T, Member>};
}

// kWmCreate: the member's result is the message's (0 to go on, -1 to fail the creation).
template <class T, int (T::*Member)(const CreateParams*)>
constexpr MessageMapEntry OnCreateMessage() {
  return {kWmCreate, 0, 0, &InvokeOnCreate<T, Member>};
}

// kWmKillFocus: the member receives the window that takes the focus, or null.
template <class T, void (T::*Member)(WindowHandle)>
constexpr MessageMapEntry OnKillFocusMessage() {
  return {kWmKillFocus, 0, 0, &InvokeOnKillFocus<T, Member>};
}

// The map of a class: its entries and its base class's map.
template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageMap* base, const MessageMapEntry (&entries)[N]) {
  return {base, entries, N};
}
