#ifndef VANTRELL_DSP_CPU_FEATURES_H_
#define VANTRELL_DSP_CPU_FEATURES_H_

// Which vector instruction sets this processor has and its system saves across context
// switches: a wider set is usable only when both hold.

// What the processor offers and the system keeps.
struct VectorSupport {
  bool avx2;    // 256-bit AVX2: the processor reports AVX and AVX2, the system saves YMM state
  bool avx512;  // 512-bit AVX-512F: reported, and the system saves opmask and all ZMM state
};

// Reads CPUID and the system's saved-state mask (XGETBV) once per call; cheap enough to call
// once per process and keep.
VectorSupport DetectVectorSupport();

#endif  // VANTRELL_DSP_CPU_FEATURES_H_
