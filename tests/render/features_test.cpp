// What a sox or ffmpeg user reaches for: a target rate, a factor without a block length, the
// lowpass's delay taken off, several files at once, pipes, a machine-readable summary and a
// picture of the filter.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "tests/render/render_harness.h"
#include "tools/render/audio_file.h"
#include "tools/render/plot.h"

namespace render_testing {
namespace {

// Noise is written to a scratch directory, the tool is run on it, and the files, messages and JSON
// it produces are checked, in several tests against the module driven directly on the same
// samples. Files of doubles keep rounding to a sample format out of the way, so those comparisons
// can demand equal values rather than close ones. The response figures and the choice of WAV or
// RF64 are checked by calling the render functions in the test process.
constexpr int kDoubleWav = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;

class FeaturesTest : public ::testing::Test {
 protected:
  // Writes a single channel. A failed ASSERT leaves only this helper, not the test that called it,
  // so the test goes on and its later checks fail too.
  void Write(const std::string& name, const std::vector<double>& samples, int rate = 48000) {
    ASSERT_TRUE(WriteChannels(directory.Path(name), {samples}, kDoubleWav, rate)) << name;
  }

  // A file that is missing or unreadable gives a default Audio, so the caller's comparison reports
  // the failure instead of an empty optional being read.
  Audio Read(const std::string& name) { return ReadAudio(directory.Path(name)).value_or(Audio{}); }

  ScratchDirectory directory;
};

// Both runs keep the delay, so the output can be compared with the module's from the first frame
// on, without a shift.
TEST_F(FeaturesTest, ARateSetsTheFactorAndAFactorChoosesItsBlock) {
  const std::vector<double> signal = Noise(9000, 4);
  Write("in.wav", signal);
  // The default lowpass has 2 x 16 x factor + 1 taps.
  ToolRun run = RunTool(directory, {"in.wav", "r.wav", "--rate", "12000", "--keep-delay", "-q"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(12000, Read("r.wav").sampleRate);
  // 48000 / 12000 gives factor 4, and the default taps are then 2 x 16 x 4 + 1 = 129.
  EXPECT_EQ(DriveModuleDirectly(signal, {1024, std::nullopt, 4, 129}), Read("r.wav").frames);

  // 1024 has no divisor 3: the block becomes 1023, and the run says so.
  run = RunTool(directory, {"in.wav", "t.wav", "-f", "3", "--keep-delay"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // Position 0 is required, so the note has to be the first thing on stderr. 1023 is 3 x 341, one
  // away from 1024, while the next multiple, 1026, is two away.
  EXPECT_EQ(0u, run.err.find("vantrell-render: note: a play buffer of 1023 samples, the multiple "
                             "of factor 3 nearest 1024 (--block chooses another)\n"))
      << run.err;
  EXPECT_EQ(16000, Read("t.wav").sampleRate);
  // The direct run needs the adjusted block of 1023 as well, and 2 x 16 x 3 + 1 = 97 taps.
  EXPECT_EQ(DriveModuleDirectly(signal, {1023, std::nullopt, 3, 97}), Read("t.wav").frames);
}

TEST_F(FeaturesTest, TheDelayIsTrimmedByWholeOutputFramesAndTheTailFedThrough) {
  const std::vector<double> signal = Noise(5000, 6);
  Write("in.wav", signal);
  struct Case {
    int32_t factor, taps;
    // The filter delays by (taps - 1) / 2 input samples. 64 taps give 31.5, which is 7.875 output
    // frames at factor 4 and rounds to 8; those are 32 inputs, half a sample too many. 17 taps at
    // factor 2 give 8 / 2 = 4, and 33 taps at factor 8 give 16 / 8 = 2, both without a remainder.
    int64_t trimmed;  // round((taps - 1) / 2 / factor)
    const char* left;
  };
  for (const Case& c : {Case{4, 64, 8, "(0.5 samples early)"}, Case{2, 17, 4, "(exactly)"},
                        Case{8, 33, 2, "(0 samples late)"}}) {
    const std::string what = std::to_string(c.factor) + "/" + std::to_string(c.taps);
    const ToolRun run = RunTool(directory, {"in.wav", "out.wav", "-f", std::to_string(c.factor),
                                            "-t", std::to_string(c.taps)});
    ASSERT_EQ(0, run.exitCode) << run.err;
    // As a host gets it, with zeros after the end for the tail, moved earlier by the trim.
    std::vector<double> padded = signal;
    // The trimmed frames have to be made up at the end, which takes trimmed x factor more inputs,
    // and the further 1024 make whole blocks reach that far. For 4/64 the length is 5000 + 32 +
    // 1024 = 6056, so five whole blocks give 1280 frames, and 8 + 1250 = 1258 are needed.
    padded.resize(signal.size() + c.trimmed * c.factor + 1024, 0.0);
    const std::vector<double> late =
        DriveModuleDirectly(padded, {1024, std::nullopt, c.factor, c.taps});
    // Rounds up, so a last partial group of inputs still counts as a frame: 5001 inputs at factor
    // 4 would give 1251. The 5000 used here divide evenly by all three factors.
    const size_t count = (signal.size() + c.factor - 1) / c.factor;
    // The range is valid only while late holds at least trimmed + count frames, which the padding
    // provides.
    const std::vector<double> expected(late.begin() + c.trimmed, late.begin() + c.trimmed + count);
    EXPECT_EQ(expected, Read("out.wav").frames) << what;
    const std::string trim = "trimmed by " + std::to_string(c.trimmed) + " output frames ";
    if (std::string(c.left) != "(0 samples late)") {
      EXPECT_NE(std::string::npos, run.err.find(trim + c.left)) << what << ": " << run.err;
    }
  }
}

// The bad file stands between two good ones, so the second good file shows that the run went on
// after the failure. The exit status is still 1.
TEST_F(FeaturesTest, SeveralFilesOneLineEachAndAFailureStopsNoOther) {
  Write("a.wav", Noise(4800, 1));
  // A different rate and length from a.wav, so settings carried over from one file to the next
  // would show in the rate or the frame count.
  Write("b.wav", Noise(9600, 2), 44100);
  std::ofstream(directory.Path("bad.wav")) << "not audio";
  ASSERT_EQ(0, mkdir(directory.Path("out").c_str(), 0755));
  const ToolRun run =
      RunTool(directory, {"a.wav", "bad.wav", "b.wav", "-o", "out", "-f", "2", "-j", "1"});
  EXPECT_EQ(1, run.exitCode) << run.err;
  EXPECT_EQ(2400, Read("out/a.wav").FrameCount());
  EXPECT_EQ(4800, Read("out/b.wav").FrameCount());
  EXPECT_EQ(22050, Read("out/b.wav").sampleRate);
  EXPECT_NE(std::string::npos, run.err.find("a.wav -> out/a.wav: 1 channel, 48000 Hz -> 24000"));
  EXPECT_NE(std::string::npos, run.err.find("b.wav -> out/b.wav: 1 channel, 44100 Hz -> 22050"));
  EXPECT_NE(std::string::npos, run.err.find("3 files: 2 rendered, 1 failed, ")) << run.err;
  // The leading newline in the searched text means that the diagnostic has to start a line of its
  // own, after at least one earlier line.
  EXPECT_NE(std::string::npos, run.err.find("\nvantrell-render: bad.wav: not an audio file"))
      << run.err;
  EXPECT_EQ("", run.out) << "standard output carries only audio and JSON";
}

// Each file has its own noise, so samples that strayed from one file into another during the run
// with -j 6 would differ from the run with -j 1.
TEST_F(FeaturesTest, FilesRenderedAtOnceComeOutAsEachAlone) {
  std::vector<std::string> arguments;
  for (int k = 0; k < 6; ++k) {
    Audio audio;
    audio.channels = 3;
    audio.sampleRate = 48000;
    audio.format = kDoubleWav;
    audio.frames = Noise(3 * 20000, 10 + k);
    const std::string name = "in" + std::to_string(k) + ".wav";
    ASSERT_TRUE(WriteAudio(directory.Path(name), audio));
    arguments.push_back(name);
  }
  ASSERT_EQ(0, mkdir(directory.Path("alone").c_str(), 0755));
  ASSERT_EQ(0, mkdir(directory.Path("together").c_str(), 0755));
  // The options go into copies, because the last loop needs the bare file names to find each
  // output in both directories.
  std::vector<std::string> alone = arguments;
  alone.insert(alone.end(), {"-o", "alone", "-f", "4", "-j", "1", "-q"});
  std::vector<std::string> together = arguments;
  together.insert(together.end(), {"-o", "together", "-f", "4", "-j", "6", "-q"});
  ASSERT_EQ(0, RunTool(directory, alone).exitCode);
  const ToolRun run = RunTool(directory, together);
  ASSERT_EQ(0, run.exitCode) << run.err;
  // The decoded files, not their bytes: a float WAV's peak chunk holds the second at which it
  // was written.
  for (const std::string& name : arguments) {
    const Audio single = Read("alone/" + name);
    const Audio parallel = Read("together/" + name);
    EXPECT_EQ(single.format, parallel.format) << name;
    EXPECT_EQ(single.sampleRate, parallel.sampleRate) << name;
    EXPECT_EQ(single.channels, parallel.channels) << name;
    EXPECT_EQ(single.frames, parallel.frames) << name;
  }
}

// A dash has no extension to take a type from, hence --type.
TEST_F(FeaturesTest, StandardInputAndOutputWithAType) {
  const std::vector<double> signal = Noise(6000, 9);
  Write("in.wav", signal);
  ToolSetup setup;
  setup.standardInput = directory.Path("in.wav");
  const ToolRun run =
      RunningTool(directory, {"-", "-", "--type", "flac", "-f", "2", "--format", "pcm24", "--json"},
                  setup)
          .Wait();
  ASSERT_EQ(0, run.exitCode) << run.err;
  // The captured bytes go to a file so that they can be decoded. Binary mode keeps them unchanged,
  // and the temporary stream is closed before the next line reads the file.
  std::ofstream(directory.Path("piped.flac"), std::ios::binary) << run.out;
  const Audio out = Read("piped.flac");
  EXPECT_EQ(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, out.format);
  EXPECT_EQ(3000, out.FrameCount());
  // The JSON is on stderr here because standard output carries the audio; with a named output
  // file, as in the next test, it is on standard output.
  EXPECT_EQ(0u, run.err.find("{\"input\":\"-\",\"output\":\"-\",\"ok\":true,")) << run.err;
}

TEST_F(FeaturesTest, JsonVersionAndHelp) {
  Write("in.wav", Noise(4800, 3));
  ToolRun run = RunTool(directory, {"in.wav", "out.wav", "-f", "4", "-t", "64", "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // Compared only up to the peak, so the peak and what follows it, such as the seconds, need no
  // fixed value. The delay is (64 - 1) / 2 = 31.5 samples, and 8 trimmed frames are 32 samples,
  // which leaves -0.5. If the peak field were missing, find would return npos and the whole output
  // would be compared.
  EXPECT_EQ(
      "{\"input\":\"in.wav\",\"output\":\"out.wav\",\"ok\":true,\"channels\":1,\"input_rate\":"
      "48000,\"output_rate\":12000,\"input_frames\":4800,\"output_frames\":1200,\"factor\":4,"
      "\"pass_through\":false,\"taps\":64,\"block\":1024,\"delay_samples\":31.5,"
      "\"delay_trimmed_frames\":8,\"delay_left_samples\":-0.5,\"container\":\"wav\","
      "\"sample_format\":\"double\",\"gain_db\":0,\"clipped\":0,",
      run.out.substr(0, run.out.find("\"peak_dbfs\"")));
  EXPECT_NE(std::string::npos, run.out.find(",\"seconds\":")) << run.out;

  run = RunTool(directory, {"--version"});
  // VANTRELL_VERSION has to be defined as a string literal, since it is joined to its neighbours
  // at compile time.
  EXPECT_EQ(0u, run.out.find("vantrell-render " VANTRELL_VERSION " (libsndfile-")) << run.out;
  run = RunTool(directory, {"--help"});
  EXPECT_NE(std::string::npos, run.out.find("Default 32 x factor + 1 (129 at")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("--taps 16 is the module's")) << run.out;
}

TEST_F(FeaturesTest, APictureOfTheFilterAndTheSpectra) {
  Write("in.wav", Noise(48000, 5));
  ToolRun run = RunTool(directory, {"in.wav", "out.wav", "-f", "4", "--plot", "f.png", "-q"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // On failure cairo returns a surface that carries an error status, not a null pointer, so the
  // status has to be checked before the size means anything.
  cairo_surface_t* png = cairo_image_surface_create_from_png(directory.Path("f.png").c_str());
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png));
  EXPECT_EQ(960, cairo_image_surface_get_width(png));
  EXPECT_EQ(560, cairo_image_surface_get_height(png));
  // The caller owns the surface that cairo created and has to release it.
  cairo_surface_destroy(png);

  run = RunTool(directory, {"--demo", "demo.wav", "--plot", "demo.svg"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string svg = ReadText(directory.Path("demo.svg"));
  EXPECT_NE(std::string::npos, svg.find("<svg")) << "not an SVG picture";

  // The marks read the response the module's design gives: 61.6 dB at 1.5 times Nyquist.
  const std::vector<double> taps = render::ModuleLowpass(4, 64);
  // Frequencies are in cycles per input sample: at factor 4 the output's Nyquist is 0.5 / 4 =
  // 0.125, so the point read is 0.1875, or 9000 Hz at 48 kHz.
  EXPECT_NEAR(-61.6, render::ResponseDecibels(taps, 1.5 * 0.125), 0.05);
  // The same point with 16 taps is only 20.5 dB down, because a shorter filter falls off more
  // slowly.
  EXPECT_NEAR(-20.5, render::ResponseDecibels(render::ModuleLowpass(4, 16), 1.5 * 0.125), 0.05);
}

// No file is written; only the expected size decides. 1000 frames are 64,000 bytes and stay WAV,
// 67,108,864 x 64 is exactly 2^32 and already takes RF64, and -1, a length not known beforehand,
// takes RF64 as well.
TEST(OutputFormatTest, WavBecomesRf64WhereItMayPassFourGigabytes) {
  render::OutputPlan plan;
  plan.path = "out.wav";
  plan.channels = 8;
  plan.sampleRate = 48000;
  plan.inputSubtype = SF_FORMAT_DOUBLE;
  struct Case {
    int64_t frames;
    int major;
  };
  // 8 channels of doubles: 64 bytes a frame, 4 GiB at 67,108,864 frames.
  for (const Case& c :
       {Case{1000, SF_FORMAT_WAVEX}, Case{67108864, SF_FORMAT_RF64}, Case{-1, SF_FORMAT_RF64}}) {
    plan.expectedFrames = c.frames;
    render::OutputFormat format;
    // An empty result means that the plan was accepted; the format is read only after that.
    ASSERT_FALSE(render::ChooseOutputFormat(plan, &format).has_value());
    EXPECT_EQ(c.major | SF_FORMAT_DOUBLE, format.format) << c.frames;
  }
}

}  // namespace
}  // namespace render_testing
