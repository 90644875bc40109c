// How much of the heap live allocations hold, to see whether a long run gives memory back.
#pragma once

#include <cstddef>

namespace reliability {

// Bytes held by live heap allocations. Under AddressSanitizer the sanitizer's allocator counts
// them (its quarantine keeps freed blocks out of the process's reach for a while); otherwise
// the C library's allocator does. The build picks the implementation.
size_t HeapInUse();

}  // namespace reliability
