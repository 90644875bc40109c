// What this processor's vector pipes and adder allow for the decimators' arithmetic: loops of
// register operations only, measured beside the decimators in the same run.
#pragma once

#include <cstdint>

namespace bench {

// Tap-outputs one call of a PortLimitLoop computes per iteration: eight independent chains of
// one multiply and one separate add per step, a vector of lanes each.
constexpr int32_t kPortLimitChains = 8;

// `iterations` steps of the eight chains in 128-, 256- or 512-bit registers (SSE2, AVX2,
// AVX-512F). Each function is compiled for its instruction set: call it only where the
// processor and its system offer that set (FirDecimatorWidthAvailable).
void PortLimitLoopSse2(int64_t iterations);
void PortLimitLoopAvx2(int64_t iterations);
void PortLimitLoopAvx512(int64_t iterations);

// As PortLimitLoopAvx512, the samples loaded from memory: from one cache line each time
// (`aligned`), or each load straddling two lines, as a window sliding over samples mostly does.
// `samples` holds 16 doubles from a 64-byte boundary.
void LoadLimitLoopAvx512(int64_t iterations, const double* samples, bool aligned);

// As PortLimitLoopAvx512, each product's sample shifted out of two registers first (valignq):
// what the shifts take of the multiply and add pipes.
void ShiftLimitLoopAvx512(int64_t iterations);

// The eight groups of one history tap with windows sliding over lines loaded aligned: the
// first and last window loaded straddling, the six between shifted out of aligned lines (the
// mix that balances the load slots against the pipes best). `samples` holds 72 doubles from a
// 64-byte boundary.
void ShiftedWindowLoopAvx512(int64_t iterations, const double* samples);

// `iterations` additions, each waiting for the one before: the adder's latency.
void DependentAdds(int64_t iterations);

// `iterations` integer additions, each waiting for the one before. An integer addition takes
// one cycle on every x86 processor, so their rate is the clock the core runs at.
void DependentIntegerAdds(int64_t iterations);

// The processor's name as it reports itself (CPUID brand string), or "unknown".
const char* ProcessorName();

}  // namespace bench
