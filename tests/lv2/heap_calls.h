// Counts the heap calls (allocations and releases) that one thread makes while it counts, by
// interposing the C library's allocator (or, under AddressSanitizer, through its hooks). The
// plug-in's allocations reach the same allocator, so a run() that allocates shows here.
#pragma once

#include <cstdint>

namespace lv2test {

// Counting by the calling thread; one thread counts at a time.
void StartCountingHeapCalls();
// The calls since StartCountingHeapCalls; counting stops.
int64_t StopCountingHeapCalls();

// Called by the allocator's side (heap_calls_glibc.cpp or heap_calls_sanitizer.cpp) on every
// allocation and release; counts while counting is on. Allocates nothing.
void NoteHeapCall();

}  // namespace lv2test
