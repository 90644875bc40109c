// Under AddressSanitizer the allocator is the sanitizer's; it calls these hooks on every
// allocation and release in the process.
#include <atomic>
#include <cstddef>

#include "tests/lv2/heap_calls.h"

// From the sanitizer runtime's allocator interface; GCC ships the runtime without its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> calls{0};

void Note() {
  if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
}

void OnMalloc(const volatile void*, size_t) {
  Note();
}
void OnFree(const volatile void*) {
  Note();
}

const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

namespace lv2test {

void StartCountingHeapCalls() {
  (void)installed;
  calls.store(0);
  counting.store(true);
}

int64_t StopCountingHeapCalls() {
  counting.store(false);
  return calls.load();
}

}  // namespace lv2test
