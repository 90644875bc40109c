/*
 * Checks which vector widths are reported available and how selecting one changes the width in
 * use. The expectations adapt to the machine, because only SSE2 and the widest setting are
 * required everywhere.
 */
#include "dsp/fir_decimator.h"

#include <gtest/gtest.h>

#include "tests/dsp/vector_widths.h"

namespace {

using testing_support::AvailableWidths;
using FirDecimatorTest = testing_support::WidthForcingTest;

TEST_F(FirDecimatorTest, SelectsAnAvailableWidthForTheWholeProcess) {
  EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthWidest));
  EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthSse2));
  // A wider width is only there with every narrower one.
  if (FirDecimatorWidthAvailable(FirDecimatorWidthAvx512)) {
    EXPECT_TRUE(FirDecimatorWidthAvailable(FirDecimatorWidthAvx2));
  }
  // Relies on AvailableWidths listing the widest last. Nothing has been selected in this test yet,
  // so that width must already be in use.
  const FirDecimatorWidth widest = AvailableWidths().back();
  EXPECT_EQ(FirDecimatorWidthInUse(), widest);
  for (FirDecimatorWidth width : AvailableWidths()) {
    EXPECT_EQ(SelectFirDecimatorWidth(width), width);
    EXPECT_EQ(FirDecimatorWidthInUse(), width);
  }
  // An unavailable or unknown width falls back to the widest there is.
  for (FirDecimatorWidth width : {FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    // On a machine with every width this branch does not run.
    if (!FirDecimatorWidthAvailable(width)) {
      EXPECT_EQ(SelectFirDecimatorWidth(width), widest);
    }
  }
  EXPECT_EQ(SelectFirDecimatorWidth(static_cast<FirDecimatorWidth>(3)), widest);
  EXPECT_EQ(SelectFirDecimatorWidth(FirDecimatorWidthWidest), widest);
  EXPECT_EQ(FirDecimatorWidthInUse(), widest);
}

}  // namespace
