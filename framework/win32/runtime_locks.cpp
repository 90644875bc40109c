// The locks that the DLL's own copy of the compiler's runtime creates for as long as it is
// loaded and never destroys: every load would keep a kernel handle for each. They are
//  - the lock of the unwind-frame registry, created when the DLL's frames are registered at its
//    loading. The DLL throws and catches inside itself (allocation failures, the catch-alls of
//    its entry points), so its frames must be registered;
//  - the lock of the initialisation of function-local static objects, created at the first one.
// The build links copies of the two runtime objects in which the creations are the functions
// below (framework/CMakeLists.txt), and the link wraps the deregistration of the frames, which
// is the last thing the DLL's unloading runs: the locks are closed right after it, when no code
// of the DLL runs any more.
#include <windows.h>

extern "C" {
// The runtime's own creation and destruction of a recursive lock, which keep its layout.
void __gthr_win32_recursive_mutex_init_function(void* lock);
int __gthr_win32_recursive_mutex_destroy(void* lock);
}

namespace {

// The registry's lock; null while none is created.
HANDLE frameRegistryLock = nullptr;
// The static initialisation's lock; null while none is created.
void* staticGuardLock = nullptr;

HANDLE WINAPI CreateFrameRegistryLock(LPSECURITY_ATTRIBUTES attributes, LONG initialCount,
                                      LONG maximumCount, LPCWSTR name) {
  frameRegistryLock = CreateSemaphoreW(attributes, initialCount, maximumCount, name);
  return frameRegistryLock;
}

void DestroyRuntimeLocks() {
  if (frameRegistryLock) CloseHandle(frameRegistryLock);
  frameRegistryLock = nullptr;
  if (staticGuardLock) __gthr_win32_recursive_mutex_destroy(staticGuardLock);
  staticGuardLock = nullptr;
}

}  // namespace

extern "C" {

// The registry's import slot of CreateSemaphoreW.
extern HANDLE(WINAPI* const vantrell_create_frame_registry_lock)(LPSECURITY_ATTRIBUTES, LONG, LONG,
                                                                 LPCWSTR);
HANDLE(WINAPI* const vantrell_create_frame_registry_lock)
(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR) = &CreateFrameRegistryLock;

// What the static initialisation calls to create its lock.
void vantrell_init_static_guard_lock(void* lock) {
  __gthr_win32_recursive_mutex_init_function(lock);
  staticGuardLock = lock;
}

// The runtime's deregistration of the frames, and the one the start-up code calls instead.
void* __real___deregister_frame_info(const void* frames);
void* __wrap___deregister_frame_info(const void* frames) {
  void* const object = __real___deregister_frame_info(frames);
  DestroyRuntimeLocks();
  return object;
}

}  // extern "C"
