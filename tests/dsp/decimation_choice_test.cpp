/*
 * Covers the text that forces a decimation form and vector width, and the selection of a form for
 * the process. Parsing fills a DecimationChoice: a successful read sets both fields, a refused one
 * leaves both as they were. The printed names must parse back to their own values, so the two
 * directions cannot drift apart.
 */
#include "dsp/decimation_choice.h"

#include <gtest/gtest.h>

#include "tests/dsp/vector_widths.h"

namespace {

// How VANTRELL_DECIMATION is read: a form, a width, or both, each at most once.
TEST(DecimationChoice, ReadsAFormAWidthOrBoth) {
  const struct {
    const char* text;
    DecimationForm form;
    FirDecimatorWidth width;
  } cases[] = {
      {"history", DecimationFormHistory, FirDecimatorWidthWidest},
      {"shared,avx512", DecimationFormShared, FirDecimatorWidthAvx512},
      {"avx2,running", DecimationFormRunningSums, FirDecimatorWidthAvx2},
      {"linear,sse2", DecimationFormLinear, FirDecimatorWidthSse2},
      {"sse2", DecimationFormChosen, FirDecimatorWidthSse2},
  };
  for (const auto& c : cases) {
    // Starts from values unlike the defaults, so a text naming only one part must also reset the
    // other: "sse2" has to turn Shared into Chosen.
    DecimationChoice choice{DecimationFormShared, FirDecimatorWidthAvx2};
    ASSERT_TRUE(ParseDecimationChoice(c.text, &choice)) << c.text;
    EXPECT_EQ(choice.form, c.form) << c.text;
    EXPECT_EQ(choice.width, c.width) << c.text;
  }
}

TEST(DecimationChoice, NamesEachFormAndWidthAsItIsRead) {
  for (DecimationForm form : testing_support::ForcedForms()) {
    DecimationChoice choice{};
    ASSERT_TRUE(ParseDecimationChoice(DecimationFormName(form), &choice));
    EXPECT_EQ(choice.form, form);
  }
  for (FirDecimatorWidth width :
       {FirDecimatorWidthSse2, FirDecimatorWidthAvx2, FirDecimatorWidthAvx512}) {
    DecimationChoice choice{};
    ASSERT_TRUE(ParseDecimationChoice(DecimationWidthName(width), &choice));
    EXPECT_EQ(choice.width, width);
  }
  EXPECT_STREQ(DecimationFormName(DecimationFormChosen), "chosen");
  EXPECT_STREQ(DecimationWidthName(FirDecimatorWidthWidest), "widest");
}

TEST(DecimationChoice, AnUnreadableTextForcesNothing) {
  // Covers stray commas, wrong case, a partial name, two of one kind and a wrong separator.
  // "chosen" is printed for the default form but is not accepted as input.
  for (const char* text : {"", ",", "history,", "History", "avx", "history,shared", "sse2,avx2",
                           "history avx2", "chosen"}) {
    DecimationChoice choice{DecimationFormShared, FirDecimatorWidthAvx2};
    EXPECT_FALSE(ParseDecimationChoice(text, &choice)) << '"' << text << '"';
    EXPECT_EQ(choice.form, DecimationFormShared);
    EXPECT_EQ(choice.width, FirDecimatorWidthAvx2);
  }
  DecimationChoice choice{};
  EXPECT_FALSE(ParseDecimationChoice(nullptr, &choice));
}

using DecimationFormSelection = testing_support::WidthForcingTest;

TEST_F(DecimationFormSelection, ForcesAKnownFormAndKeepsItOtherwise) {
  EXPECT_EQ(SelectDecimationForm(DecimationFormRunningSums), DecimationFormRunningSums);
  // 7 is no known form, so the call changes nothing and returns the form already in force.
  EXPECT_EQ(SelectDecimationForm(static_cast<DecimationForm>(7)), DecimationFormRunningSums);
  EXPECT_EQ(DecimationFormForced(), DecimationFormRunningSums);
  EXPECT_EQ(SelectDecimationForm(DecimationFormChosen), DecimationFormChosen);
}

}  // namespace
