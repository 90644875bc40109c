// The effect's settings through a view without windows: what a new view is shown, and that the
// effect takes what the user did from the view's reports, never from what the view shows, for
// everything the host reads (the parameters, the saved words, the pins, the states a stop
// restores). It also works with a view that never opens.
#include <cstdint>
#include <vector>

#include "tests/effect/effect_fixture.h"
#include "tests/support/fake_settings_view.h"

namespace testing_support {
namespace {

const int kVectorKind = PinKindPosition(kPinVector);
const int kPlayBufferKind = PinKindPosition(kPinPlayBuffer);

class EffectSettingsTest : public EffectTest {
 protected:
  FakeSettingsView& View() { return FakeViewEffect::Of(effect->Effect()).View(); }
  // A vector input of `length` samples, as the user sets it.
  void ChooseVector(const std::string& length) {
    View().ChoosePinKind(kVectorKind);
    View().TypeVectorLength(length);
    View().CommitVectorLength();
  }
};

TEST_F(EffectSettingsTest, ANewViewShowsTheNewEffect) {
  Load(PlayBufferHost(1024), FakeViewModule());
  const FakeSettingsView& view = View();
  EXPECT_EQ("16", view.taps);
  EXPECT_EQ((std::vector<int32_t>{2, 4, 8, 16, 32, 64, 128}), view.factors);
  EXPECT_EQ(0, view.factor);
  EXPECT_EQ(kPlayBufferKind, view.pinKind);
  EXPECT_EQ(0, view.sampleFormat);
  EXPECT_EQ("16", view.vectorLength);
  EXPECT_FALSE(view.IsEnabled(SettingsControl::kSampleFormat));
  EXPECT_FALSE(view.IsEnabled(SettingsControl::kVectorLength));
  EXPECT_FALSE(view.conversion);
  EXPECT_EQ(2, Factor());
  ExpectRequests({{kRequestBlockLength}});
}

TEST_F(EffectSettingsTest, TheHostReadsWhatTheUserDidNotWhatTheViewShows) {
  Load(PlayBufferHost(1024), FakeViewModule());
  ChooseVector("2048");
  View().CommitTaps("128");
  View().ClickConversion();
  EXPECT_EQ(kPinPlayBuffer, effect->OutputFormat().formatFlags);
  // The view now shows something else; the effect keeps what the user did.
  FakeSettingsView& view = View();
  view.pinKind = kPlayBufferKind;
  view.vectorLength = "5";
  view.factor = 3;
  view.taps = "1";
  view.conversion = false;

  EXPECT_EQ(2, Factor());
  EXPECT_EQ(128, Taps());
  EXPECT_EQ(1, Conversion());
  effect->ClearLog();
  effect->SaveSettings();
  EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 128, 0, 0, 0, 1, 0, 0, 0}), effect->SavedBytes());
  // The stop unlocks the vector length by the vector input the user chose.
  effect->StartProcessing();
  effect->StopProcessing();
  EXPECT_TRUE(view.IsEnabled(SettingsControl::kVectorLength));
  EXPECT_TRUE(view.IsEnabled(SettingsControl::kSampleFormat));
  // A host change reconfigures with the vector length the user committed.
  int32_t factor = 4;
  effect->SetParameter(kParamFactor, &factor);
  EXPECT_EQ(2048, effect->InputFormat().length);
  EXPECT_EQ(512, effect->OutputFormat().length);
}

TEST_F(EffectSettingsTest, ALengthTypedButNotCommittedIsTheOneAHostChangeUses) {
  Load(PlayBufferHost(1024), FakeViewModule());
  ChooseVector("16");
  View().TypeVectorLength("3000");
  int32_t factor = 4;
  effect->SetParameter(kParamFactor, &factor);
  EXPECT_EQ(3000, effect->InputFormat().length);
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(750, effect->OutputFormat().length);
}

// A dialog whose window could not be created never opens: the effect still keeps its settings,
// so a loaded factor divides what the host is told.
TEST_F(EffectSettingsTest, AnEffectWhoseViewNeverOpensKeepsItsSettings) {
  Load(PlayBufferHost(1024), ShutViewModule());
  EXPECT_TRUE(View().factors.empty());
  effect->SetSavedBytes({4, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0});
  effect->LoadSettings();
  EXPECT_EQ(4, Factor());
  EXPECT_EQ(64, Taps());
  PinFormat output{};
  EXPECT_EQ(1, effect->GetPinInfo(0, 1, &output));
  EXPECT_EQ(256, output.length);
  EXPECT_EQ(256, effect->OutputFormat().length);
}

}  // namespace
}  // namespace testing_support
