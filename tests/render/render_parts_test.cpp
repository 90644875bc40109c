// Parts of the renderer that a whole run cannot show: when the progress bar appears, and the
// level measurement behind the demo's report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/demo.h"
#include "tools/render/progress.h"

namespace render {
namespace {

using std::chrono::milliseconds;

// Gives each test a temporary file in place of the terminal and a clock that moves only when the
// test sets now, so no test has to wait.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { out = std::tmpfile(); }
  void TearDown() override { std::fclose(out); }

  // Returns everything written since the test began, not just what is new: a second call repeats
  // the first text. The flush and rewind are needed to switch the stream from writing to reading.
  std::string Drawn() {
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;)
      text += static_cast<char>(c);
    return text;
  }

  Progress::Clock FakeClock() {
    // Captures the fixture, not the value, so a later change of now reaches a Progress already
    // built.
    return [this] { return std::chrono::steady_clock::time_point(now); };
  }

  std::FILE* out = nullptr;
  milliseconds now{0};
};

// 400 ms is too soon for a bar and the 2000 ms of the next test is late enough; the exact
// threshold between them is left open.
TEST_F(ProgressTest, NothingIsDrawnForWorkThatEndsWithinAMoment) {
  Progress progress(100, out, 80, FakeClock());
  now = milliseconds(400);
  progress.Advance(100);
  progress.Finish();
  EXPECT_EQ("", Drawn());
}

TEST_F(ProgressTest, LongerWorkDrawsABarAndWipesItAtTheEnd) {
  Progress progress(200, out, 60, FakeClock());
  now = milliseconds(2000);
  progress.Advance(50);
  EXPECT_EQ("\r" + Progress::Line(50, 200, 2.0, 60), Drawn());
  progress.Finish();
  const std::string drawn = Drawn();
  EXPECT_EQ('\r', drawn.back()) << "the line is cleared and the cursor back at its start";
}

TEST_F(ProgressTest, TheLineFitsTheWidthWithElapsedTimeAndTimeLeft) {
  // A quarter done in 2 s leaves three quarters, or 6 s. The bar fills 4 of its 17 cells, and the
  // line is 59 characters, one less than the width.
  EXPECT_EQ("rendering [####             ]  25%  0:02 elapsed, 0:06 left",
            Progress::Line(50, 200, 2.0, 60));
  for (int width : {60, 80, 200}) {
    EXPECT_EQ(static_cast<size_t>(width - 1), Progress::Line(1, 3, 3725.0, width).size()) << width;
  }
  EXPECT_EQ("rendering  1:01:05 elapsed", Progress::Line(5, -1, 3665.0, 80)) << "no total known";
}

TEST_F(ProgressTest, WithoutATerminalNothingIsDrawn) {
  Progress progress(10, nullptr, 80, FakeClock());
  now = milliseconds(5000);
  progress.Advance(5);
  progress.Finish();
  EXPECT_EQ("", Drawn());
}

TEST(ToneLevelTest, MeasuresASineAgainstFullScale) {
  const double rate = 48000.0;
  // 4800 samples at 48 kHz hold exactly 100 periods of the 1 kHz tone. Half of full scale is about
  // -6.02 dB, whatever the starting phase.
  std::vector<double> sine(4800);
  for (size_t n = 0; n < sine.size(); ++n)
    sine[n] = 0.5 * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * n / rate + 0.3);
  EXPECT_NEAR(20.0 * std::log10(0.5), ToneLevel(sine.data(), 4800, 1000.0, rate), 0.01);
  // Far from the tone the window leaves almost nothing.
  EXPECT_LT(ToneLevel(sine.data(), 4800, 9000.0, rate), -100.0);
}

TEST(DemoSignalTest, TheToneLiesAboveTheNewNyquistFrequency) {
  for (int32_t factor : {2, 4, 8, 128}) {
    const DemoSignal signal = MakeDemoSignal(factor, 64);
    // At factor 4 this is an eighth of the input rate; a tone above it folds down unless it is
    // filtered out.
    const double newNyquist = signal.sampleRate / (2.0 * factor);
    EXPECT_GT(signal.toneFrequency, newNyquist) << factor;
    EXPECT_LT(signal.toneFrequency, signal.sampleRate / 2.0) << factor;
    EXPECT_EQ(signal.sweepFrames + signal.toneFrames, static_cast<int64_t>(signal.samples.size()));
  }
}

TEST(DemoSignalTest, AnUnfilteredReductionShowsNoRejection) {
  // Every factor-th input sample, unfiltered: the tone folds down at its full level.
  const int32_t factor = 4;
  const DemoSignal signal = MakeDemoSignal(factor, 1);
  std::vector<double> kept;
  for (size_t n = 0; n < signal.samples.size(); n += factor)
    kept.push_back(signal.samples[n]);
  const AliasingMeasurement measurement = MeasureAliasing(signal, kept, factor, 1);
  ASSERT_TRUE(measurement.measurable);
  EXPECT_EQ(3000.0, measurement.aliasFrequency);
  EXPECT_NEAR(-6.02, measurement.levelBefore, 0.01);
  EXPECT_NEAR(0.0, measurement.Rejection(), 0.01);
}

}  // namespace
}  // namespace render
