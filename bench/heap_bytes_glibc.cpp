/*
 * Sums glibc's in-use arena bytes and its separately counted mmapped blocks.
 */
#include <malloc.h>

#include "bench/decimation_runs.h"

namespace bench {

int64_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace bench
