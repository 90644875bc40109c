/*
 * Checks the aligned allocator's contract: writable blocks on 64-byte boundaries, null for sizes
 * below one, and a free that accepts null.
 */
#include "dsp/aligned_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AlignedAlloc, GivesWritableBlocksOn64ByteBoundaries) {
  // Sizes on both sides of 8 and 64 catch rounding slips.
  for (int32_t size : {1, 7, 8, 63, 64, 65, 1000, 1 << 20}) {
    void* p = AlignedAlloc(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << size;
    std::memset(p, 0xA5, static_cast<size_t>(size));
    AlignedFree(p);
  }
}

TEST(AlignedAlloc, RefusesSizesBelowOne) {
  for (int32_t size : {0, -1, INT32_MIN})
    EXPECT_EQ(AlignedAlloc(size), nullptr) << size;
}

TEST(AlignedFree, IgnoresNull) {
  AlignedFree(nullptr);
}

}  // namespace
