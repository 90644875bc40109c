// The built module opened as a host opens it, by file and export names, and driven only
// through its table of operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dsp/lowpass_design.h"
#include "dsp/reduction_lowpass.h"
#include "effect/effect_constants.h"
#include "framework/constants.h"
#include "framework/testing/ui_driver.h"
#include "host/effect_host.h"
#include "host/module.h"
#include "panel/resource_ids.h"
#include "protocol/requests.h"
#include "tests/module/module_under_test.h"

namespace {

// One module, loaded once for the suite, serves all its tests through a static pointer. Each test
// creates effects of its own as locals, so they are gone before TearDownTestSuite unloads the code
// they run in.
class LoadedModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module = new host::Module(module_test::ModulePath()); }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
  }
  // Runs before each test: a fatal failure here keeps the test body from using a module that did
  // not load.
  void SetUp() override { ASSERT_TRUE(module->IsLoaded()) << module->Error(); }

  // The host parameter is set to a recognisable number, which ObjectStartNamesAndPins looks for at
  // the start of the object.
  static host::HostSettings PlayBuffer(int32_t blockLength) {
    host::HostSettings settings = module_test::PlayBufferHost(blockLength);
    settings.hostParam = 4321;
    return settings;
  }

  static host::Module* module;
};

host::Module* LoadedModuleTest::module = nullptr;

TEST_F(LoadedModuleTest, ReportsNameAndNumber) {
  const host::EffectInfo info = module->Info();
  // Compares all 12 bytes, the eight letters and four zeros after them; a string comparison would
  // stop at the first zero.
  EXPECT_EQ(0, std::memcmp(info.name, "Vantrell\0\0\0\0", 12));
  EXPECT_EQ(90, info.number);
  EXPECT_EQ(1, info.caps.wordA);
  EXPECT_EQ(1, info.caps.wordB);
  EXPECT_EQ(0, info.caps.hostWordA);
  EXPECT_EQ(0, info.caps.hostWordB);
  EXPECT_EQ(1, info.caps.wordC);
}

TEST_F(LoadedModuleTest, ObjectStartNamesAndPins) {
  host::EffectHost effect(*module, PlayBuffer(1000));
  ASSERT_TRUE(effect.IsLoaded());
  const host::ObjectStart start = host::ReadObjectStart(effect.Effect());
  EXPECT_EQ(0, start.baseFlag);
  EXPECT_EQ(4321, start.hostParam);
  EXPECT_EQ(0, start.baseWordA);
  EXPECT_EQ(0, start.baseWordB);
  EXPECT_EQ(effect.HostContext(), start.hostContext);
  EXPECT_EQ(2, start.baseWordC);
  EXPECT_EQ("Vantrell", effect.Name());
  // The dialog asked for the block length while the object was built.
  ASSERT_FALSE(effect.RequestsWith(kRequestBlockLength).empty());

  // Exactly large enough: "VantrellOut" is 11 characters and its terminator the twelfth.
  char pin[12];
  EXPECT_EQ(1, effect.GetPinName(0, 0, pin));
  EXPECT_STREQ("VantrellIn", pin);
  EXPECT_EQ(1, effect.GetPinName(0, 1, pin));
  EXPECT_STREQ("VantrellOut", pin);

  PinFormat format{};
  // The result is the pin's own index, 0 or 1, and -1 for index 2, which is past the last pin.
  EXPECT_EQ(0, effect.GetPinInfo(0, 0, &format));
  EXPECT_EQ(kPinPlayBuffer, format.formatFlags);
  EXPECT_EQ(1000, format.length);
  EXPECT_EQ(1, effect.GetPinInfo(0, 1, &format));
  EXPECT_EQ(kPinVector | kPinDouble64, format.formatFlags);
  EXPECT_EQ(500, format.length);  // the smallest factor of 1000 is 2
  EXPECT_EQ(-1, effect.GetPinInfo(0, 2, &format));

  EXPECT_EQ(0, effect.ReservedOneArg(1));
  EXPECT_EQ(1, effect.ReservedSevenArgs(1, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(1, effect.ReservedTwoArgs(1, 2));
  effect.ReservedThreeArgs(1, 2, 3);
  EXPECT_EQ(0, effect.ReservedElevenArgs(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
  EXPECT_EQ(0, effect.ReservedFourArgs(1, 2, 3, 4));
  EXPECT_NE(nullptr, effect.GetWindowHandle());
}

// A single 1.0 sent through the filter brings out its taps, of which the reduction keeps every
// factor-th: with factor 4, outputs 0 to 3 are taps 0, 4, 8 and 12, and later ones are 0. The 16
// taps outlast a block of 8, so the filter must carry its history into the next block.
TEST_F(LoadedModuleTest, ImpulseResponseIsTheTapsEveryFactorthAcrossBlocks) {
  constexpr int32_t kBlock = 8;
  // The test never sets the tap count, so this must equal the one a new effect starts with.
  constexpr int32_t kTaps = 16;
  for (int32_t factor : {2, 4}) {
    host::EffectHost effect(*module, PlayBuffer(kBlock));
    ASSERT_TRUE(effect.IsLoaded());
    int32_t value = factor;
    effect.SetParameter(kParamFactor, &value);
    effect.StartProcessing();

    std::vector<double> response;
    for (int block = 0; block < 4; ++block) {
      std::vector<double> in(kBlock, 0.0);
      if (block == 0) in[0] = 1.0;
      // Filled with -1.0 so that an output the effect leaves unwritten cannot pass for an expected
      // zero.
      std::vector<double> out(kBlock / factor, -1.0);
      effect.ProcessSamples(in.data(), kBlock, out.data(), kBlock / factor, nullptr);
      response.insert(response.end(), out.begin(), out.end());
    }
    effect.StopProcessing();

    std::vector<double> taps(kTaps);
    DesignReductionLowpass(factor, kTaps, taps.data());
    for (size_t k = 0; k < response.size(); ++k) {
      const size_t n = k * factor;
      // Compared without tolerance: the module's taps must match the ones designed here to the
      // last bit.
      EXPECT_EQ(n < taps.size() ? taps[n] : 0.0, response[k]) << "factor " << factor << " k " << k;
    }
  }
}

TEST_F(LoadedModuleTest, ProjectSavedFromOneInstanceRestoresAnother) {
  host::HostSettings settings = PlayBuffer(1024);
  std::vector<uint8_t> project;
  {
    host::EffectHost first(*module, settings);
    ASSERT_TRUE(first.IsLoaded());
    int32_t factor = 8, taps = 48;
    first.SetParameter(kParamFactor, &factor);
    first.SetParameter(kParamTaps, &taps);
    first.SaveSettings();
    project = first.SavedBytes();
    // The second effect is created with the formats the first ended up with, as the saved bytes
    // are loaded only after creation.
    settings.inputFormat = first.InputFormat();
    settings.outputFormat = first.OutputFormat();
  }
  ASSERT_EQ(12u, project.size());

  host::EffectHost second(*module, settings);
  ASSERT_TRUE(second.IsLoaded());
  second.SetSavedBytes(project);
  second.LoadSettings();
  // Zeroed so that the values checked below can only come from the effect.
  int32_t factor = 0, taps = 0;
  second.GetParameter(kParamFactor, &factor);
  second.GetParameter(kParamTaps, &taps);
  EXPECT_EQ(8, factor);
  EXPECT_EQ(48, taps);
  // 1024 input samples reduced by the restored factor 8.
  EXPECT_EQ(128, second.OutputFormat().length);

  // The dialog's controls must follow the loaded settings too, not just the parameters.
  const WindowHandle dialog = static_cast<WindowHandle>(second.GetWindowHandle());
  EXPECT_EQ("48", ui::Text(ui::Control(dialog, kTapsEditId)));
  EXPECT_EQ(2, ui::Selection(ui::Control(dialog, kFactorComboId)));   // 2, 4, 8, ...
  EXPECT_EQ(1, ui::Selection(ui::Control(dialog, kPinTypeComboId)));  // "Play Buffer"
  EXPECT_EQ(kBstUnchecked, ui::CheckState(ui::Control(dialog, kConversionCheckId)));
}

}  // namespace
