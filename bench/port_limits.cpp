// The SSE2 loops and the processor's name; the wider loops live in files built for their sets.
// The loops are written in assembly so that no compiler can merge, reorder or drop them.
#include <cpuid.h>

#include <cstring>

#include "bench/port_limits.h"

namespace bench {

void PortLimitLoopSse2(int64_t iterations) {
  // Sums in xmm0..xmm7, each step adding the product of two registers that never change, so
  // that the sums wait only for their own additions.
  asm volatile(
      "xorpd %%xmm0, %%xmm0\n"
      "movapd %%xmm0, %%xmm1\n movapd %%xmm0, %%xmm2\n movapd %%xmm0, %%xmm3\n"
      "movapd %%xmm0, %%xmm4\n movapd %%xmm0, %%xmm5\n movapd %%xmm0, %%xmm6\n"
      "movapd %%xmm0, %%xmm7\n movapd %%xmm0, %%xmm8\n movapd %%xmm0, %%xmm9\n"
      "1:\n"
      "movapd %%xmm9, %%xmm10\n mulpd %%xmm8, %%xmm10\n addpd %%xmm10, %%xmm0\n"
      "movapd %%xmm9, %%xmm11\n mulpd %%xmm8, %%xmm11\n addpd %%xmm11, %%xmm1\n"
      "movapd %%xmm9, %%xmm12\n mulpd %%xmm8, %%xmm12\n addpd %%xmm12, %%xmm2\n"
      "movapd %%xmm9, %%xmm13\n mulpd %%xmm8, %%xmm13\n addpd %%xmm13, %%xmm3\n"
      "movapd %%xmm9, %%xmm14\n mulpd %%xmm8, %%xmm14\n addpd %%xmm14, %%xmm4\n"
      "movapd %%xmm9, %%xmm15\n mulpd %%xmm8, %%xmm15\n addpd %%xmm15, %%xmm5\n"
      "movapd %%xmm9, %%xmm10\n mulpd %%xmm8, %%xmm10\n addpd %%xmm10, %%xmm6\n"
      "movapd %%xmm9, %%xmm11\n mulpd %%xmm8, %%xmm11\n addpd %%xmm11, %%xmm7\n"
      "dec %0\n jnz 1b\n"
      : "+r"(iterations)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
        "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "cc");
}

void DependentAdds(int64_t iterations) {
  asm volatile(
      "xorpd %%xmm0, %%xmm0\n xorpd %%xmm1, %%xmm1\n"
      "1:\n"
      "addsd %%xmm1, %%xmm0\n addsd %%xmm1, %%xmm0\n addsd %%xmm1, %%xmm0\n addsd %%xmm1, %%xmm0\n"
      "dec %0\n jnz 1b\n"
      : "+r"(iterations)
      :
      : "xmm0", "xmm1", "cc");
}

void DependentIntegerAdds(int64_t iterations) {
  int64_t sum = 0;
  const int64_t step = 1;
  asm volatile(
      "1:\n"
      "add %2, %1\n add %2, %1\n add %2, %1\n add %2, %1\n"
      "dec %0\n jnz 1b\n"
      : "+r"(iterations), "+r"(sum)
      : "r"(step)
      : "cc");
}

const char* ProcessorName() {
  static char name[49] = "unknown";
  unsigned words[12];
  if (__get_cpuid(0x80000000u, &words[0], &words[1], &words[2], &words[3]) == 0 ||
      words[0] < 0x80000004u) {
    return name;
  }
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002u + leaf, &words[4 * leaf], &words[4 * leaf + 1], &words[4 * leaf + 2],
                &words[4 * leaf + 3]);
    std::memcpy(name + 16 * leaf, &words[4 * leaf], 16);
  }
  name[48] = '\0';
  // The brand string is padded with spaces on some processors.
  const char* start = name;
  while (*start == ' ')
    ++start;
  return start;
}

}  // namespace bench
