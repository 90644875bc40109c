#include "tests/lv2/heap_calls.h"

#include <atomic>

namespace lv2test {
namespace {

std::atomic<bool> counting{false};
std::atomic<int64_t> calls{0};

}  // namespace

void NoteHeapCall() {
  if (counting.load(std::memory_order_relaxed)) calls.fetch_add(1, std::memory_order_relaxed);
}

void StartCountingHeapCalls() {
  calls.store(0);
  counting.store(true);
}

int64_t StopCountingHeapCalls() {
  counting.store(false);
  return calls.load();
}

}  // namespace lv2test
