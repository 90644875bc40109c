// Under AddressSanitizer or ThreadSanitizer the allocator is the sanitizer's; it calls these
// hooks on every allocation and release in the process.
#include <cstddef>

#include "tests/lv2/heap_calls.h"

// From the sanitizer runtime's allocator interface; GCC ships the runtime without its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void OnMalloc(const volatile void*, size_t) {
  lv2test::NoteHeapCall();
}
void OnFree(const volatile void*) {
  lv2test::NoteHeapCall();
}

// Installed while the executable starts, before any test runs.
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace
