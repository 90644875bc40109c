#include <windows.h>

#include "tests/reliability/heap_in_use.h"

namespace reliability {

size_t HeapInUse() {
  // The C runtime's heap is one of the process's heaps; count what every busy block holds.
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  size_t inUse = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) inUse += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return inUse;
}

}  // namespace reliability
