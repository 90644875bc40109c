// Counts the heap calls (allocations and releases) of the whole process while counting is on,
// by interposing the C library's allocator (or, under AddressSanitizer, through its hooks).
// The plug-in's allocations reach the same allocator, so a run() that allocates shows here.
#pragma once

#include <cstdint>

namespace lv2test {

void StartCountingHeapCalls();
// The calls since StartCountingHeapCalls; counting stops.
int64_t StopCountingHeapCalls();

}  // namespace lv2test
