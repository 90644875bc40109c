/*
 * Sums glibc's counts of arena and mmapped bytes in use.
 */
#include <malloc.h>

#include "tests/reliability/heap_in_use.h"

namespace reliability {

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace reliability
