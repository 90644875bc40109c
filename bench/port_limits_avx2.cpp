/*
 * Runs a counted loop of eight independent multiply-then-add chains on 256-bit registers, which
 * does 8 times 4 lanes, or 32 tap-outputs, per iteration.
 */
#include "bench/port_limits.h"

namespace bench {

// As PortLimitLoopSse2, in ymm registers.
void PortLimitLoopAvx2(int64_t iterations) {
  // The count is tested after the decrement, so iterations must be at least 1. Products six and
  // seven reuse ymm10 and ymm11, whose earlier values are already added. The closing vzeroupper
  // clears the upper halves so that later SSE code pays no transition penalty.
  asm volatile(
      "vxorpd %%ymm0, %%ymm0, %%ymm0\n"
      "vmovapd %%ymm0, %%ymm1\n vmovapd %%ymm0, %%ymm2\n vmovapd %%ymm0, %%ymm3\n"
      "vmovapd %%ymm0, %%ymm4\n vmovapd %%ymm0, %%ymm5\n vmovapd %%ymm0, %%ymm6\n"
      "vmovapd %%ymm0, %%ymm7\n vmovapd %%ymm0, %%ymm8\n vmovapd %%ymm0, %%ymm9\n"
      "1:\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm10\n vaddpd %%ymm10, %%ymm0, %%ymm0\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm11\n vaddpd %%ymm11, %%ymm1, %%ymm1\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm12\n vaddpd %%ymm12, %%ymm2, %%ymm2\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm13\n vaddpd %%ymm13, %%ymm3, %%ymm3\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm14\n vaddpd %%ymm14, %%ymm4, %%ymm4\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm15\n vaddpd %%ymm15, %%ymm5, %%ymm5\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm10\n vaddpd %%ymm10, %%ymm6, %%ymm6\n"
      "vmulpd %%ymm9, %%ymm8, %%ymm11\n vaddpd %%ymm11, %%ymm7, %%ymm7\n"
      "dec %0\n jnz 1b\n"
      "vzeroupper\n"
      : "+r"(iterations)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
        "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "cc");
}

}  // namespace bench
