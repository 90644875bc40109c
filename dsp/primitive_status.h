#ifndef VANTRELL_DSP_PRIMITIVE_STATUS_H_
#define VANTRELL_DSP_PRIMITIVE_STATUS_H_

#include <cstdint>

// The result of every signal-processing primitive. Each primitive runs its argument checks in a
// fixed order, the first failing check decides the status, and a failing primitive writes
// nothing.
enum PrimitiveStatus : int32_t {
  StatusOk = 0,              // success
  StatusBadSize = -6,        // a length is not positive or below its minimum, or the design's
                             // cutoff lies outside (0, 0.5)
  StatusNullPointer = -8,    // a required pointer is null; the design also answers it when its
                             // scratch array cannot be allocated
  StatusNoMemory = -9,       // the filter state's block cannot be allocated
  StatusBadContext = -17,    // the record handed in does not carry FirStateTag
  StatusBadFirLength = -26,  // the tap count given to CreateFirState is not positive
  StatusBadPhase = -30,      // the subsampling phase lies outside 0..factor-1
  StatusBadFactor = -31,     // the subsampling factor is not positive
};

// The enumerator's name ("StatusOk", ...), or "StatusUnknown" for any other value. The text is
// static and must not be freed.
const char* PrimitiveStatusName(int32_t status);

#endif  // VANTRELL_DSP_PRIMITIVE_STATUS_H_
