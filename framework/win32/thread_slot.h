// A pointer of each thread's own, in a thread-local storage slot of the process. The slot is
// taken when the module's static objects are built and given back when they are destroyed: a
// host that loads and unloads the module all day must not run out of the process's slots.
#pragma once

#include "framework/win32/user32.h"

namespace win32 {

class ThreadSlot {
 public:
  ThreadSlot() : index_(TlsAlloc()) {}
  ~ThreadSlot() {
    if (IsValid()) TlsFree(index_);
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // False when the process had no slot left; Get then gives null and Set does nothing.
  bool IsValid() const { return index_ != TLS_OUT_OF_INDEXES; }
  void* Get() const { return IsValid() ? TlsGetValue(index_) : nullptr; }
  void Set(void* value) {
    if (IsValid()) TlsSetValue(index_, value);
  }

 private:
  DWORD index_;  // the slot's index, TLS_OUT_OF_INDEXES when none was free
};

}  // namespace win32
