#include "tests/lv2/heap_calls.h"

#include <atomic>

namespace lv2test {
namespace {

// Only the thread that started counting counts: a host's worker thread may allocate meanwhile.
// The executable's own thread-local storage is reached without allocating.
thread_local bool counting = false;
std::atomic<int64_t> calls{0};

}  // namespace

void NoteHeapCall() {
  if (counting) calls.fetch_add(1, std::memory_order_relaxed);
}

void StartCountingHeapCalls() {
  calls.store(0);
  counting = true;
}

int64_t StopCountingHeapCalls() {
  counting = false;
  return calls.load();
}

}  // namespace lv2test
