// The renderer on what people feed it and where they send it: compressed files made by ffmpeg
// and sox, streams from their pipes with the placeholder lengths they write, cut and damaged
// files, /dev/stdout and /dev/null as the output, a gain that clips, and the JSON that scripts
// read with jq.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "tests/render/render_harness.h"

namespace render_testing {
namespace {

class RealFilesTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::vector<std::vector<double>>& channels,
             int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = 48000) {
    ASSERT_TRUE(WriteChannels(directory.Path(name), channels, format, rate)) << name;
  }

  // `command` run in the scratch directory, with "TOOL" standing for the renderer and its
  // module; nullopt when a tool it needs is not installed.
  std::optional<std::string> Run(std::string command) {
    const std::string tool = ToolPath() + " --module " + ModulePath();
    for (size_t at; (at = command.find("TOOL")) != std::string::npos;)
      command.replace(at, 4, tool);
    return Shell("cd " + directory.Path("") + " && { " + command + "; }");
  }

  Audio Read(const std::string& name) { return ReadAudio(directory.Path(name)).value_or(Audio{}); }

  ScratchDirectory directory;
};

TEST_F(RealFilesTest, CompressedInputsGivePcm16Wav) {
  const std::optional<std::string> made =
      Run("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=0.5:sample_rate=48000 "
          "-c:a libmp3lame in.mp3 && sox -n -r 48000 in.ogg synth 0.5 sine 440 vol 0.5");
  if (!made) GTEST_SKIP() << "ffmpeg or sox is not installed";
  ASSERT_EQ("", *made);
  for (const char* input : {"in.mp3", "in.ogg"}) {
    const ToolRun run = RunTool(directory, {input, "out.wav", "--rate", "12000"});
    ASSERT_EQ(0, run.exitCode) << input << ": " << run.err;
    EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, Read("out.wav").format) << input;
    EXPECT_EQ(12000, Read("out.wav").sampleRate) << input;
    EXPECT_NE(std::string::npos, run.err.find("; writing Signed 16 bit PCM\n")) << run.err;
  }
}

TEST_F(RealFilesTest, PipesFromSoxAndFfmpegAreNotCalledTruncated) {
  // Neither can seek back to write the length: sox leaves 0x7FFFF000 bytes in the header,
  // ffmpeg 0xFFFFFFFF.
  for (const char* writer : {"sox -n -b 16 -r 48000 -c 2 -t wav - synth 3 sine 440 vol 0.5",
                             "ffmpeg -v error -f lavfi -i sine=duration=3:sample_rate=48000 "
                             "-f wav -"}) {
    const std::optional<std::string> run =
        Run(std::string(writer) + " 2>/dev/null | TOOL - o.wav --rate 12000; echo status $?");
    if (!run) GTEST_SKIP() << writer << ": not installed";
    EXPECT_EQ(std::string::npos, run->find("truncated")) << writer << ":\n" << *run;
    EXPECT_NE(std::string::npos, run->find("144000 -> 36000 frames")) << writer << ":\n" << *run;
    EXPECT_NE(std::string::npos, run->find("status 0\n")) << *run;
  }
}

TEST_F(RealFilesTest, AFileCutInsideItsHeaderIsCalledTruncated) {
  Write("full.wav", {Noise(480, 1)});
  const std::string bytes = ReadText(directory.Path("full.wav"));
  // 43 bytes end inside the data chunk's size; 44 to 46 inside the samples.
  for (size_t length : {43u, 44u, 46u}) {
    std::ofstream(directory.Path("cut.wav"), std::ios::binary) << bytes.substr(0, length);
    const ToolRun run = RunTool(directory, {"cut.wav", "out.wav", "-f", "2", "--json"});
    EXPECT_EQ(0, run.exitCode) << length << ": " << run.err;
    EXPECT_NE(std::string::npos, run.err.find("warning: cut.wav: truncated")) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("\"truncated\":true")) << run.out;
  }
  // A whole file of no frames is 44 bytes too.
  Write("empty.wav", {{}});
  const ToolRun run = RunTool(directory, {"empty.wav", "out.wav", "-f", "2", "--json"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"truncated\":false")) << run.out;
  EXPECT_EQ("", run.err);
  const ToolRun summary = RunTool(directory, {"empty.wav", "out.wav", "-f", "2"});
  EXPECT_NE(std::string::npos, summary.err.find("0 -> 0 frames, silent,")) << summary.err;
}

TEST_F(RealFilesTest, NanAndInfiniteSamplesAreCountedAndWarnedOf) {
  std::vector<double> samples = Noise(4800, 2);
  samples[100] = std::numeric_limits<double>::quiet_NaN();
  samples[2000] = std::numeric_limits<double>::infinity();
  samples[3000] = -std::numeric_limits<double>::infinity();
  Write("bad.wav", {samples}, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun run = RunTool(directory, {"bad.wav", "out.wav", "-f", "2", "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("warning: bad.wav: 3 samples are NaN or infinite"))
      << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"nonfinite_input_samples\":3,")) << run.out;
}

TEST_F(RealFilesTest, TheClippingHintCountsTheGainGiven) {
  std::vector<double> square(48000);
  for (size_t n = 0; n < square.size(); ++n)
    square[n] = (n / 240) % 2 == 0 ? 1.0 : -1.0;
  Write("square.wav", {square}, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  const ToolRun loud =
      RunTool(directory, {"square.wav", "out.wav", "-f", "2", "--format", "pcm16", "--gain", "6"});
  ASSERT_EQ(0, loud.exitCode) << loud.err;
  const size_t at = loud.err.find("(--gain ");
  ASSERT_NE(std::string::npos, at) << loud.err;
  const std::string hint = loud.err.substr(at + 8, loud.err.find(' ', at + 8) - at - 8);
  EXPECT_NE(std::string::npos, loud.err.find(" brings the peak to 0 dBFS)")) << loud.err;

  // Following it leaves the peak within a tenth of a dB below full scale, nothing clipped.
  const ToolRun followed = RunTool(directory, {"square.wav", "out.wav", "-f", "2", "--format",
                                               "pcm16", "--gain", hint, "--json"});
  ASSERT_EQ(0, followed.exitCode) << followed.err;
  EXPECT_NE(std::string::npos, followed.out.find("\"clipped\":0,")) << followed.out;
  const size_t peak = followed.out.find("\"peak_dbfs\":");
  ASSERT_NE(std::string::npos, peak);
  const double decibels = std::atof(followed.out.c_str() + peak + 12);
  EXPECT_LE(decibels, 0.0);
  EXPECT_GT(decibels, -0.2) << "hint " << hint;
}

TEST_F(RealFilesTest, DevStdoutOnAPipeIsStandardOutput) {
  Write("in.wav", {Noise(4800, 3), Noise(4800, 4)});
  const std::optional<std::string> run =
      Run("TOOL in.wav /dev/stdout --type flac -f 2 --json 2>report.json | cat > piped.flac; "
          "echo status $?");
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ("status 0\n", *run);
  EXPECT_EQ(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Read("piped.flac").format);
  EXPECT_EQ(2400, Read("piped.flac").FrameCount());
  // Standard output carries the audio, so the JSON goes to standard error, alone.
  const std::string report = ReadText(directory.Path("report.json"));
  EXPECT_EQ(0u, report.find("{\"input\":\"in.wav\",\"output\":\"/dev/stdout\",\"ok\":true,"))
      << report;
  EXPECT_EQ(1, std::count(report.begin(), report.end(), '\n')) << report;
  // A stream has no extension to name the container by.
  const std::optional<std::string> untyped = Run("TOOL in.wav /dev/stdout -f 2 2>&1 | cat");
  ASSERT_TRUE(untyped.has_value());
  EXPECT_NE(std::string::npos, untyped->find(".mp3, or give --type)")) << *untyped;
}

TEST_F(RealFilesTest, DevNullIsADryRunThatRendersAndReports) {
  Write("in.wav", {Noise(4800, 5)});
  const std::vector<std::string> before = directory.Entries();
  const ToolRun run = RunTool(directory, {"in.wav", "/dev/null", "-f", "4", "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(0u, run.out.find("{\"input\":\"in.wav\",\"output\":\"/dev/null\",\"ok\":true,"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\"output_frames\":1200,")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\"container\":\"wav\",")) << run.out;
  EXPECT_EQ(before, directory.Entries());
  struct stat null {};
  ASSERT_EQ(0, stat("/dev/null", &null));
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "/dev/null is still the device";
}

// With --json, the stream that carries the JSON carries one object per line and nothing else,
// whether the run succeeds, notes something, warns or fails.
TEST_F(RealFilesTest, TheJsonStreamCarriesOnlyJson) {
  Write("in.wav", {Noise(4800, 6)});
  struct Case {
    const char* command;
    const char* stream;  // the file the JSON was sent to
    const char* query;   // a jq expression over the one object
    const char* answer;
  };
  for (const Case& c : {
           // A note (the block for factor 3) and the audio on standard output.
           Case{"TOOL in.wav - --type wav -f 3 --json >out.wav 2>json.txt", "json.txt",
                ".ok, (.notes | length), .taps, .sample_format", "true\n1\n97\n\"pcm16\"\n"},
           Case{"TOOL in.wav out.flac -f 2 --gain 20 --json >json.txt 2>people.txt", "json.txt",
                ".container, (.warnings | length), .clipped > 0", "\"flac\"\n1\ntrue\n"},
           Case{"TOOL missing.wav - --type wav --json 2>json.txt", "json.txt", ".ok, .error",
                "false\n\"missing.wav: cannot open: No such file or directory\"\n"},
           Case{"TOOL in.wav - --json 2>json.txt", "json.txt", ".ok",
                "false\n"},  // fails before any file: no --type for standard output
           // The trace would share the JSON's stream: refused, as JSON.
           Case{"TOOL in.wav - --type wav -f 2 --json --trace >out.wav 2>json.txt", "json.txt",
                ".ok", "false\n"},
       }) {
    const std::optional<std::string> run =
        Run(std::string(c.command) + "; jq -c -e '" + c.query + "' " + c.stream + " 2>&1 || true");
    if (!run) GTEST_SKIP() << "jq is not installed";
    EXPECT_EQ(c.answer, *run) << c.command << "\n" << ReadText(directory.Path(c.stream));
    const std::string json = ReadText(directory.Path(c.stream));
    EXPECT_EQ(1, std::count(json.begin(), json.end(), '\n')) << c.command << "\n" << json;
  }
}

TEST_F(RealFilesTest, RatesTakeSoxsSuffixAndAgreeWithAFactor) {
  Write("in.wav", {Noise(4800, 7)});
  ToolRun run = RunTool(directory, {"in.wav", "out.wav", "--rate", "12k", "-q"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(12000, Read("out.wav").sampleRate);
  run = RunTool(directory, {"in.wav", "out.wav", "-f", "4", "--rate", "12000", "-q"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  run = RunTool(directory, {"in.wav", "out.wav", "--rate", "22.05k", "-q"});
  EXPECT_EQ(2, run.exitCode) << "22050 Hz is no whole factor of 48000 Hz: " << run.err;
}

}  // namespace
}  // namespace render_testing
