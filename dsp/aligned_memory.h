#ifndef VANTRELL_DSP_ALIGNED_MEMORY_H_
#define VANTRELL_DSP_ALIGNED_MEMORY_H_

#include <cstdint>

// Every block the primitives take from the heap starts on this boundary (a cache line, and
// enough for any SIMD load).
constexpr int32_t AlignedMemoryAlignment = 64;

// `bytes` rounded up to a whole number of alignments: where the next array of a block starts.
constexpr int64_t RoundUpToAlignment(int64_t bytes) {
  return (bytes + AlignedMemoryAlignment - 1) / AlignedMemoryAlignment * AlignedMemoryAlignment;
}

// A block of `size` bytes starting on a multiple of AlignedMemoryAlignment, or null when size
// is not positive or the heap refuses. The heap's own pointer is kept in the word just before
// the returned address. Release with AlignedFree only.
void* AlignedAlloc(int32_t size);

// Releases a block from AlignedAlloc; null is accepted and ignored.
void AlignedFree(void* p);

#endif  // VANTRELL_DSP_ALIGNED_MEMORY_H_
