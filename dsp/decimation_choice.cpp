/*
 * Turns words into a forced form and width, and keeps the form that is forced for the process. One
 * table serves both parsing and naming. A form selected in code is held in an atomic and wins over
 * the environment, which is consulted only while that atomic is still negative.
 */
#include "dsp/decimation_choice.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

struct Name {
  const char* text;
  DecimationForm form;      // Chosen where the name is a width's
  FirDecimatorWidth width;  // Widest where the name is a form's
};

constexpr Name kNames[] = {
    {"history", DecimationFormHistory, FirDecimatorWidthWidest},
    {"shared", DecimationFormShared, FirDecimatorWidthWidest},
    {"running", DecimationFormRunningSums, FirDecimatorWidthWidest},
    {"linear", DecimationFormLinear, FirDecimatorWidthWidest},
    {"sse2", DecimationFormChosen, FirDecimatorWidthSse2},
    {"avx2", DecimationFormChosen, FirDecimatorWidthAvx2},
    {"avx512", DecimationFormChosen, FirDecimatorWidthAvx512},
};

// -1 until the environment has been read or a form selected.
std::atomic<int32_t> forcedForm{-1};

// Compares lengths first because word is not terminated at length: in "shared,avx2" it runs on
// past the comma.
const Name* Find(const char* word, size_t length) {
  for (const Name& name : kNames) {
    if (std::strlen(name.text) == length && std::strncmp(name.text, word, length) == 0) {
      return &name;
    }
  }
  return nullptr;
}

}  // namespace

bool ParseDecimationChoice(const char* text, DecimationChoice* choice) {
  if (text == nullptr || choice == nullptr) return false;
  DecimationChoice read{DecimationFormChosen, FirDecimatorWidthWidest};
  bool named = false;
  for (const char* at = text;; ++at) {
    const char* end = std::strchr(at, ',');
    const size_t length = end == nullptr ? std::strlen(at) : static_cast<size_t>(end - at);
    const Name* name = Find(at, length);
    // Each of the two at most once.
    if (name == nullptr) return false;
    // A form's entry leaves the width at Widest and a width's leaves the form at Chosen, so this
    // tells the two apart. "avx2,shared" is accepted in either order, while "shared,linear" fails
    // at the second form.
    if (name->form != DecimationFormChosen) {
      if (read.form != DecimationFormChosen) return false;
      read.form = name->form;
    } else {
      if (read.width != FirDecimatorWidthWidest) return false;
      read.width = name->width;
    }
    named = true;
    if (end == nullptr) break;
    // The loop's increment then steps past the comma. After a trailing comma, as in "avx2,", the
    // next word is empty, matches no name and makes the whole text unreadable.
    at = end;
  }
  if (!named) return false;
  *choice = read;
  return true;
}

DecimationChoice EnvironmentDecimationChoice() {
  static const DecimationChoice choice = [] {
    DecimationChoice read{DecimationFormChosen, FirDecimatorWidthWidest};
    // The result can be ignored: an unset or unreadable variable leaves read at its defaults,
    // which force nothing.
    ParseDecimationChoice(std::getenv("VANTRELL_DECIMATION"), &read);
    return read;
  }();
  return choice;
}

DecimationForm SelectDecimationForm(DecimationForm form) {
  const bool known = form >= DecimationFormChosen && form <= DecimationFormLinear;
  // Chosen is stored as 0, not -1, so selecting it also overrides a form from the environment.
  if (known) forcedForm.store(form, std::memory_order_relaxed);
  return DecimationFormForced();
}

DecimationForm DecimationFormForced() {
  const int32_t forced = forcedForm.load(std::memory_order_relaxed);
  if (forced < 0) return EnvironmentDecimationChoice().form;
  return static_cast<DecimationForm>(forced);
}

const char* DecimationFormName(DecimationForm form) {
  for (const Name& name : kNames) {
    if (name.form == form && form != DecimationFormChosen) return name.text;
  }
  return "chosen";
}

const char* DecimationWidthName(FirDecimatorWidth width) {
  for (const Name& name : kNames) {
    if (name.width == width && width != FirDecimatorWidthWidest) return name.text;
  }
  return "widest";
}
