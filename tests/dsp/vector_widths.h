// The decimators' vector widths that this machine can run, narrowest first, and their forms,
// for tests that compare every form at every width with the literal path.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "dsp/decimation_choice.h"
#include "dsp/fir_decimator.h"

namespace testing_support {

inline std::vector<FirDecimatorWidth> AvailableWidths() {
  std::vector<FirDecimatorWidth> widths;
  for (FirDecimatorWidth width :
       {FirDecimatorWidthSse2, FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    if (FirDecimatorWidthAvailable(width)) widths.push_back(width);
  }
  return widths;
}

// Every form a polyphase decimator can be forced to.
inline std::vector<DecimationForm> ForcedForms() {
  return {DecimationFormHistory, DecimationFormShared, DecimationFormRunningSums,
          DecimationFormLinear};
}

// Form and width chosen freely again.
inline void ChooseFreely() {
  SelectFirDecimatorWidth(FirDecimatorWidthWidest);
  SelectDecimationForm(DecimationFormChosen);
}

// Tests that force a width or a form: both are chosen freely again after each.
class WidthForcingTest : public testing::Test {
 protected:
  void TearDown() override { ChooseFreely(); }
};

}  // namespace testing_support
