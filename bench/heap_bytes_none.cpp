#include "bench/decimation_runs.h"

namespace bench {

// MinGW's C library keeps no such count.
int64_t HeapBytesInUse() {
  return 0;
}

}  // namespace bench
