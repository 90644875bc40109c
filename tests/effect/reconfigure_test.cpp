// Reconfiguration as the user starts it from the dialog: the pin formats, factor lists and
// output conversion the host is told about, in the order it is told.
#include <cstdint>
#include <string>
#include <vector>

#include "panel/resource_ids.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

// Drives an effect inside a simulated host, through its dialog controls and through host parameter
// calls, then checks the logged requests, the pin formats and the dialog. A test loads the effect,
// makes a change and compares what follows; the log is cleared first wherever setup requests would
// get in the way. Pin type and length decide which factors are listed, the factor sets the output
// length, and that length measured against the host's block length decides whether conversion is
// offered. The two constants are positions in the pin type list.
constexpr int kVectorItem = 0;
constexpr int kPlayBufferItem = 1;

class ReconfigureTest : public EffectTest {
 protected:
  // A new effect whose settings the host has switched on, with a clean log.
  void LoadEnabled(host::HostSettings settings) {
    Load(settings);
    ShowDialog();
    effect->NotifyState(1, 1);
    // NotifyState reconfigures and so makes requests of its own. Clearing the log before it would
    // leave those requests in the exact lists the tests compare.
    effect->ClearLog();
  }
  // Finds an entry by its stored value, because its position depends on the current length: factor
  // 4 sits at position 1 for 1024, while a length of 999 has no such entry and gives -1.
  int Index(int id, LResult data) {
    const std::vector<LResult> items = ItemData(id);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == data) return static_cast<int>(i);
    }
    return -1;
  }
  // A failed ASSERT_TRUE returns from this helper alone and the calling test runs on, so the
  // message carries the factor that could not be chosen.
  void ChooseFactor(int32_t factor) {
    ASSERT_TRUE(ui::ChooseItem(Item(kFactorComboId), Index(kFactorComboId, factor))) << factor;
  }
  // Typing changes the text and Enter commits it; a test that wants an uncommitted length calls
  // TypeText by itself.
  void TypeLength(const std::string& text) {
    ASSERT_TRUE(ui::TypeText(Item(kLengthEditId), text));
    ASSERT_TRUE(ui::PressEnter(Item(kLengthEditId)));
  }
  // The parentheses of this call keep the commas of a braced list together. A bare
  // std::vector<LResult>{2, 4} would be split into several arguments by EXPECT_EQ.
  std::vector<LResult> Factors(std::initializer_list<LResult> values) { return values; }
};

// 4 divides 1024, so the factor stays and the output is 1024 / 4 = 256 samples. The list ends at
// 128 because factors run from 2 to 200, which leaves out the divisors 256 and 512.
TEST_F(ReconfigureTest, PlayBufferKeepsADividingFactor) {
  LoadEnabled(PlayBufferHost(1024));
  ChooseFactor(4);
  ExpectRequests(ReconfigurationRequests(kPinPlayBuffer, 1024, 256));
  EXPECT_EQ(Factors({2, 4, 8, 16, 32, 64, 128}), ItemData(kFactorComboId));
  EXPECT_EQ(1, ui::Selection(Item(kFactorComboId)));
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(kPinPlayBuffer, effect->InputFormat().formatFlags);
  EXPECT_EQ(256, effect->OutputFormat().length);
  // An output of 256 samples does not match the block of 1024, so conversion is not offered and
  // its box is cleared.
  EXPECT_FALSE(ui::IsEnabled(Item(kConversionCheckId)));
  EXPECT_EQ(kBstUnchecked, ui::CheckState(Item(kConversionCheckId)));
  EXPECT_FALSE(ui::IsEnabled(Item(kSampleFormatComboId)));
  EXPECT_FALSE(ui::IsEnabled(Item(kLengthEditId)));
  // The host's list points at the effect's factors, largest first.
  const host::ValueListCopy& values = *effect->Parameter(1)->values;
  // Fatal on purpose: the lines below index entries 0 and 6, which exist only if the count is
  // right.
  ASSERT_EQ(7, values.entryCount);
  EXPECT_EQ("128", values.entries[0].text);
  EXPECT_EQ(2, values.entries[6].value);
}

TEST_F(ReconfigureTest, PlayBufferReplacesAFactorThatNoLongerDivides) {
  LoadEnabled(PlayBufferHost(1024));
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kVectorItem));
  TypeLength("999");  // 3, 9, 27, 37, 111: the factor becomes 3
  EXPECT_EQ(3, Factor());
  effect->ClearLog();
  // 3 does not divide the block of 1024, so the first entry of the new list, 2, takes its place
  // and the output becomes 1024 / 2 = 512.
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kPlayBufferItem));
  EXPECT_EQ(0, ui::Selection(Item(kFactorComboId)));
  EXPECT_EQ(2, Factor());
  EXPECT_EQ(512, effect->OutputFormat().length);
}

// The length edit reports its text as it changes, so what the user typed without committing
// it is the length a host's change reconfigures with.
TEST_F(ReconfigureTest, ALengthTypedButNotCommittedIsTheOneAHostChangeUses) {
  LoadEnabled(PlayBufferHost(1024));
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kVectorItem));
  // No Enter follows, so the length is typed but never committed.
  ASSERT_TRUE(ui::TypeText(Item(kLengthEditId), "3000"));
  int32_t factor = 4;
  // The host's change makes the effect reconfigure with the 3000 in the edit: 4 divides it, and
  // 3000 / 4 = 750.
  effect->SetParameter(kParamFactor, &factor);
  EXPECT_EQ(3000, effect->InputFormat().length);
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(750, effect->OutputFormat().length);
  EXPECT_EQ("3000", ui::Text(Item(kLengthEditId)));
}

TEST_F(ReconfigureTest, VectorOfOneSampleBecomesTwo) {
  LoadEnabled(PlayBufferHost(1024));
  // One sample cannot be divided by the smallest factor, 2, so the length is raised to 2. That
  // leaves 2 as the sole factor and an output of 2 / 2 = 1 sample, announced as a single double
  // instead of a vector.
  PinFormat vector = MakePinFormat(kPinDoubleVector, 1);
  effect->SetParameter(kParamPinType,
                       &vector);  // writes "1" into the length, which Reconfigure reads
  EXPECT_EQ("2", ui::Text(Item(kLengthEditId)));
  EXPECT_EQ(Factors({2}), ItemData(kFactorComboId));
  EXPECT_EQ(2, Factor());
  EXPECT_EQ(kPinSingleDouble, effect->OutputFormat().formatFlags);
  EXPECT_EQ(1, effect->OutputFormat().length);
  EXPECT_EQ(2, effect->InputFormat().length);
}

TEST_F(ReconfigureTest, VectorAsLongAsTwoBlocksOffersConversionOnce) {
  LoadEnabled(PlayBufferHost(1024));
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kVectorItem));
  effect->ClearLog();
  // With factor 2 the output is 2048 / 2 = 1024 samples, exactly one host block, which is what
  // makes conversion available and adds the extra enabled-state request.
  TypeLength("2048");
  ExpectRequests(ReconfigurationRequests(
      kPinDoubleVector, 2048, 1024,
      {{kRequestChangeParameter, kChangeEnabledState, kParamOutputConversion, 1}}));
  EXPECT_TRUE(ui::IsEnabled(Item(kConversionCheckId)));
  EXPECT_TRUE(ui::IsEnabled(Item(kSampleFormatComboId)));
  EXPECT_TRUE(ui::IsEnabled(Item(kLengthEditId)));

  effect->ClearLog();
  ASSERT_TRUE(ui::ChooseItem(Item(kSampleFormatComboId), 0));
  // Index 2 marks a change of enabled state. Conversion is already on offer, so reconfiguring
  // again must not announce it a second time.
  for (const host::LoggedRequest& r : effect->RequestsWith(kRequestChangeParameter))
    EXPECT_NE(2, r.index);
}

TEST_F(ReconfigureTest, AHostCountingBillionsOfInputPinsHasTheFirst1024Announced) {
  host::HostSettings settings = PlayBufferHost(1024);
  // The pin count comes from the host, so the loop over the pins needs a bound of its own; without
  // one this test would run through two billion announcements.
  settings.inputPinCount = INT32_MAX;
  Load(settings);
  effect->ClearLog();
  PinFormat same = MakePinFormat(kPinPlayBuffer, 1024);
  effect->SetParameter(kParamPinType, &same);
  const std::vector<host::LoggedRequest> announced = effect->RequestsWith(kRequestSetInputFormat);
  ASSERT_EQ(1024u, announced.size());
  EXPECT_EQ(1023, announced.back().index);
  // The count is asked for once more than there are pins announced, 1025 against 1024.
  EXPECT_EQ(1025u, effect->RequestsWith(kRequestInputPinCount).size());
  EXPECT_EQ(2u, effect->RequestsWith(kRequestEndReconfiguration).size());
  EXPECT_EQ(512, effect->OutputFormat().length);
}

TEST_F(ReconfigureTest, NoDivisorPassesThroughAndOffersConversion) {
  // 997 is prime, so no factor from 2 to 200 divides it.
  Load(PlayBufferHost(997));  // parameter 1 withdrawn while the effect was built
  effect->ClearLog();
  PinFormat same = MakePinFormat(kPinPlayBuffer, 997);
  effect->SetParameter(kParamPinType, &same);  // changes no control, then reconfigures
  // The list is enabled and announced before it turns out to hold no factor.
  std::vector<int32_t> states;
  for (const host::LoggedRequest& r : effect->RequestsWith(kRequestChangeParameter)) {
    if (r.index == 2 && r.parameter->parameterId == 1) states.push_back(r.parameter->enabled);
  }
  EXPECT_EQ((std::vector<int32_t>{1, 0}), states);
  // The dialog shows the single entry 1 while the list given to the host is empty. The output
  // keeps all 997 samples, which equals the block length, so conversion is offered.
  EXPECT_EQ(Factors({1}), ItemData(kFactorComboId));
  EXPECT_FALSE(ui::IsEnabled(Item(kFactorComboId)));
  EXPECT_EQ(1, Factor());
  EXPECT_EQ(997, effect->OutputFormat().length);
  EXPECT_TRUE(ui::IsEnabled(Item(kConversionCheckId)));
  EXPECT_EQ(0, effect->Parameter(1)->values->entryCount);
}

TEST_F(ReconfigureTest, ConversionSwitchesTheOutputBothWays) {
  LoadEnabled(PlayBufferHost(1024));
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kVectorItem));
  TypeLength("2048");
  effect->ClearLog();
  ASSERT_TRUE(ui::Click(Item(kConversionCheckId)));
  // A click on the box changes the output format alone: the block length and current output are
  // read, the new format is set and the parameter reported, with no reconfiguration around it. The
  // length stays 1024 both ways.
  ExpectRequests({{kRequestBlockLength, 0},
                  {kRequestGetOutputFormat, 0},
                  {kRequestSetOutputFormat, 0, kPinPlayBuffer, 1024},
                  {kRequestParameterChanged, kParamOutputConversion}});
  EXPECT_EQ(1, Conversion());
  effect->ClearLog();
  ASSERT_TRUE(ui::Click(Item(kConversionCheckId)));
  ExpectRequests({{kRequestBlockLength, 0},
                  {kRequestGetOutputFormat, 0},
                  {kRequestSetOutputFormat, 0, kPinDoubleVector, 1024},
                  {kRequestParameterChanged, kParamOutputConversion}});
  EXPECT_EQ(0, Conversion());

  // Reconfigure announces a vector again even while the box stays checked.
  ASSERT_TRUE(ui::Click(Item(kConversionCheckId)));
  // The third click left the box checked and the output a play buffer; clearing here makes the
  // first output format in the log the one Reconfigure sends.
  effect->ClearLog();
  effect->NotifyState(1, 1);
  EXPECT_EQ(kPinDoubleVector,
            effect->RequestsWith(kRequestSetOutputFormat).at(0).format->formatFlags);
  EXPECT_EQ(kBstChecked, ui::CheckState(Item(kConversionCheckId)));
}

TEST_F(ReconfigureTest, ConversionLeavesAnOutputOfAnotherLengthAlone) {
  LoadEnabled(PlayBufferHost(1024));
  ASSERT_TRUE(ui::ChooseItem(Item(kPinTypeComboId), kVectorItem));
  TypeLength("2048");
  // Set behind the effect's back: 512 samples do not match the block of 1024, so the click reports
  // the parameter but sends no output format.
  effect->SetOutputFormat(0, MakePinFormat(kPinDoubleVector, 512));
  effect->ClearLog();
  ASSERT_TRUE(ui::Click(Item(kConversionCheckId)));
  ExpectRequests({{kRequestBlockLength, 0},
                  {kRequestGetOutputFormat, 0},
                  {kRequestParameterChanged, kParamOutputConversion}});
}

}  // namespace
}  // namespace testing_support
