// What the renderer must never do to a user's files and ears: replace what it may not, leave
// anything behind when stopped or killed, clip or distort without a word, write files other
// tools cannot read, or lose what the input said about itself. Checked with the real tools
// where they exist (sox, ffprobe, flac).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/render/render_harness.h"
#include "tools/render/demo.h"

namespace render_testing {
namespace {

// The tests put input files in a scratch directory, run the renderer there as a child process and
// judge it from outside: by exit status, message text, file modes, the directory listing and the
// audio read back. Tests on stopped and failed runs list the directory after writing the input and
// again after the run, so a stray file makes the two lists differ. Outside tools run through
// Shell, whose empty result is taken to mean that the tool is not installed; several checks are
// then left out.
constexpr double kPi = 3.14159265358979323846;

// Each phase is computed from n instead of being accumulated, so rounding errors do not build up
// over long signals. `amplitude` is linear, not in dB, and `rate` has to match the rate the file
// is written with: 1000 Hz at 48000 gives 48 samples per period.
std::vector<double> Sine(size_t count, double frequency, double amplitude, double rate = 48000) {
  std::vector<double> samples(count);
  for (size_t n = 0; n < count; ++n)
    samples[n] = amplitude * std::sin(2 * kPi * frequency * static_cast<double>(n) / rate);
  return samples;
}

// gtest constructs this fixture anew for each test, so the tests share no member state. The
// helpers take bare file names and resolve them against `directory`.
class FileSafetyTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::vector<std::vector<double>>& channels,
             int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = 48000) {
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper:
    // the test is marked as failed but goes on with its next statement.
    ASSERT_TRUE(WriteChannels(directory.Path(name), channels, format, rate)) << name;
  }

  // A render long enough to be stopped while it runs: a minute of audio through a long filter.
  void WriteLongInput() { Write("long.wav", {Noise(48000 * 60, 3)}); }

  std::string Tool(const std::string& command) {
    // The commands name their files relative to the scratch directory, hence the cd. In `cd d &&
    // a; echo status $?` the && guards only `a`; the echo still runs and prints the status of
    // whatever failed.
    return "cd " + directory.Path("") + " && " + command;
  }

  ScratchDirectory directory;
};

// The cases build on one another: the file refused in the first is made writable and replaced in
// the second, and the third adds a link beside it.
TEST_F(FileSafetyTest, AnExistingOutputIsReplacedOnlyAsTheUserMayAndKeepsItsMode) {
  Write("in.wav", {Noise(4096, 1)});
  const std::string out = directory.Path("out.wav");

  // Write-protected: refused, left as it was.
  std::ofstream(out) << "keep me";
  // The temporary stream above is destroyed at the end of its statement, so the text is on disk
  // before the mode changes. 0444 takes the write permission from the owner too.
  chmod(out.c_str(), 0444);
  ToolRun run = RunTool(directory, {"in.wav", "out.wav", "-f", "2"});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("vantrell-render: out.wav: cannot write: it is write-protected\n", run.err);
  EXPECT_EQ("keep me", ReadText(out));

  // Private: stays private.
  chmod(out.c_str(), 0600);
  run = RunTool(directory, {"in.wav", "out.wav", "-f", "2", "-q"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  struct stat status {};
  ASSERT_EQ(0, stat(out.c_str(), &status));
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. Under
  // the common umask 022 a newly created file would typically be 0644, so 0600 shows that the old
  // mode was carried over.
  EXPECT_EQ(0600u, status.st_mode & 07777);
  // The file held plain text until now, so being readable as audio proves that it was really
  // replaced.
  EXPECT_TRUE(ReadAudio(out).has_value());

  // A link: written through, still a link.
  ASSERT_EQ(0, mkdir(directory.Path("takes").c_str(), 0755));
  // A relative target is resolved from the link's own directory. takes/real.wav does not exist
  // yet, so the run has to create it through a dangling link.
  ASSERT_EQ(0, symlink("takes/real.wav", directory.Path("link.wav").c_str()));
  run = RunTool(directory, {"in.wav", "link.wav", "-f", "2", "-q"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  // lstat describes the link itself; stat would follow it and report a regular file even if the
  // link were intact.
  ASSERT_EQ(0, lstat(directory.Path("link.wav").c_str(), &status));
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_TRUE(ReadAudio(directory.Path("takes/real.wav")).has_value());
  EXPECT_EQ(2048, ReadAudio(directory.Path("takes/real.wav"))->FrameCount());
}

// SIGKILL cannot be caught, so no cleanup code gets to run. The listing can only match if the
// output has no visible name while it is still being written.
TEST_F(FileSafetyTest, AKilledRunLeavesNothingBehind) {
  WriteLongInput();
  const std::vector<std::string> before = directory.Entries();
  // The 65536 taps over 2,880,000 frames keep the tool busy past the sleep. Were it to finish
  // first, out.wav would exist and the comparison below would fail.
  RunningTool tool(directory,
                   {"long.wav", "out.wav", "--factor", "4", "--taps", "65536", "--quiet"});
  usleep(700 * 1000);  // well into the render
  tool.Signal(SIGKILL);
  // Waiting first makes sure that the process is gone before the directory is listed.
  tool.Wait();
  EXPECT_EQ(before, directory.Entries()) << "a temporary file is visible";
}

// The expected statuses follow the shell's convention of 128 plus the signal number: SIGINT is 2,
// giving 130, and SIGTERM is 15, giving 143. One listing serves all the runs because none of them
// may change the directory.
TEST_F(FileSafetyTest, SignalsStopTheRunWithTheirExitStatusAndNothingWritten) {
  WriteLongInput();
  const std::vector<std::string> before = directory.Entries();
  struct Case {
    int signal;
    int exitCode;
  };
  for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    RunningTool tool(directory,
                     {"long.wav", "out.wav", "--factor", "4", "--taps", "65536", "--quiet"});
    usleep(500 * 1000);
    tool.Signal(c.signal);
    const ToolRun run = tool.Wait();
    EXPECT_EQ(c.exitCode, run.exitCode) << c.signal << ": " << run.err;
    EXPECT_EQ("vantrell-render: interrupted: nothing written\n", run.err);
    EXPECT_EQ(before, directory.Entries());
  }
  // Within one block that would take minutes, a second Ctrl-C ends the run at once.
  RunningTool tool(directory,
                   {"long.wav", "out.wav", "--block", "1048576", "-f", "2", "-t", "1048576", "-q"});
  usleep(500 * 1000);
  tool.Signal(SIGINT);
  // The pause lets the first SIGINT be delivered before the second is sent. Two pending signals of
  // the same number merge into one, and the run would then see a single Ctrl-C.
  usleep(200 * 1000);
  tool.Signal(SIGINT);
  const ToolRun run = tool.Wait(60);
  EXPECT_EQ(130, run.exitCode) << run.err;
  EXPECT_EQ(before, directory.Entries());
}

TEST_F(FileSafetyTest, RunningOutOfMemoryFailsCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // 1,024 channels with blocks of 1,048,576 samples want gigabytes for their blocks alone.
  Write("wide.wav", std::vector<std::vector<double>>(1024, Noise(16, 5)));
  const std::vector<std::string> before = directory.Entries();
  ToolSetup setup;
  // The product is 4,096,000,000 bytes, beyond a 32-bit int, hence the uint64_t. Even at four
  // bytes a sample, one block for each of the 1024 channels takes 4,294,967,296 bytes, which is
  // over this limit, although the input has only 16 frames.
  setup.addressSpace = uint64_t{4000000} * 1024;  // as ulimit -v 4000000
  const ToolRun run =
      RunningTool(directory, {"wide.wav", "out.wav", "--block", "1048576", "-f", "2", "-q"}, setup)
          .Wait();
  EXPECT_EQ(1, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("out of memory")) << run.err;
  // Exactly one newline means exactly one line of message, however many allocations failed.
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
  EXPECT_EQ(before, directory.Entries());
}

TEST_F(FileSafetyTest, ClippingIsCountedAndReportedAndGainAvoidsIt) {
  // A full-scale square wave: the lowpass overshoots its edges.
  std::vector<double> square(48000);
  // Each level lasts 60 samples, so the period is 120 samples, or 400 Hz at 48000. The two levels
  // are the highest and lowest values that 16 bits can hold, 32767 and -32768 steps.
  for (size_t n = 0; n < square.size(); ++n)
    square[n] = (n / 60) % 2 == 0 ? 32767.0 / 32768 : -1.0;
  Write("square.wav", {square});
  ToolRun run = RunTool(directory, {"square.wav", "out.wav", "-f", "2", "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("vantrell-render: warning: out.wav: ")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find(" samples clipped, peak +")) << run.err;
  const size_t at = run.out.find("\"clipped\":");
  // This has to stop the test, because the next line does arithmetic on the position found. The
  // key with its quotes and colon is 10 characters long, so at + 10 is where the number starts,
  // and atol stops at the character after it.
  ASSERT_NE(std::string::npos, at) << run.out;
  EXPECT_GT(std::atol(run.out.c_str() + at + 10), 1000) << run.out;

  // -3 dB multiplies by about 0.708, which leaves room for peaks up to 1.41 times full scale. The
  // warning must then be gone altogether, so standard error is compared with the empty string.
  run = RunTool(directory, {"square.wav", "quiet.wav", "-f", "2", "--gain", "-3", "--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_NE(std::string::npos, run.out.find("\"clipped\":0,")) << run.out;
}

// The level of the strongest harmonic (2 to 5) of `fundamental` relative to it, in dB.
double WorstHarmonic(const std::vector<double>& samples, double fundamental, double rate) {
  // Levels are in dB, so subtracting this one gives the ratio to the fundamental. The harmonics
  // have to stay below half of `rate` or they would fold onto other frequencies: for 1000 Hz at
  // 24000 the highest is 5000, below 12000.
  const double base =
      render::ToneLevel(samples.data(), static_cast<int64_t>(samples.size()), fundamental, rate);
  double worst = -300;
  for (int k = 2; k <= 5; ++k) {
    worst = std::max(worst, render::ToneLevel(samples.data(), static_cast<int64_t>(samples.size()),
                                              k * fundamental, rate) -
                                base);
  }
  return worst;
}

TEST_F(FileSafetyTest, QuietSignalsAreDitheredInto16BitsUnlessAskedNotTo) {
  // A -80 dBFS tone, three and a bit steps of 16 bits high.
  Write("quiet.wav", {Sine(48000 * 8, 1000, std::pow(10.0, -80.0 / 20))},
        SF_FORMAT_WAV | SF_FORMAT_DOUBLE);
  // The input is stored as doubles so that its own rounding adds no harmonics, and pcm16 is asked
  // for because the output otherwise keeps the input's sample format.
  ASSERT_EQ(0, RunTool(directory, {"quiet.wav", "d.wav", "-f", "2", "--format", "pcm16"}).exitCode);
  ASSERT_EQ(0, RunTool(directory,
                       {"quiet.wav", "n.wav", "-f", "2", "--format", "pcm16", "--dither", "none"})
                   .exitCode);
  const std::vector<double> dithered = ReadAudio(directory.Path("d.wav"))->frames;
  const std::vector<double> plain = ReadAudio(directory.Path("n.wav"))->frames;
  // Without dither the rounding error repeats with the tone, here every 24 output samples, and so
  // gathers at its harmonics. Dither breaks that pattern and spreads the error as noise, which
  // leaves little at any one harmonic.
  EXPECT_GT(WorstHarmonic(plain, 1000, 24000), -40) << "rounding alone distorts";
  EXPECT_LT(WorstHarmonic(dithered, 1000, 24000), -50);
}

TEST_F(FileSafetyTest, EmptyAndTruncatedInputs) {
  // This is one channel with no samples, not a file without channels.
  Write("empty.wav", {std::vector<double>{}});
  ToolRun run = RunTool(directory, {"empty.wav", "empty.flac", "-f", "2", "-q"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::optional<Audio> empty = ReadAudio(directory.Path("empty.flac"));
  ASSERT_TRUE(empty.has_value()) << "libsndfile cannot read the empty FLAC file";
  EXPECT_EQ(0, empty->FrameCount());
  if (std::optional<std::string> flac = Shell(Tool("flac -t -s empty.flac; echo status $?"))) {
    EXPECT_NE(std::string::npos, flac->find("status 0")) << "flac -t: " << *flac;
  }

  // A WAV file cut short: its header promises 4096 frames.
  Write("whole.wav", {Noise(4096, 2)});
  const std::string whole = ReadText(directory.Path("whole.wav"));
  // After the 44 bytes of header come 1000 mono samples of two bytes each, 2044 bytes in all.
  std::ofstream(directory.Path("cut.wav"), std::ios::binary) << whole.substr(0, 44 + 2 * 1000);
  run = RunTool(directory, {"cut.wav", "out.wav", "-f", "2", "-q"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(
      "vantrell-render: warning: cut.wav: truncated: its header promises 4096 frames, the file "
      "holds 1000\n",
      run.err);
  // The length follows the 1000 frames present, halved; going by the header would give 2048.
  EXPECT_EQ(500, ReadAudio(directory.Path("out.wav"))->FrameCount());
}

TEST_F(FileSafetyTest, CompressedInputsAndEveryOutputLibsndfileWrites) {
  Write("in.ogg", {Sine(48000, 440, 0.5)}, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  ToolRun run = RunTool(directory, {"in.ogg", "out.wav", "-f", "2"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("vantrell-render: note: out.wav: WAV cannot hold Vorbis"))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("writing Signed 16 bit PCM")) << run.err;
  // The mask compares only the sample format, so the check does not depend on which kind of WAV
  // header was written.
  EXPECT_EQ(SF_FORMAT_PCM_16, ReadAudio(directory.Path("out.wav"))->format & SF_FORMAT_SUBMASK);

  struct Case {
    const char* name;
    int format;  // as libsndfile reads it back
  };
  Write("in.wav", {Sine(48000, 440, 0.5)});
  for (const Case& c : {Case{"o.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                        Case{"o.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
                        Case{"o.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                        Case{"o.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
                        Case{"o.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
                        Case{"o.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16}}) {
    // No --format is given, so the name alone selects container and codec. Factor 4 turns 48000
    // into 12000 Hz, a rate that both Opus and MP3 support.
    run = RunTool(directory, {"in.wav", c.name, "-f", "4", "-q"});
    ASSERT_EQ(0, run.exitCode) << c.name << ": " << run.err;
    const std::optional<Audio> out = ReadAudio(directory.Path(c.name));
    ASSERT_TRUE(out.has_value()) << c.name;
    EXPECT_EQ(c.format, out->format) << c.name;
    EXPECT_EQ(12000, out->sampleRate) << c.name;
    // Opus always decodes at 48 kHz; its header keeps the rate it was made at for libsndfile.
    if (c.name == std::string("o.opus")) continue;
    if (std::optional<std::string> probe = Shell(Tool("ffprobe -v error -show_entries "
                                                      "stream=sample_rate -of csv=p=0 " +
                                                      std::string(c.name)))) {
      EXPECT_EQ("12000\n", *probe) << c.name;
    }
  }
}

TEST_F(FileSafetyTest, ChannelLayoutTagsAndTheExtensibleFormatGoOver) {
  for (const char* layout : {"5.1", "quad"}) {
    // `pan` copies the one noise channel into four outputs, or six for 5.1. The filter is quoted
    // because the shell would take each | for a pipe, and -y lets the second layout overwrite the
    // first one's in.wav.
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i anoisesrc=a=0.1:d=0.2 -af "
        "\"pan=" +
        std::string(layout) + "|c0=c0|c1=c0|c2=c0|c3=c0" +
        (std::string(layout) == "5.1" ? "|c4=c0|c5=c0" : "") +
        "\" -metadata title=\"Take 3\" -metadata artist=Vantrell "
        "-c:a pcm_s24le in.wav";
    std::optional<std::string> made = Shell(Tool(make));
    if (!made) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_EQ("", *made);
    for (const char* format : {"pcm24", "float"}) {
      const ToolRun run =
          RunTool(directory, {"in.wav", "out.wav", "-f", "2", "--format", format, "-q"});
      ASSERT_EQ(0, run.exitCode) << run.err;
      // A plain WAV header gives only a channel count; the speaker layout needs the channel mask
      // of the extensible format. An optional without a value is unequal to any string, so this
      // check also fails if Shell returns nothing.
      EXPECT_EQ(layout + std::string("\n"),
                Shell(Tool("ffprobe -v error -show_entries stream=channel_layout -of csv=p=0 "
                           "out.wav")))
          << layout << " " << format;
      EXPECT_EQ("Take 3\n", Shell(Tool("ffprobe -v error -show_entries format_tags=title -of "
                                       "csv=p=0 out.wav")));
      // sox 14.4 reads one more size field after an extensible chunk of floats and warns that
      // it is missing; it reads the file all the same.
      if (std::optional<std::string> sox = Shell(Tool("sox out.wav -n; echo status $?"))) {
        EXPECT_NE(std::string::npos, sox->find("status 0")) << *sox;
        if (format == std::string("pcm24")) {
          EXPECT_EQ("status 0\n", *sox);
        }
      }
    }
  }
}

// A block of 997 splits the 2000 frames into 997, 997 and 6, so a partial block is passed through
// as well. Comparing the frames for exact equality rules out dither, filtering and any shift in
// time.
TEST_F(FileSafetyTest, APassThroughSaysSoAndIsNotDithered) {
  Write("in.wav", {Noise(2000, 8)});
  const ToolRun run = RunTool(directory, {"in.wav", "out.wav", "--block", "997", "-f", "1"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("factor 1, pass-through (nothing filtered)"))
      << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("taps")) << run.err;
  EXPECT_EQ(ReadAudio(directory.Path("in.wav"))->frames,
            ReadAudio(directory.Path("out.wav"))->frames);
}

}  // namespace
}  // namespace render_testing
