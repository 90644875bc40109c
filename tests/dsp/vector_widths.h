// The decimators' vector widths that this machine can run, narrowest first, for tests that
// compare every width with the literal path.
#pragma once

#include <gtest/gtest.h>

#include <vector>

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

// Tests that force a width: the widest is in use again after each.
class WidthForcingTest : public testing::Test {
 protected:
  void TearDown() override { SelectFirDecimatorWidth(FirDecimatorWidthWidest); }
};

}  // namespace testing_support
