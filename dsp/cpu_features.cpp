#include "dsp/cpu_features.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>

namespace {

// CPUID leaf 1, ECX.
constexpr uint32_t kOsXsave = 1u << 27;  // the system enabled XGETBV and saves state with XSAVE
constexpr uint32_t kAvx = 1u << 28;
// CPUID leaf 7 subleaf 0, EBX.
constexpr uint32_t kAvx2 = 1u << 5;
constexpr uint32_t kAvx512F = 1u << 16;
// XCR0: the register state the system saves and restores.
constexpr uint64_t kSseAndYmmState = 0x6;      // XMM and the upper halves of YMM
constexpr uint64_t kAvx512State = 0x6 | 0xE0;  // those, the opmasks and all of ZMM

// XGETBV is only executed once the processor reports OSXSAVE, so this one function is built
// for it.
__attribute__((target("xsave"))) uint64_t SavedStateMask() {
  return _xgetbv(0);
}

}  // namespace

VectorSupport DetectVectorSupport() {
  VectorSupport support{false, false};
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return support;
  if ((ecx & (kOsXsave | kAvx)) != (kOsXsave | kAvx)) return support;
  const uint64_t saved = SavedStateMask();
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return support;
  support.avx2 = (saved & kSseAndYmmState) == kSseAndYmmState && (ebx & kAvx2) != 0;
  support.avx512 = support.avx2 && (saved & kAvx512State) == kAvx512State && (ebx & kAvx512F) != 0;
  return support;
}
