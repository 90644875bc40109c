// The settings dialog as a new effect creates it, and as the user meets it.
#include <ostream>
#include <string>
#include <vector>

#include "panel/resource_ids.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

using DialogTest = EffectTest;

std::vector<std::string> Texts(const std::vector<int32_t>& values) {
  std::vector<std::string> texts;
  for (int32_t v : values)
    texts.push_back(std::to_string(v));
  return texts;
}

// Converts the values to the type in which item data is read back, so that whole lists can be
// compared.
std::vector<LResult> Data(const std::vector<int32_t>& values) {
  return std::vector<LResult>(values.begin(), values.end());
}

struct InitCase {
  int32_t blockLength;
  std::vector<int32_t> factors;  // the items of factorCombo, "1" when none divides
  bool factorWithdrawn;          // parameter 1 announced disabled while the effect was built
};

// GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const InitCase& c, std::ostream* out) {
  *out << "block length " << c.blockLength;
}

class DialogInitTest : public DialogTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(DialogInitTest, OffersTheFactorsOfTheBlockLengthAndTakesTheSmallest) {
  Load(PlayBufferHost(GetParam().blockLength));
  // The block length request is expected in both branches; the announcement that disables the
  // factor parameter follows it only when 1 is the sole item.
  if (GetParam().factorWithdrawn) {
    ExpectRequests({{kRequestBlockLength, 0},
                    {kRequestChangeParameter, kChangeEnabledState, kParamFactor, 0}});
  } else {
    ExpectRequests({{kRequestBlockLength, 0}});
  }
  EXPECT_EQ(Texts(GetParam().factors), ItemTexts(kFactorComboId));
  EXPECT_EQ(Data(GetParam().factors), ItemData(kFactorComboId));
  // The selection is an index into the list, and the factor in use must agree with the item there:
  // for block length 1000, index 0 and factor 2.
  EXPECT_EQ(0, ui::Selection(Item(kFactorComboId)));
  EXPECT_EQ(GetParam().factors[0], Factor());
  // The list is filled but still locked, as this test has made no NotifyState call to let the user
  // change settings.
  EXPECT_FALSE(ui::IsEnabled(Item(kFactorComboId)));
}

// The offered factors divide the block length but stop at a limit: 1000 ends at 200, although 250
// and 500 divide it too. 997 is prime and 1 has no larger divisor, so both fall back to the single
// item 1. Block length 0 is expected to offer EveryFactor() with nothing withdrawn.
INSTANTIATE_TEST_SUITE_P(
    BlockLengths, DialogInitTest,
    ::testing::Values(InitCase{1024, {2, 4, 8, 16, 32, 64, 128}, false},
                      InitCase{1000, {2, 4, 5, 8, 10, 20, 25, 40, 50, 100, 125, 200}, false},
                      InitCase{997, {1}, true}, InitCase{1, {1}, true},
                      InitCase{0, EveryFactor(), false}));

TEST_F(DialogTest, StartsHiddenWithEveryUserControlDisabled) {
  Load();
  ASSERT_NE(nullptr, Dialog());
  EXPECT_FALSE(ui::IsVisible(Dialog()));

  EXPECT_EQ((std::vector<std::string>{"Vector", "Play Buffer"}), ItemTexts(kPinTypeComboId));
  EXPECT_EQ((std::vector<LResult>{1, 2}), ItemData(kPinTypeComboId));
  // An index, not item data: index 1 is "Play Buffer", whose data is 2.
  EXPECT_EQ(1, ui::Selection(Item(kPinTypeComboId)));
  EXPECT_EQ((std::vector<std::string>{"Double 64bit"}), ItemTexts(kSampleFormatComboId));
  EXPECT_EQ((std::vector<LResult>{64}), ItemData(kSampleFormatComboId));
  EXPECT_EQ(0, ui::Selection(Item(kSampleFormatComboId)));
  EXPECT_EQ("16", ui::Text(Item(kTapsEditId)));
  EXPECT_EQ("16", ui::Text(Item(kLengthEditId)));
  EXPECT_EQ(7, ui::TextLimit(Item(kLengthEditId)));
  EXPECT_EQ(kBstUnchecked, ui::CheckState(Item(kConversionCheckId)));
  EXPECT_EQ("Output conversion to PlayBuffer", ui::Text(Item(kConversionCheckId)));

  for (int id : {kPinTypeComboId, kSampleFormatComboId, kLengthEditId, kApplyButtonId,
                 kFactorComboId, kTapsEditId, kTapsButtonId, kConversionCheckId}) {
    EXPECT_FALSE(ui::IsEnabled(Item(id))) << id;
  }
  for (int id : {kApplyButtonId, kTapsButtonId})
    EXPECT_FALSE(ui::IsVisible(Item(id))) << id;
}

TEST_F(DialogTest, EditsKeepTheirLimits) {
  Load();
  ShowDialog();
  effect->NotifyState(1, 1);  // the host lets the user change the settings
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), 0));  // "Vector" enables the length
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  };
  // Enter commits the text after clamping it, to 16..65536 for the taps and 2..999999 for the
  // length. The seven digits of 9999999 fit the length edit's text limit of 7, so it is the clamp
  // that lowers them. Keep 64 as the last taps case, because the check after the loop reads the
  // count it leaves.
  for (const Case& c : {Case{kTapsEditId, "70000", "65536"}, Case{kTapsEditId, "8", "16"},
                        Case{kTapsEditId, "64", "64"}, Case{kLengthEditId, "1", "2"},
                        Case{kLengthEditId, "9999999", "999999"}}) {
    ASSERT_TRUE(ui::TypeText(Item(c.id), c.typed)) << c.typed;
    ASSERT_TRUE(ui::PressEnter(Item(c.id)));
    EXPECT_EQ(c.shown, ui::Text(Item(c.id))) << c.typed;
  }
  EXPECT_EQ(64, Taps());
}

TEST_F(DialogTest, TypedTapCountIsCommittedAndReported) {
  Load();
  ShowDialog();
  effect->NotifyState(1, 1);
  // Drops the requests logged while loading and unlocking, so that only those caused by typing are
  // compared.
  effect->ClearLog();
  // 0 is raised to 16, the count the dialog starts with, and the commit is still reported: the
  // edit compares the typed text, not the resulting count.
  ASSERT_TRUE(ui::TypeText(Item(kTapsEditId), "0"));
  ASSERT_TRUE(ui::MoveFocusAway(Item(kTapsEditId)));
  EXPECT_EQ("16", ui::Text(Item(kTapsEditId)));
  EXPECT_EQ(16, Taps());
  ExpectRequests({{kRequestParameterChanged, kParamTaps}});

  ASSERT_TRUE(ui::TypeText(Item(kTapsEditId), "128"));
  ASSERT_TRUE(ui::PressEnter(Item(kTapsEditId)));
  EXPECT_EQ(128, Taps());
  EXPECT_EQ(2u, effect->RequestsWith(kRequestParameterChanged).size());
}

// By default a dialog turns Enter into an OK command, and both Escape and the close box into a
// cancel command. The dialog therefore has to tell a cancel that came from the close box from one
// that came from Escape.
TEST_F(DialogTest, EnterAndEscapeKeepTheDialogTheCloseBoxHidesIt) {
  Load();
  ShowDialog();
  ASSERT_TRUE(ui::IsVisible(Dialog()));
  ASSERT_TRUE(ui::PressDialogKey(Dialog(), kVkReturn));
  EXPECT_TRUE(ui::IsVisible(Dialog()));
  ASSERT_TRUE(ui::PressDialogKey(Dialog(), kVkEscape));
  EXPECT_TRUE(ui::IsVisible(Dialog()));
  ASSERT_TRUE(ui::ClickCloseBox(Dialog()));
  EXPECT_FALSE(ui::IsVisible(Dialog()));
  // The window lives on with the effect, and a later cancel alone does not end it again.
  ShowDialog();
  ASSERT_TRUE(ui::PressDialogKey(Dialog(), kVkEscape));
  EXPECT_TRUE(ui::IsVisible(Dialog()));
  EXPECT_EQ(Dialog(), static_cast<WindowHandle>(effect->GetWindowHandle()));
}

// Both effects are alive at once, and the first dialog's list is read after the second effect was
// built, so a factor list shared between them would show here. Block length 1000 gives twelve
// factors, while 997 gives only the item 1.
TEST_F(DialogTest, EachEffectOwnsItsDialog) {
  Load(PlayBufferHost(1000));
  host::EffectHost other(LinkedModule(), PlayBufferHost(997));
  const WindowHandle otherDialog = static_cast<WindowHandle>(other.GetWindowHandle());
  ASSERT_NE(nullptr, otherDialog);
  EXPECT_NE(Dialog(), otherDialog);
  EXPECT_EQ(12u, ui::Items(Item(kFactorComboId)).size());
  EXPECT_EQ(1u, ui::Items(ui::Control(otherDialog, kFactorComboId)).size());
}

}  // namespace
}  // namespace testing_support
