// The settings locked while processing runs, and kept with the host's project.
#include <cstring>
#include <vector>

#include "panel/resource_ids.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

// Checks how starting and stopping a run locks and restores the controls and the host's
// parameters, and how settings travel through the host's saved bytes. A project holds three 32-bit
// words, lowest byte first: factor, tap count and check state. The pin formats are not among them
// and come from the host at load time. Loading first brings the dialog in line with what was read
// and then reconfigures, which can change it again, so several tests look at the dialog between
// the two steps through an observer.
const int kAllControls[] = {kLengthEditId,  kPinTypeComboId,   kSampleFormatComboId,
                            kApplyButtonId, kFactorComboId,    kTapsEditId,
                            kTapsButtonId,  kConversionCheckId};

// Builds saved bytes in the project's byte order whatever machine runs the test: 64 becomes 40 00
// 00 00. Going through uint32_t keeps the shifts of a negative word well defined, so -7 becomes F9
// FF FF FF.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes;
  for (int32_t w : words) {
    const uint32_t u = static_cast<uint32_t>(w);
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(u >> shift));
  }
  return bytes;
}

class SettingsTest : public EffectTest {
 protected:
  // The enabled states the host was told for parameter `id`, in order.
  std::vector<int32_t> Announced(int32_t id) {
    std::vector<int32_t> states;
    for (const host::LoggedRequest& r : effect->RequestsWith(kRequestChangeParameter)) {
      // The same request also carries other changes to a parameter; index 2 picks out those of the
      // enabled state.
      if (r.index == 2 && r.parameter->parameterId == id) states.push_back(r.parameter->enabled);
    }
    return states;
  }
  // The ids of the parameters announced enabled or disabled, in order.
  std::vector<int32_t> AnnouncedIds(uint8_t enabled) {
    std::vector<int32_t> ids;
    for (const host::LoggedRequest& r : effect->RequestsWith(kRequestChangeParameter)) {
      if (r.index == 2 && r.parameter->enabled == enabled) ids.push_back(r.parameter->parameterId);
    }
    return ids;
  }
  // Whether the host was last told the parameter is enabled.
  bool HostSeesEnabled(int32_t id) {
    const host::HostParameter* parameter = effect->Parameter(id);
    // A parameter the host does not know counts as not enabled.
    return parameter && parameter->enabled == 1;
  }
  // A vector input as long as two host blocks: every parameter enabled, conversion offered.
  void LoadWithEverythingEnabled() {
    Load(PlayBufferHost(1024));
    // With factor 2 this gives an output of 2048 / 2 = 1024, the host's block length, which is the
    // condition for offering conversion.
    PinFormat vector = MakePinFormat(kPinDoubleVector, 2048);
    effect->SetParameter(kParamPinType, &vector);
    effect->NotifyState(1, 1);
    effect->ClearLog();
  }
  // Runs `check` on the dialog at the moment the reconfiguration of a load begins.
  template <class Check>
  void BeforeReconfigure(Check check) {
    // The observer is called for every request, and the flag, kept in the mutable lambda, limits
    // the check to the first request 131. If that request never comes, the check never runs and
    // its expectations pass unnoticed.
    effect->SetObserver([check, seen = false](const host::LoggedRequest& r) mutable {
      if (r.opcode == 131 && !seen) {
        seen = true;
        check();
      }
    });
  }
};

TEST_F(SettingsTest, StartLocksEveryControlAndWithdrawsTheParameters) {
  LoadWithEverythingEnabled();
  effect->StartProcessing();
  for (int id : kAllControls)
    EXPECT_FALSE(ui::IsEnabled(Item(id))) << id;
  // The list fixes the order of the withdrawals. No block length is asked for, since a vector
  // input is sized by its own length; a play buffer start does ask for it.
  ExpectRequests({{kRequestGetInputFormat, 0},
                  {kRequestChangeParameter, kChangeEnabledState, kParamFactor, 0},
                  {kRequestChangeParameter, kChangeEnabledState, kParamOutputConversion, 0},
                  {kRequestChangeParameter, kChangeEnabledState, kParamPinType, 0},
                  {kRequestChangeParameter, kChangeEnabledState, kParamTaps, 0}});
  effect->StopProcessing();
}

TEST_F(SettingsTest, StopRestoresTheControlsByTheCurrentFormats) {
  LoadWithEverythingEnabled();
  effect->StartProcessing();
  // Drops the withdrawals made by the start, so that the ids below come from the stop alone.
  effect->ClearLog();
  effect->StopProcessing();
  for (int id : {kLengthEditId, kPinTypeComboId, kSampleFormatComboId, kFactorComboId, kTapsEditId,
                 kConversionCheckId, kApplyButtonId, kTapsButtonId}) {
    EXPECT_TRUE(ui::IsEnabled(Item(id))) << id;
  }
  // A stop announces the parameters in the order of their ids, unlike a start, and withdraws none
  // because the output still matches the block.
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), AnnouncedIds(1));
  EXPECT_TRUE(AnnouncedIds(0).empty());
}

TEST_F(SettingsTest, StopWithASingleFactorKeepsTheFactorWithdrawn) {
  Load(PlayBufferHost(997));
  effect->StartProcessing();
  effect->ClearLog();
  effect->StopProcessing();
  EXPECT_FALSE(ui::IsEnabled(Item(kFactorComboId)));
  EXPECT_FALSE(ui::IsEnabled(Item(kLengthEditId)));  // play buffer input
  EXPECT_TRUE(ui::IsEnabled(Item(kPinTypeComboId)));
  // The stop enables the factor first and withdraws it once the list for 997 turns out to have no
  // factor, so the host must end on the second state.
  EXPECT_EQ((std::vector<int32_t>{1, 0}), Announced(1));
  EXPECT_EQ(0, effect->Parameter(1)->announcedEnabled.value());
}

TEST_F(SettingsTest, StopOffersConversionByTheOutputFormat) {
  struct Case {
    int32_t flags;
    int32_t length;
    bool offered;
  };
  // A play buffer output is offered conversion whatever its length, even 17. A vector of doubles
  // needs the full block of 1024, and a single double does not qualify even with that length.
  for (const Case& c : {Case{kPinPlayBuffer, 17, true}, Case{kPinDoubleVector, 1024, true},
                        Case{kPinDoubleVector, 512, false}, Case{kPinSingleDouble, 1024, false}}) {
    Load(PlayBufferHost(1024));
    effect->StartProcessing();
    // Changed during the run, so the stop has to read the output format afresh instead of relying
    // on what it was at the start.
    effect->SetOutputFormat(0, MakePinFormat(c.flags, c.length));
    effect->StopProcessing();
    EXPECT_EQ(c.offered, ui::IsEnabled(Item(kConversionCheckId))) << c.flags << " " << c.length;
    EXPECT_EQ(c.offered, HostSeesEnabled(3)) << c.flags << " " << c.length;
  }
}

TEST_F(SettingsTest, StopWithoutUsableInputLeavesEverythingLocked) {
  LoadWithEverythingEnabled();
  effect->StartProcessing();
  // A play buffer of length 0 gives the stop nothing to compute factors from, so it leaves the
  // locks set by the start in place.
  effect->SetInputFormat(0, MakePinFormat(kPinPlayBuffer, 0));
  effect->StopProcessing();
  for (int id : {kPinTypeComboId, kConversionCheckId, kFactorComboId, kTapsEditId}) {
    EXPECT_FALSE(ui::IsEnabled(Item(id))) << id;
  }
  for (int32_t id : {0, 1, 2, 3})
    EXPECT_FALSE(HostSeesEnabled(id)) << id;
}

TEST_F(SettingsTest, SaveSendsFactorTapsAndCheckState) {
  Load(PlayBufferHost(1024));
  int32_t factor = 4, taps = 64;
  uint8_t checked = 1;
  effect->SetParameter(kParamFactor, &factor);
  effect->SetParameter(kParamTaps, &taps);
  effect->SetParameter(kParamOutputConversion, &checked);
  effect->ClearLog();
  effect->SaveSettings();
  // Each setting goes out as a separate request of four bytes, the check state included, although
  // the host passes that one as a single byte.
  ExpectRequests({{kRequestSaveBytes, 4}, {kRequestSaveBytes, 4}, {kRequestSaveBytes, 4}});
  EXPECT_EQ((std::vector<uint8_t>{4, 0, 0, 0, 0x40, 0, 0, 0, 1, 0, 0, 0}), effect->SavedBytes());
}

TEST_F(SettingsTest, LoadBringsTheDialogInLineThenReconfigures) {
  Load(PlayBufferHost(1024));
  effect->SetSavedBytes(Words({4, 64, 1}));
  // At this moment the box still shows the loaded 1. Reconfiguring then clears it, because 1024 /
  // 4 = 256 is not a full block, as the checks after the load confirm.
  BeforeReconfigure([&] {
    EXPECT_EQ(kBstChecked, ui::CheckState(Item(kConversionCheckId)));
    EXPECT_EQ("64", ui::Text(Item(kTapsEditId)));
    EXPECT_EQ(1, ui::Selection(Item(kPinTypeComboId)));
  });
  effect->LoadSettings();
  EXPECT_EQ((std::vector<LResult>{2, 4, 8, 16, 32, 64, 128}), ItemData(kFactorComboId));
  EXPECT_EQ(1, ui::Selection(Item(kFactorComboId)));
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(64, Taps());
  EXPECT_EQ("Play Buffer", ItemTexts(kPinTypeComboId)[ui::Selection(Item(kPinTypeComboId))]);
  EXPECT_FALSE(ui::IsEnabled(Item(kSampleFormatComboId)));
  EXPECT_FALSE(ui::IsEnabled(Item(kLengthEditId)));
  // The output is a quarter of the block: no conversion.
  EXPECT_EQ(kBstUnchecked, ui::CheckState(Item(kConversionCheckId)));
  EXPECT_FALSE(ui::IsEnabled(Item(kConversionCheckId)));
  EXPECT_TRUE(effect->RequestsWith(kRequestParameterChanged).size() >= 2);
  // Changes are reported for ids 0 and 1 alone; the loaded tap count and the cleared conversion
  // box, id 3, are not reported this way.
  for (const host::LoggedRequest& r : effect->RequestsWith(kRequestParameterChanged))
    EXPECT_LT(r.index, 2);
}

TEST_F(SettingsTest, LoadReplacesAFactorThatDoesNotDivide) {
  Load(PlayBufferHost(1024));
  // 3 does not divide 1024, so the first entry of the list, 2, is used instead.
  effect->SetSavedBytes(Words({3, 16, 0}));
  effect->LoadSettings();
  EXPECT_EQ(0, ui::Selection(Item(kFactorComboId)));
  EXPECT_EQ(2, Factor());
}

TEST_F(SettingsTest, LoadWithAVectorInputShowsItsLength) {
  host::HostSettings settings = PlayBufferHost(1024);
  // The saved words say nothing about the pin, so the vector item and its length must come from
  // the host's input format.
  settings.inputFormat = MakePinFormat(kPinDoubleVector, 2048);
  Load(settings);
  effect->SetSavedBytes(Words({2, 16, 0}));
  BeforeReconfigure([&] {
    EXPECT_EQ(0, ui::Selection(Item(kPinTypeComboId)));
    EXPECT_TRUE(ui::IsEnabled(Item(kLengthEditId)));
    EXPECT_EQ("2048", ui::Text(Item(kLengthEditId)));
  });
  effect->LoadSettings();
  EXPECT_EQ(2048, effect->InputFormat().length);
}

TEST_F(SettingsTest, LoadWithoutAFactorAnnouncesTheFactorTwice) {
  Load(PlayBufferHost(997));
  effect->SetSavedBytes(Words({4, 16, 0}));
  effect->ClearLog();
  // The log was cleared just before the load, so this pair comes from bringing the dialog in line;
  // the reconfiguration has yet to begin.
  BeforeReconfigure([&] { EXPECT_EQ((std::vector<int32_t>{1, 0}), Announced(1)); });
  effect->LoadSettings();
  EXPECT_EQ((std::vector<std::string>{"1"}), ItemTexts(kFactorComboId));
  EXPECT_EQ(1, Factor());
}

TEST_F(SettingsTest, LoadWithAnOutputOfAnotherLengthLeavesConversionAlone) {
  Load(PlayBufferHost(1024));
  // 512 samples differ from the block of 1024, so the box stays disabled and nothing is announced
  // for it, even though the project holds a 1.
  effect->SetOutputFormat(0, MakePinFormat(kPinDoubleVector, 512));
  effect->SetSavedBytes(Words({2, 16, 1}));
  effect->ClearLog();
  BeforeReconfigure([&] {
    EXPECT_FALSE(ui::IsEnabled(Item(kConversionCheckId)));
    EXPECT_TRUE(Announced(3).empty());
  });
  effect->LoadSettings();
}

TEST_F(SettingsTest, LoadMakesDamagedValuesUsable) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t taps;     // the tap count after the load
    uint8_t checked;  // the check state after the load, before Reconfigure clears it
  };
  // A tap count below 1 becomes 16 and one above 1048576 is cut to it, while 70000 passes
  // unchanged. A check word other than 1 counts as unchecked. Bytes that end early leave the tap
  // count at the 32 set beforehand and the box unchecked.
  for (const Case& c :
       {Case{Words({2, 0, 1}), 16, 1}, Case{Words({2, -7, 1}), 16, 1},
        Case{Words({2, 2000000, 2}), 1048576, 0}, Case{Words({2, 1048576, -1}), 1048576, 0},
        Case{Words({2, 70000}), 70000, 0}, Case{Words({2}), 32, 0}}) {
    Load(PlayBufferHost(1024));
    // Differs from the fallback of 16, so a count that was kept can be told from one that was
    // replaced.
    int32_t taps = 32;
    effect->SetParameter(kParamTaps, &taps);
    effect->SetSavedBytes(c.bytes);
    // No expected state equals 0xFF, so the comparison fails if the observer never ran.
    uint8_t checked = 0xFF;
    BeforeReconfigure(
        [&] { checked = static_cast<uint8_t>(ui::CheckState(Item(kConversionCheckId))); });
    effect->LoadSettings();
    EXPECT_EQ(c.taps, Taps()) << c.bytes.size();
    EXPECT_EQ(c.checked, checked) << c.bytes.size();
    EXPECT_EQ(2, Factor());
  }
}

TEST_F(SettingsTest, ProjectRoundTripRestoresTheSettings) {
  host::HostSettings settings = PlayBufferHost(1024);
  Load(settings);
  PinFormat vector = MakePinFormat(kPinDoubleVector, 2048);
  effect->SetParameter(kParamPinType, &vector);
  int32_t factor = 2, taps = 100;
  uint8_t checked = 1;
  effect->SetParameter(kParamFactor, &factor);
  effect->SetParameter(kParamTaps, &taps);
  effect->SetParameter(kParamOutputConversion, &checked);
  effect->SaveSettings();
  // Copied out before the second Load puts a new effect in place of this one.
  const std::vector<uint8_t> project = effect->SavedBytes();
  const PinFormat input = effect->InputFormat();

  // The formats are the host's to remember. Handing both to the second effect restores the
  // 2048-sample vector, and 2048 / 2 = 1024 keeps conversion on offer, so the loaded check
  // survives the reconfiguration.
  settings.inputFormat = input;
  settings.outputFormat = effect->OutputFormat();
  Load(settings);
  effect->SetSavedBytes(project);
  effect->LoadSettings();
  EXPECT_EQ(2, Factor());
  EXPECT_EQ(100, Taps());
  EXPECT_EQ(1, Conversion());
  EXPECT_EQ("100", ui::Text(Item(kTapsEditId)));
  EXPECT_EQ("2048", ui::Text(Item(kLengthEditId)));
  PinFormat pinType{};
  effect->GetParameter(kParamPinType, &pinType);
  EXPECT_EQ(input.formatFlags, pinType.formatFlags);
  EXPECT_EQ(input.length, pinType.length);
}

}  // namespace
}  // namespace testing_support
