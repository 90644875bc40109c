#include "bench/port_limits.h"

namespace bench {

// As PortLimitLoopSse2, in zmm registers.
void PortLimitLoopAvx512(int64_t iterations) {
  asm volatile(
      "vxorpd %%zmm0, %%zmm0, %%zmm0\n"
      "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"
      "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"
      "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n vmovapd %%zmm0, %%zmm9\n"
      "1:\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm16\n vaddpd %%zmm16, %%zmm0, %%zmm0\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm17\n vaddpd %%zmm17, %%zmm1, %%zmm1\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm18\n vaddpd %%zmm18, %%zmm2, %%zmm2\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm19\n vaddpd %%zmm19, %%zmm3, %%zmm3\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm20\n vaddpd %%zmm20, %%zmm4, %%zmm4\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm21\n vaddpd %%zmm21, %%zmm5, %%zmm5\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm22\n vaddpd %%zmm22, %%zmm6, %%zmm6\n"
      "vmulpd %%zmm9, %%zmm8, %%zmm23\n vaddpd %%zmm23, %%zmm7, %%zmm7\n"
      "dec %0\n jnz 1b\n"
      "vzeroupper\n"
      : "+r"(iterations)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm16",
        "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "cc");
}

void LoadLimitLoopAvx512(int64_t iterations, const double* samples, bool aligned) {
  const double* from = aligned ? samples : samples + 1;
  asm volatile(
      "vxorpd %%zmm0, %%zmm0, %%zmm0\n"
      "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"
      "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"
      "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n"
      "1:\n"
      "vmulpd (%1), %%zmm8, %%zmm16\n vaddpd %%zmm16, %%zmm0, %%zmm0\n"
      "vmulpd (%1), %%zmm8, %%zmm17\n vaddpd %%zmm17, %%zmm1, %%zmm1\n"
      "vmulpd (%1), %%zmm8, %%zmm18\n vaddpd %%zmm18, %%zmm2, %%zmm2\n"
      "vmulpd (%1), %%zmm8, %%zmm19\n vaddpd %%zmm19, %%zmm3, %%zmm3\n"
      "vmulpd (%1), %%zmm8, %%zmm20\n vaddpd %%zmm20, %%zmm4, %%zmm4\n"
      "vmulpd (%1), %%zmm8, %%zmm21\n vaddpd %%zmm21, %%zmm5, %%zmm5\n"
      "vmulpd (%1), %%zmm8, %%zmm22\n vaddpd %%zmm22, %%zmm6, %%zmm6\n"
      "vmulpd (%1), %%zmm8, %%zmm23\n vaddpd %%zmm23, %%zmm7, %%zmm7\n"
      "dec %0\n jnz 1b\n"
      "vzeroupper\n"
      : "+r"(iterations)
      : "r"(from)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm16", "xmm17",
        "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "cc", "memory");
}

}  // namespace bench
