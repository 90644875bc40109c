#include <sanitizer/allocator_interface.h>

#include "tests/reliability/heap_in_use.h"

namespace reliability {

size_t HeapInUse() {
  return __sanitizer_get_current_allocated_bytes();
}

}  // namespace reliability
