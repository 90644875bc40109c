#include <cstddef>

#include "tests/reliability/heap_in_use.h"

// From the sanitizer runtime's allocator interface; GCC ships the runtime without its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();

namespace reliability {

size_t HeapInUse() {
  return __sanitizer_get_current_allocated_bytes();
}

}  // namespace reliability
