#ifndef VANTRELL_DSP_DECIMATION_CHOICE_H_
#define VANTRELL_DSP_DECIMATION_CHOICE_H_

// Forcing the form and the vector width of the polyphase decimators built from now on, for
// tests and benchmarks that compare them. Every form at every width gives the same bits; only
// the speed differs. Left alone, each decimator chooses both by timing them (see
// CreatePolyphaseDecimator).
//
// The environment variable VANTRELL_DECIMATION, read once per process before the first choice,
// forces them from outside: a form, a width, or both separated by a comma, for example
// "shared,avx512", "running" or "avx2". Forms: history, shared, running, linear; widths: sse2,
// avx2, avx512. An unreadable value forces nothing; a width the processor lacks becomes the widest
// it has, as SelectFirDecimatorWidth does. SelectDecimationForm and SelectFirDecimatorWidth
// override it.

#include <cstdint>

#include "dsp/fir_decimator.h"

// How a polyphase decimator keeps its stream.
enum DecimationForm : int32_t {
  DecimationFormChosen = 0,       // not forced: the fastest of the others, by a timed trial
  DecimationFormHistory = 1,      // the samples in polyphase form, each output summed whole
  DecimationFormShared = 2,       // the same, each sample vector loaded once for several outputs
  DecimationFormRunningSums = 3,  // each output's sum carried as its samples arrive
  DecimationFormLinear = 4,       // the samples as they came, each output summed whole
};

// A form and a width as VANTRELL_DECIMATION names them; Chosen and Widest force nothing.
struct DecimationChoice {
  DecimationForm form;      // the form forced, or DecimationFormChosen
  FirDecimatorWidth width;  // the width forced, or FirDecimatorWidthWidest
};

// Reads `text` as VANTRELL_DECIMATION is read. Returns false, leaving `choice` as it was, for a
// null or unreadable text.
bool ParseDecimationChoice(const char* text, DecimationChoice* choice);

// What VANTRELL_DECIMATION forces, read on the first call.
DecimationChoice EnvironmentDecimationChoice();

// Forces `form` for the decimators built later (Chosen: choose again). Returns the form forced
// now; a value outside the enum leaves the forcing as it was. Call it while no other thread builds
// one.
DecimationForm SelectDecimationForm(DecimationForm form);

// The form forced now, or DecimationFormChosen.
DecimationForm DecimationFormForced();

// The names VANTRELL_DECIMATION reads: "history", "shared", "running", "linear" ("chosen" for
// any other value); "sse2", "avx2", "avx512" ("widest" for any other).
const char* DecimationFormName(DecimationForm form);
const char* DecimationWidthName(FirDecimatorWidth width);

#endif  // VANTRELL_DSP_DECIMATION_CHOICE_H_
