#ifndef VANTRELL_DSP_LOWPASS_DESIGN_H_
#define VANTRELL_DSP_LOWPASS_DESIGN_H_

#include <cstdint>

#include "dsp/primitive_status.h"

// The window that shapes the ideal lowpass response. Any other code leaves the response
// unwindowed (rectangular) and is not an error.
enum FirWindow : int32_t {
  WindowBartlett = 0,  // triangle, 2k/(N-1); the end taps are stored as exact zeros
  WindowBlackman = 1,  // three-term, with the alpha that puts its zeros at the ends
  WindowHamming = 2,   // 0.54 - 0.46 cos(2 pi k/(N-1)); what the effect uses
  WindowHann = 3,      // 0.5 - 0.5 cos(2 pi k/(N-1)); the end taps become zero
};

// Fills taps[0..tapCount-1] with a linear-phase lowpass FIR: a sinc centred in the array,
// shaped by `window`, and scaled to unit gain at zero frequency when `normalize` is non-zero.
// The result is exactly symmetric, taps[k] == taps[tapCount-1-k].
//   cutoff:    normalised cutoff frequency, 0 < cutoff < 0.5 (0.5 is half the sampling rate)
//   taps:      caller's array [size: tapCount], written only on success
//   tapCount:  N >= 5, odd or even
//   window:    a FirWindow code
//   normalize: non-zero asks for unit gain at zero frequency
// Returns StatusOk, StatusNullPointer (taps null, or the scratch array refused) or
// StatusBadSize (N < 5, N too large for its scratch array, cutoff outside (0, 0.5)). Keeps no
// state; reentrant.
int32_t DesignLowpassFir(double cutoff, double* taps, int32_t tapCount, int32_t window,
                         int32_t normalize);

#endif  // VANTRELL_DSP_LOWPASS_DESIGN_H_
