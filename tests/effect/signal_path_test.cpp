// Start, process and stop through the table: the filter's history carried across blocks,
// pass-through at factor 1, zeros for blocks that do not fit, nothing for blocks not to touch.
#include <cmath>
#include <vector>

#include "dsp/lowpass_design.h"
#include "dsp/reduction_lowpass.h"
#include "effect/effect_constants.h"
#include "host/sample_blocks.h"
#include "panel/resource_ids.h"
#include "tests/dsp/random_samples.h"
#include "tests/effect/effect_fixture.h"

namespace testing_support {
namespace {

// Runs sample blocks through the effect and compares them, bit for bit, with a plain filter
// written out here. Three outcomes are told apart: filtered samples, zeros when a running effect
// gets a block that does not fit, and a buffer left alone when there is no run or the block is not
// to be processed. Output buffers are therefore filled with kUntouched beforehand, a value that is
// neither zero nor expected from the filter. A start fixes the factor, tap count and block length
// for the whole run and begins with an empty history.
constexpr double kUntouched = -123.0;

double Cutoff(int factor) {
  return ReductionCutoff(factor);
}

std::vector<double> Design(double cutoff, int taps) {
  std::vector<double> h(taps);
  DesignLowpassFir(cutoff, h.data(), taps, WindowHamming, 0);
  return h;
}

// The filter as its definition states it, accumulated from the oldest sample to the newest,
// then every factor-th output kept, starting with the first.
std::vector<double> FilterAndKeep(const std::vector<double>& x, const std::vector<double>& h,
                                  int factor) {
  const int n = static_cast<int>(h.size());
  std::vector<double> kept;
  // Only the outputs that are kept get computed: for factor 4 these are t = 0, 4, 8 and so on, so
  // 1024 samples give 256.
  for (size_t t = 0; t < x.size(); t += factor) {
    double acc = 0.0;
    for (int i = 0; i < n; ++i) {
      // Signed arithmetic is needed because s goes below zero at the start. With 16 taps and t = 0
      // it runs from -15 to 0, and the missing samples count as silence, leaving h[0] * x[0].
      const long s = static_cast<long>(t) - (n - 1) + i;
      // The tests compare doubles exactly and rounding depends on the order of the additions, so
      // summing in another order could make them fail.
      acc = acc + h[n - 1 - i] * (s >= 0 ? x[s] : 0.0);
    }
    kept.push_back(acc);
  }
  return kept;
}

std::vector<double> Noise(size_t count) {
  return RandomSamples(count, 12345);
}

class SignalPathTest : public EffectTest {
 protected:
  // Runs `input` through the effect in blocks of `blockLength`, returning every output.
  std::vector<double> Stream(const std::vector<double>& input, int32_t blockLength, int factor) {
    std::vector<double> output;
    for (size_t start = 0; start < input.size(); start += blockLength) {
      std::vector<double> in(input.begin() + start, input.begin() + start + blockLength);
      // A full block must give exactly blockLength / factor samples, such as 1024 / 8 = 128; a
      // sample the effect failed to write would show as kUntouched.
      std::vector<double> out(blockLength / factor, kUntouched);
      EXPECT_EQ(1, effect->ProcessSamples(in.data(), blockLength, out.data(),
                                          static_cast<int32_t>(out.size()), nullptr));
      output.insert(output.end(), out.begin(), out.end());
    }
    return output;
  }

  void SetFactor(int32_t factor) { effect->SetParameter(kParamFactor, &factor); }
};

TEST_F(SignalPathTest, FactorTwoUsesTheCutoffJustBelowAQuarter) {
  Load(PlayBufferHost(64));
  effect->StartProcessing();
  std::vector<double> impulse(64, 0.0);
  // A single 1 at the front makes the output read back the coefficients. Factor 2 keeps every
  // second one, so h[0], h[2] up to h[14] appear as the first 8 outputs, and the rest are zero
  // once the impulse has left the 16 taps.
  impulse[0] = 1.0;
  const std::vector<double> out = Stream(impulse, 64, 2);
  const std::vector<double> h = Design(0.24999999, 16);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(h[2 * k], out[k]) << k;
  for (int k = 8; k < 32; ++k)
    EXPECT_EQ(0.0, out[k]) << k;
  // Proves that the two cutoffs give different coefficients; otherwise the comparison above could
  // not tell them apart.
  EXPECT_NE(Design(0.25, 16), h);
  effect->StopProcessing();
}

TEST_F(SignalPathTest, BlocksContinueTheFilterHistory) {
  const std::vector<double> signal = Noise(4096);
  for (int32_t factor : {2, 4, 8}) {
    Load(PlayBufferHost(1024));
    SetFactor(factor);
    effect->StartProcessing();
    // The expected side filters the 4096 samples in one go. With 16 taps an output reaches back 15
    // samples, so a history lost between blocks would show at the start of the second block.
    EXPECT_EQ(FilterAndKeep(signal, Design(Cutoff(factor), 16), factor),
              Stream(signal, 1024, factor))
        << "factor " << factor;
    effect->StopProcessing();
  }
}

TEST_F(SignalPathTest, ANewStartBeginsFromSilence) {
  Load(PlayBufferHost(256));
  const std::vector<double> signal = Noise(256);
  effect->StartProcessing();
  const std::vector<double> first = Stream(signal, 256, 2);
  // History left from the first run would change the first 8 outputs, those at t = 0 to 14, which
  // reach back before the block.
  effect->StartProcessing();  // again, without a stop: the previous run is released
  EXPECT_EQ(first, Stream(signal, 256, 2));
  effect->StopProcessing();
  effect->StartProcessing();
  EXPECT_EQ(first, Stream(signal, 256, 2));
  effect->StopProcessing();
}

TEST_F(SignalPathTest, MismatchedAndOversizedBlocksGiveZeros) {
  Load(PlayBufferHost(1024));
  SetFactor(4);
  effect->StartProcessing();
  std::vector<double> in = Noise(2048);
  struct Case {
    int32_t inCount;
    int32_t outCount;
    const char* what;
  };
  // At factor 4 a block of 1024 needs exactly 256 outputs. The last case has the right ratio, 2048
  // / 4 = 512, and is refused for its length alone, as the run was started for blocks of 1024.
  for (const Case& c : {Case{1024, 255, "one sample short"}, Case{1024, 257, "one too many"},
                        Case{2048, 512, "longer than the announced block"}}) {
    std::vector<double> out(c.outCount, kUntouched);
    effect->ProcessSamples(in.data(), c.inCount, out.data(), c.outCount, nullptr);
    EXPECT_EQ(std::vector<double>(c.outCount, 0.0), out) << c.what;
  }
  std::vector<double> out(256, kUntouched);
  // The output count is right here, so the missing input by itself is what leads to zeros.
  effect->ProcessSamples(nullptr, 1024, out.data(), 256, nullptr);
  EXPECT_EQ(std::vector<double>(256, 0.0), out) << "no input samples";

  effect->StopProcessing();
}

TEST_F(SignalPathTest, BlocksNotToTouchStayAsTheyWere) {
  Load(PlayBufferHost(1024));
  effect->StartProcessing();
  std::vector<double> in = Noise(1024);
  std::vector<double> out(512, kUntouched);
  // Bit 0 of the flags asks for processing. With it clear the call still reports 1 but writes
  // nothing, not even zeros.
  int32_t skip = 0;
  EXPECT_EQ(1, effect->ProcessSamples(in.data(), 1024, out.data(), 512, &skip));
  EXPECT_EQ(std::vector<double>(512, kUntouched), out) << "flag bit 0 clear";

  host::SampleBlocks same(1);
  same.Set(0, out.data(), 512);
  // Passing one record as both input and output leaves the samples as they are, although 512 would
  // be the right count for a block of 1024.
  EXPECT_EQ(1, effect->ProcessBlock(same, same, nullptr));
  EXPECT_EQ(std::vector<double>(512, kUntouched), out) << "input and output the same record";

  // A missing output buffer must be passed over without a write, even though its count says 512.
  EXPECT_EQ(1, effect->ProcessSamples(in.data(), 1024, nullptr, 512, nullptr));
  int32_t process = 1;
  EXPECT_EQ(1, effect->ProcessSamples(in.data(), 1024, out.data(), 512, &process));
  EXPECT_NE(kUntouched, out[1]);
  effect->StopProcessing();
}

TEST_F(SignalPathTest, WithoutAStateTheOutputIsLeftAlone) {
  host::HostSettings settings = PlayBufferHost(1024);
  Load(settings);
  std::vector<double> in = Noise(1024);
  std::vector<double> out(512, kUntouched);
  effect->ProcessSamples(in.data(), 1024, out.data(), 512, nullptr);
  EXPECT_EQ(std::vector<double>(512, kUntouched), out) << "never started";

  for (int32_t flags : {0, 1, 64}) {  // neither a play buffer nor a vector of doubles
    effect->Settings().inputFormat = MakePinFormat(flags, 1024);
    // The format is changed both in the host's settings and on the pin, so the start finds the
    // same unusable input wherever it looks.
    effect->SetInputFormat(0, effect->Settings().inputFormat);
    effect->StartProcessing();
    // With a running state a misfit block is zeroed; here the start could not create one, so the
    // buffer must stay untouched.
    effect->ProcessSamples(in.data(), 1024, out.data(), 512, nullptr);
    EXPECT_EQ(std::vector<double>(512, kUntouched), out) << "input flags " << flags;
    effect->StopProcessing();
  }
  for (int32_t blockLength : {0, -5}) {
    effect->SetInputFormat(0, MakePinFormat(kPinPlayBuffer, blockLength));
    // The pin and the host's block length both get the unusable value, so neither can supply a
    // valid size for the run.
    effect->Settings().blockLength = blockLength;
    effect->StartProcessing();
    effect->ProcessSamples(in.data(), 1024, out.data(), 512, nullptr);
    EXPECT_EQ(std::vector<double>(512, kUntouched), out) << "block length " << blockLength;
    effect->StopProcessing();
  }
}

TEST_F(SignalPathTest, VectorInputIsSizedByItsOwnLength) {
  Load(PlayBufferHost(1024));
  // Both format bits are set and the lengths disagree, 512 on the pin against a host block of
  // 1024. The vector bit wins, so 512 is the longest block accepted.
  effect->SetInputFormat(0, MakePinFormat(kPinDoubleVector | kPinPlayBuffer, 512));
  effect->StartProcessing();
  const std::vector<double> signal = Noise(1024);
  std::vector<double> out(512, kUntouched);
  effect->ProcessSamples(const_cast<double*>(signal.data()), 1024, out.data(), 512, nullptr);
  EXPECT_EQ(std::vector<double>(512, 0.0), out) << "longer than the vector";
  // The expected output starts from silence, so the refused block of 1024 must not have entered
  // the filter's history.
  EXPECT_EQ(FilterAndKeep(std::vector<double>(signal.begin(), signal.begin() + 512),
                          Design(0.24999999, 16), 2),
            Stream(std::vector<double>(signal.begin(), signal.begin() + 512), 512, 2));
  effect->StopProcessing();
}

// A host that loads a preset during playback, or sets the factor it was told is withdrawn:
// the run goes on with the factor and taps it started with; the change waits for the next
// start, while the host and the dialog see it at once.
TEST_F(SignalPathTest, SettingsChangedWhileRunningWaitForTheNextStart) {
  Load(PlayBufferHost(1024));
  const std::vector<double> signal = Noise(4096);
  effect->StartProcessing();
  std::vector<double> output = Stream({signal.begin(), signal.begin() + 1024}, 1024, 2);

  // Factor 4 and 64 taps, as a project stores them. The calls that follow replace them with 8 and
  // 32, so the settings change twice during the run.
  effect->SetSavedBytes({4, 0, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0});
  effect->LoadSettings();
  SetFactor(8);
  int32_t taps = 32;
  effect->SetParameter(kParamTaps, &taps);
  EXPECT_EQ(8, Factor());
  EXPECT_EQ(32, Taps());
  EXPECT_EQ("32", ui::Text(Item(kTapsEditId)));

  // Blocks of 1024 still give 512 samples, and joined to the first block they must equal one
  // unbroken run at factor 2 with 16 taps.
  const std::vector<double> rest = Stream({signal.begin() + 1024, signal.end()}, 1024, 2);
  output.insert(output.end(), rest.begin(), rest.end());
  EXPECT_EQ(FilterAndKeep(signal, Design(Cutoff(2), 16), 2), output);
  // 1024 / 8 = 128 suits the new setting, but the run still expects 512 outputs, so the block
  // counts as a mismatch and is zeroed.
  std::vector<double> newCount(1024 / 8, kUntouched);
  effect->ProcessSamples(const_cast<double*>(signal.data()), 1024, newCount.data(), 128, nullptr);
  EXPECT_EQ(std::vector<double>(128, 0.0), newCount) << "a block of the new factor's count";
  effect->StopProcessing();

  effect->StartProcessing();
  // After a restart the new factor and tap count apply, and the history begins again from silence.
  EXPECT_EQ(FilterAndKeep(signal, Design(Cutoff(8), 32), 8), Stream(signal, 1024, 8));
  effect->StopProcessing();
}

// The design makes no fewer than 5 taps; fewer, which a host or a project may set, are run
// with 5 rather than silence, while the count shown, read and saved stays as set.
TEST_F(SignalPathTest, FewerTapsThanTheDesignMakesRunWithTheFewestItMakes) {
  const std::vector<double> signal = Noise(2048);
  for (int32_t taps = 1; taps < kFewestDesignedTaps; ++taps) {
    // The same count is set by both routes, a loaded project and a host call, because neither may
    // raise the stored value to the minimum.
    for (bool fromProject : {false, true}) {
      Load(PlayBufferHost(1024));
      if (fromProject) {
        effect->SetSavedBytes({4, 0, 0, 0, static_cast<uint8_t>(taps), 0, 0, 0, 0, 0, 0, 0});
        effect->LoadSettings();
      } else {
        SetFactor(4);
        effect->SetParameter(kParamTaps, &taps);
      }
      EXPECT_EQ(taps, Taps());
      EXPECT_EQ(std::to_string(taps), ui::Text(Item(kTapsEditId)));
      effect->StartProcessing();
      // The expected filter is designed with the minimum of 5 taps, although 1 to 4 were set and
      // are still shown.
      EXPECT_EQ(FilterAndKeep(signal, Design(Cutoff(4), kFewestDesignedTaps), 4),
                Stream(signal, 1024, 4))
          << taps << " taps" << (fromProject ? " from a project" : "");
      effect->StopProcessing();
      effect->SaveSettings();
      const std::vector<uint8_t>& saved = effect->SavedBytes();  // after the project's own
      ASSERT_LE(12u, saved.size());
      // The newest twelve bytes are at the end, so the tap count starts 8 bytes from it whether or
      // not the project's bytes come first. Its lowest byte is enough for counts below 5.
      EXPECT_EQ(taps, saved[saved.size() - 8]);
    }
  }
}

TEST_F(SignalPathTest, FactorOneCopiesOrZeroes) {
  Load(PlayBufferHost(997));  // no factor from 2 to 200: pass-through
  effect->StartProcessing();
  std::vector<double> in = Noise(997);
  std::vector<double> out(997, kUntouched);
  effect->ProcessSamples(in.data(), 997, out.data(), 997, nullptr);
  EXPECT_EQ(in, out);
  std::vector<double> shorter(996, kUntouched);
  // Pass-through needs equal counts: 997 samples into 996 are zeroed, not cut short.
  effect->ProcessSamples(in.data(), 997, shorter.data(), 996, nullptr);
  EXPECT_EQ(std::vector<double>(996, 0.0), shorter);
  effect->StopProcessing();
}

}  // namespace
}  // namespace testing_support
