/*
 * Times nothing itself: each function spins a fixed mix of 512-bit instructions for a given number
 * of iterations, and the caller measures it. All four keep eight running sums in zmm0 to zmm7 and
 * add one separate product to each per iteration, 64 tap-outputs in all. They differ in where a
 * product's sample comes from: a register, a memory operand, a two-register shift, or a mix of
 * loads and shifts. Comparing their rates therefore shows what the loads and shifts cost.
 */
#include "bench/port_limits.h"

namespace bench {

// As PortLimitLoopSse2, in zmm registers.
void PortLimitLoopAvx512(int64_t iterations) {
  // The factors zmm8 and zmm9 stay zero, so every sum stays zero and only the instruction flow
  // matters. Products go to zmm16 and up, one register for each chain. The asm has no result that
  // is used, so volatile is what keeps it from being dropped. As the loop decrements before it
  // tests, iterations must be at least 1; 0 would wrap to -1 and keep running.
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

// Each multiply takes its sample vector straight from memory, so an iteration makes eight loads,
// all from the same address. The data stays in the nearest cache and the load slots, not the
// memory, set the pace.
void LoadLimitLoopAvx512(int64_t iterations, const double* samples, bool aligned) {
  // One double past the 64-byte boundary, a 64-byte load covers bytes 8 to 71 and so touches two
  // lines. This is why samples must hold 16 doubles although one vector is 8.
  const double* from = aligned ? samples : samples + 1;
  // The memory operand of vmulpd needs no alignment, so the same loop serves both cases. The asm
  // is given only the pointer, so the "memory" clobber tells the compiler that the samples must
  // really be stored before the loop reads them.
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

// As PortLimitLoopAvx512, each product's sample first shifted out of two registers (valignq),
// as a window built from aligned loads needs.
void ShiftLimitLoopAvx512(int64_t iterations) {
  // A shift by 3 takes lanes 3 to 7 of zmm8 followed by lanes 0 to 2 of zmm10. Each chain repeats
  // the same shift into its own register, zmm24 to zmm31, so an iteration holds eight shifts,
  // eight multiplies and eight adds, and no shift waits for another.
  asm volatile(
      "vxorpd %%zmm0, %%zmm0, %%zmm0\n"
      "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"
      "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"
      "vmovapd %%zmm0, %%zmm7\n vmovapd %%zmm0, %%zmm8\n vmovapd %%zmm0, %%zmm9\n"
      "vmovapd %%zmm0, %%zmm10\n"
      "1:\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm24\n vmulpd %%zmm9, %%zmm24, %%zmm16\n"
      "vaddpd %%zmm16, %%zmm0, %%zmm0\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm25\n vmulpd %%zmm9, %%zmm25, %%zmm17\n"
      "vaddpd %%zmm17, %%zmm1, %%zmm1\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm26\n vmulpd %%zmm9, %%zmm26, %%zmm18\n"
      "vaddpd %%zmm18, %%zmm2, %%zmm2\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm27\n vmulpd %%zmm9, %%zmm27, %%zmm19\n"
      "vaddpd %%zmm19, %%zmm3, %%zmm3\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm28\n vmulpd %%zmm9, %%zmm28, %%zmm20\n"
      "vaddpd %%zmm20, %%zmm4, %%zmm4\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm29\n vmulpd %%zmm9, %%zmm29, %%zmm21\n"
      "vaddpd %%zmm21, %%zmm5, %%zmm5\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm30\n vmulpd %%zmm9, %%zmm30, %%zmm22\n"
      "vaddpd %%zmm22, %%zmm6, %%zmm6\n"
      "valignq $3, %%zmm8, %%zmm10, %%zmm31\n vmulpd %%zmm9, %%zmm31, %%zmm23\n"
      "vaddpd %%zmm23, %%zmm7, %%zmm7\n"
      "dec %0\n jnz 1b\n"
      "vzeroupper\n"
      : "+r"(iterations)
      :
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
        "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24", "xmm25",
        "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31", "cc");
}

// One tap of a history pass of eight groups, its windows one sample past a line start: the
// tap broadcast from memory, the first and last window loaded as they are (straddling), the
// six between them shifted out of the seven aligned lines they span.
void ShiftedWindowLoopAvx512(int64_t iterations, const double* samples) {
  // Window k starts at sample 8k + 1. Window 0 is loaded from byte 8 and window 7 from byte 456,
  // which is sample 57. Window 1 is samples 9 to 16: shifting the lines at bytes 64 and 128 by one
  // lane drops sample 8 and brings in sample 16. An iteration thus makes ten loads (one broadcast,
  // two straddling, seven aligned) and six shifts. The vmovapd loads fault unless samples lies on
  // a 64-byte boundary.
  asm volatile(
      "vxorpd %%zmm0, %%zmm0, %%zmm0\n"
      "vmovapd %%zmm0, %%zmm1\n vmovapd %%zmm0, %%zmm2\n vmovapd %%zmm0, %%zmm3\n"
      "vmovapd %%zmm0, %%zmm4\n vmovapd %%zmm0, %%zmm5\n vmovapd %%zmm0, %%zmm6\n"
      "vmovapd %%zmm0, %%zmm7\n"
      "1:\n"
      "vbroadcastsd (%1), %%zmm9\n"
      "vmovupd 8(%1), %%zmm16\n vmovupd 456(%1), %%zmm23\n"
      "vmovapd 64(%1), %%zmm25\n vmovapd 128(%1), %%zmm26\n vmovapd 192(%1), %%zmm27\n"
      "vmovapd 256(%1), %%zmm28\n vmovapd 320(%1), %%zmm29\n vmovapd 384(%1), %%zmm30\n"
      "vmovapd 448(%1), %%zmm31\n"
      "valignq $1, %%zmm25, %%zmm26, %%zmm17\n valignq $1, %%zmm26, %%zmm27, %%zmm18\n"
      "valignq $1, %%zmm27, %%zmm28, %%zmm19\n valignq $1, %%zmm28, %%zmm29, %%zmm20\n"
      "valignq $1, %%zmm29, %%zmm30, %%zmm21\n valignq $1, %%zmm30, %%zmm31, %%zmm22\n"
      "vmulpd %%zmm9, %%zmm16, %%zmm16\n vmulpd %%zmm9, %%zmm17, %%zmm17\n"
      "vmulpd %%zmm9, %%zmm18, %%zmm18\n vmulpd %%zmm9, %%zmm19, %%zmm19\n"
      "vmulpd %%zmm9, %%zmm20, %%zmm20\n vmulpd %%zmm9, %%zmm21, %%zmm21\n"
      "vmulpd %%zmm9, %%zmm22, %%zmm22\n vmulpd %%zmm9, %%zmm23, %%zmm23\n"
      "vaddpd %%zmm16, %%zmm0, %%zmm0\n vaddpd %%zmm17, %%zmm1, %%zmm1\n"
      "vaddpd %%zmm18, %%zmm2, %%zmm2\n vaddpd %%zmm19, %%zmm3, %%zmm3\n"
      "vaddpd %%zmm20, %%zmm4, %%zmm4\n vaddpd %%zmm21, %%zmm5, %%zmm5\n"
      "vaddpd %%zmm22, %%zmm6, %%zmm6\n vaddpd %%zmm23, %%zmm7, %%zmm7\n"
      "dec %0\n jnz 1b\n"
      "vzeroupper\n"
      : "+r"(iterations)
      : "r"(samples)
      : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm9", "xmm16", "xmm17",
        "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm25", "xmm26", "xmm27", "xmm28",
        "xmm29", "xmm30", "xmm31", "cc", "memory");
}

}  // namespace bench
