/*
 * Over-allocates from the heap, rounds the address up and hides the heap's pointer in front, where
 * the release finds it again.
 */
#include "dsp/aligned_memory.h"

#include <cstddef>
#include <cstdlib>

void* AlignedAlloc(int32_t size) {
  if (size <= 0) return nullptr;
  // In size_t: the slack added to a size near INT32_MAX must not overflow.
  const size_t request = static_cast<size_t>(size) + AlignedMemoryAlignment + sizeof(void*);
  void* heapBlock = std::malloc(request);
  if (heapBlock == nullptr) return nullptr;
  // Leaves room for the pointer before rounding: a block at 0x1010 gives 0x1018, then 0x1040, with
  // the pointer at 0x1038.
  const uintptr_t firstFree = reinterpret_cast<uintptr_t>(heapBlock) + sizeof(void*);
  const uintptr_t mask = static_cast<uintptr_t>(AlignedMemoryAlignment) - 1;
  void** aligned = reinterpret_cast<void**>((firstFree + mask) & ~mask);
  aligned[-1] = heapBlock;
  return aligned;
}

void AlignedFree(void* p) {
  if (p == nullptr) return;
  std::free(static_cast<void**>(p)[-1]);
}
