// The renderer run as a user runs it, on small generated files: what it writes is compared
// with the lowpass taps themselves (for an impulse) and with the module driven directly.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dsp/reduction_lowpass.h"
#include "tests/render/render_harness.h"

namespace render_testing {
namespace {

// Generated signals are written to a scratch directory, rendered by the tool as a child process,
// and the files it writes are read back. The reference is either DriveModuleDirectly with the same
// block, vector, factor and taps, or the lowpass taps for an impulse. Tests that use these
// references pass --keep-delay, so the output's first frame lines up with the reference's first.
// With double samples the comparison is exact equality; only the 16-bit output needs a tolerance.
// Tests of messages, listings and traces call RunTool themselves and search its streams.
constexpr int kDoubleWav = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
// WAV output carries the extensible format chunk, which libsndfile reads as WAVEX.
constexpr int kDoubleWavOut = SF_FORMAT_WAVEX | SF_FORMAT_DOUBLE;
constexpr double kPi = 3.14159265358979323846;

// The vector gets its full size first, because the design function is handed only a bare pointer
// and the count to fill.
std::vector<double> Taps(int32_t factor, int32_t count) {
  std::vector<double> taps(count);
  DesignReductionLowpass(factor, count, taps.data());
  return taps;
}

// Stream buffer iterators read raw bytes, where formatted extraction would skip those that look
// like white space. A file that cannot be opened gives an empty vector, so a comparison fails
// instead of throwing.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Input is written as doubles at 48000 Hz unless a test says otherwise, which keeps rounding out
// of the file and lets the results be compared exactly.
class RenderTest : public ::testing::Test {
 protected:
  // Writes `channels` as `name` in the scratch directory.
  void WriteInput(const std::string& name, const std::vector<std::vector<double>>& channels,
                  int format = kDoubleWav, int rate = 48000) {
    ASSERT_TRUE(WriteChannels(directory.Path(name), channels, format, rate)) << name;
  }

  // Runs the tool and expects it to succeed and write `output`.
  Audio Render(const std::vector<std::string>& arguments, const std::string& output) {
    // Only EXPECT checks are used here, since ASSERT cannot be used in a function that returns a
    // value. After a failure the caller still gets an Audio, an empty one if nothing could be
    // read, and its own comparisons report the rest.
    const ToolRun run = RunTool(directory, arguments);
    EXPECT_EQ(0, run.exitCode) << run.err;
    std::optional<Audio> audio = ReadAudio(directory.Path(output));
    EXPECT_TRUE(audio.has_value()) << output << " not written; " << run.err;
    return audio.value_or(Audio{});
  }

  ScratchDirectory directory;
};

// Filtering an impulse yields the taps, and reduction keeps one frame in `factor`, so output frame
// k is tap k * factor. With factor 4 and 64 taps, frames 0 to 15 hold taps 0, 4, up to 60, and the
// others are zero.
TEST_F(RenderTest, AnImpulseComesOutAsEveryFactorthTap) {
  struct Case {
    int32_t factor, taps, block;
  };
  // 5 taps, the shortest lowpass, still passes the impulse through.
  for (const Case& c : {Case{4, 64, 256}, Case{2, 16, 1024}, Case{8, 33, 512}, Case{4, 5, 256}}) {
    // The input is two blocks long and each filter here is shorter than one block, so the second
    // block's output must be all zeros. Anything wrongly repeated or carried over would show
    // there.
    std::vector<double> impulse(2 * c.block, 0.0);
    impulse[0] = 1.0;
    WriteInput("impulse.wav", {impulse});
    const Audio out =
        Render({"impulse.wav", "out.wav", "--keep-delay", "--block", std::to_string(c.block),
                "--factor", std::to_string(c.factor), "--taps", std::to_string(c.taps)},
               "out.wav");
    const std::string what = "factor " + std::to_string(c.factor);
    EXPECT_EQ(48000 / c.factor, out.sampleRate) << what;
    EXPECT_EQ(kDoubleWavOut, out.format) << what << ": the input's sample format is kept";
    const std::vector<double> taps = Taps(c.factor, c.taps);
    std::vector<double> expected(2 * c.block / c.factor, 0.0);
    // The bound is on the tap index, not on k: 33 taps at factor 8 give five values, from taps 0,
    // 8, 16, 24 and 32.
    for (size_t k = 0; k * c.factor < taps.size(); ++k)
      expected[k] = taps[k * c.factor];
    EXPECT_EQ(expected, out.frames) << what;
  }
}

TEST_F(RenderTest, ChannelsKeepTheirOrderEachThroughItsOwnInstance) {
  // A different seed for each channel makes swapped channels or a filter history shared between
  // them visible.
  const std::vector<std::vector<double>> channels = {Noise(3000, 1), Noise(3000, 2),
                                                     Noise(3000, 3)};
  WriteInput("three.wav", channels);
  const Audio out =
      Render({"three.wav", "out.wav", "--keep-delay", "-f", "4", "-t", "24"}, "out.wav");
  // The channel count has to be right before Channel(c) is called for each of the three.
  ASSERT_EQ(3, out.channels);
  for (int c = 0; c < 3; ++c) {
    // The fields are block, vector length, factor and taps. 1024 is the block the tool uses when
    // no --block is given, and 3000 frames fill two such blocks and part of a third.
    EXPECT_EQ(DriveModuleDirectly(channels[c], {1024, std::nullopt, 4, 24}), out.Channel(c))
        << "channel " << c + 1;
  }
}

// Pinned to one core, reading, filtering and writing take turns on one thread; the file is the
// same, over several batches and a partial last block.
TEST_F(RenderTest, OnOneCoreTheStagesTakeTurnsAndWriteTheSameFile) {
  // 100001 frames make 97 full blocks of 1024 and a last one of 673.
  const std::vector<std::vector<double>> channels = {Noise(100001, 4), Noise(100001, 5)};
  WriteInput("two.wav", channels);
  const std::vector<std::string> arguments = {
      "two.wav", "out.wav", "--keep-delay", "--format", "double", "-f", "4", "-t", "24"};
  // Both runs write out.wav. This result is already in memory when the second run replaces the
  // file.
  const Audio spread = Render(arguments, "out.wav");
  cpu_set_t all;
  // The current mask is saved both to choose a core from and to be put back afterwards.
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // The first core in the allowed set is taken rather than core 0, which the process may not be
  // permitted to use; asking for a forbidden core alone would make sched_setaffinity fail. The
  // loop ends once one core is set.
  for (int core = 0; core < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++core) {
    if (CPU_ISSET(core, &all)) CPU_SET(core, &one);
  }
  // The child the harness starts inherits this thread's cores.
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const Audio pinned = Render(arguments, "out.wav");
  // The mask is restored before the results are compared, so the tests that follow in this process
  // are not left on one core. Render does not throw the test out on failure, so this line is still
  // reached.
  ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
  EXPECT_EQ(spread.frames, pinned.frames);
  // Equal files could both be wrong in the same way, so one channel is also checked against the
  // module.
  EXPECT_EQ(DriveModuleDirectly(channels[1], {1024, std::nullopt, 4, 24}), pinned.Channel(1));
}

TEST_F(RenderTest, APartialLastBlockIsPaddedAndTheOutputCutToLength) {
  // The lengths lie on and around the block of 256, go down to a single frame, and include counts
  // that are not multiples of the factor.
  for (size_t frames : {1000u, 1001u, 1u, 255u, 256u, 257u}) {
    const std::vector<double> signal = Noise(frames, 7);
    WriteInput("short.wav", {signal});
    const Audio out = Render(
        {"short.wav", "out.wav", "--keep-delay", "--block", "256", "--factor", "4", "--taps", "16"},
        "out.wav");
    // The division rounds up, because frames 0, 4, 8 and so on of the input each give an output:
    // 1000 frames give 250, 1001 give 251, and 1 gives 1.
    EXPECT_EQ(static_cast<int64_t>((frames + 3) / 4), out.FrameCount()) << frames << " frames";
    EXPECT_EQ(DriveModuleDirectly(signal, {256, std::nullopt, 4, 16}), out.frames)
        << frames << " frames";
  }
}

// The vector length takes the place of the block of 1024: 5000 frames go in as 2000, 2000 and a
// partial 1000. Factor 8 divides 2000 evenly, so a full vector gives 250 output samples.
TEST_F(RenderTest, AVectorInputPinTakesBlocksOfItsLength) {
  const std::vector<double> signal = Noise(5000, 11);
  WriteInput("in.wav", {signal});
  const Audio out = Render(
      {"in.wav", "out.wav", "--keep-delay", "--vector", "2000", "--factor", "8", "--taps", "40"},
      "out.wav");
  EXPECT_EQ(6000, out.sampleRate);
  EXPECT_EQ(DriveModuleDirectly(signal, {1024, 2000, 8, 40}), out.frames);
}

// A stereo file of 16-bit samples at 44.1 kHz, as a user would render one.
TEST_F(RenderTest, AStereoFileMatchesTheModuleDrivenBlockByBlock) {
  std::vector<std::vector<double>> channels(2, std::vector<double>(44100));
  for (size_t i = 0; i < channels[0].size(); ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    // 9000 Hz lies above 5512.5 Hz, half of the output rate, so the lowpass has real work to do.
    // The amplitudes add up to 0.7 at most, which keeps the input from clipping.
    channels[0][i] = 0.4 * std::sin(2 * kPi * 440.0 * t) + 0.3 * std::sin(2 * kPi * 9000.0 * t);
    channels[1][i] = 0.5 * std::sin(2 * kPi * 1234.5 * t + 1.0);
  }
  WriteInput("in.wav", channels, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100);
  // Dither is off because its added noise could move a sample further from the reference than the
  // single 16-bit step allowed below.
  const Audio out = Render(
      {"in.wav", "out.wav", "--keep-delay", "--dither", "none", "--factor", "4", "--taps", "64"},
      "out.wav");
  EXPECT_EQ(11025, out.sampleRate);
  EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, out.format) << "plain WAV where it suffices";
  ASSERT_EQ(2, out.channels);

  // The reference starts from the samples as the file holds them and ends one rounding of a
  // 16-bit sample away from the file.
  const Audio in = ReadAudio(directory.Path("in.wav")).value();
  for (int c = 0; c < 2; ++c) {
    const std::vector<double> expected =
        DriveModuleDirectly(in.Channel(c), {1024, std::nullopt, 4, 64});
    const std::vector<double> got = out.Channel(c);
    // The sizes have to agree before the loop indexes both vectors with the same i.
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_NEAR(expected[i], got[i], 1.0 / 32768) << "channel " << c + 1 << " frame " << i;
  }

  // Written as doubles, the file holds exactly what the module produced.
  const Audio exact = Render({"in.wav", "exact.wav", "--keep-delay", "--factor", "4", "--taps",
                              "64", "--format", "double"},
                             "exact.wav");
  EXPECT_EQ(DriveModuleDirectly(in.Channel(1), {1024, std::nullopt, 4, 64}), exact.Channel(1));
}

// 997 is prime, so a block of that length has no factor to offer between 1 and itself. The 2000
// frames must come back bit for bit, also with --play-buffer-output, and in place without
// --keep-delay, since no filter delays them.
TEST_F(RenderTest, ALengthWithoutDivisorsPassesTheSignalThrough) {
  const std::vector<double> signal = Noise(2000, 5);
  WriteInput("in.wav", {signal});
  for (const char* output : {"same.wav", "converted.wav"}) {
    std::vector<std::string> arguments = {"in.wav", output, "--block", "997", "--factor", "1"};
    if (std::string(output) == "converted.wav") arguments.push_back("--play-buffer-output");
    const Audio out = Render(arguments, output);
    EXPECT_EQ(48000, out.sampleRate) << output;
    EXPECT_EQ(signal, out.frames) << output;
  }
}

TEST_F(RenderTest, OutputContainersFollowTheNameAndFormatOption) {
  WriteInput("in.wav", {Noise(4096, 9)}, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  struct Case {
    const char* output;
    const char* format;  // --format, or null
    int expected;
  };
  // Where no format is given, the input's 24 bits must be kept. The upper-case OUT.AIF checks that
  // the extension is matched without regard to case and that .aif means the same as .aiff.
  for (const Case& c : {Case{"out.flac", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                        Case{"out.aiff", nullptr, SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
                        Case{"OUT.AIF", "pcm16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                        Case{"out.wav", "float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT},
                        Case{"out16.flac", "pcm16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}}) {
    std::vector<std::string> arguments = {"in.wav", c.output, "--factor", "2"};
    if (c.format) arguments.insert(arguments.end(), {"--format", c.format});
    const Audio out = Render(arguments, c.output);
    EXPECT_EQ(c.expected, out.format) << c.output;
    EXPECT_EQ(2048, out.FrameCount()) << c.output;
  }
}

TEST_F(RenderTest, SavedSettingsComeBackInTheNextRun) {
  const std::vector<double> signal = Noise(4096, 13);
  WriteInput("in.wav", {signal});
  Render({"in.wav", "first.wav", "--keep-delay", "--factor", "8", "--taps", "32", "--save-settings",
          "s.bin"},
         "first.wav");
  // Comparing whole files pins the layout: 12 bytes, with the factor 8 at offset 0 and the 32 taps
  // at offset 4. A change to it would also stop settings saved earlier from loading as before.
  EXPECT_EQ((std::vector<uint8_t>{8, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0}),
            FileBytes(directory.Path("s.bin")));

  // Neither factor nor taps are on the command line, so a match with 8 and 32 can only come from
  // the loaded file.
  const Audio again =
      Render({"in.wav", "again.wav", "--keep-delay", "--load-settings", "s.bin"}, "again.wav");
  EXPECT_EQ(DriveModuleDirectly(signal, {1024, std::nullopt, 8, 32}), again.frames);
  EXPECT_EQ(6000, again.sampleRate);

  // Options given with the loaded settings win.
  const Audio changed =
      Render({"in.wav", "changed.wav", "--keep-delay", "--load-settings", "s.bin", "--taps", "20"},
             "changed.wav");
  // Only the taps are overridden; the factor 8 still comes from the file.
  EXPECT_EQ(DriveModuleDirectly(signal, {1024, std::nullopt, 8, 20}), changed.frames);

  // Without audio files the settings are only saved.
  const ToolRun save =
      RunTool(directory, {"--factor", "16", "--taps", "100", "--save-settings", "preset.bin"});
  EXPECT_EQ(0, save.exitCode) << save.err;
  EXPECT_EQ((std::vector<uint8_t>{16, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}),
            FileBytes(directory.Path("preset.bin")));
}

// The factors listed divide the block length, but not all divisors are offered: a play buffer of
// 1024 stops at 128 and one of 1000 at 200, although 256 and 250 divide them too. The vector of 12
// goes up to 12 itself. For the prime 997 the list is empty, and asking for factor 5 does not turn
// that into an error.
TEST_F(RenderTest, ListsTheFactorsTheModuleDeclares) {
  struct Case {
    std::vector<std::string> pin;
    const char* expected;
  };
  for (const Case& c :
       {Case{{}, "factors offered for a play buffer of 1024 samples: 2 4 8 16 32 64 128\n"},
        Case{{"--block", "1000"},
             "factors offered for a play buffer of 1000 samples: 2 4 5 8 10 20 25 40 50 100 125 "
             "200\n"},
        Case{{"--vector", "12"}, "factors offered for a vector of 12 samples: 2 3 4 6 12\n"},
        Case{{"--vector", "997", "--factor", "5"},
             "factors offered for a vector of 997 samples: none (the module passes the signal "
             "through: factor 1)\n"}}) {
    std::vector<std::string> arguments = c.pin;
    arguments.push_back("--list-factors");
    const ToolRun run = RunTool(directory, arguments);
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(c.expected, run.out);
  }
}

// The trace must appear in spite of --quiet and leave standard output empty. Each fragment is
// searched for separately, so their order is not checked. The lengths 1024 and 256 in the two
// format lines show factor 4 at work.
TEST_F(RenderTest, TraceShowsEveryRequestDecodedOnStderr) {
  WriteInput("in.wav", {Noise(100, 3)});
  const ToolRun run =
      RunTool(directory, {"in.wav", "out.wav", "--factor", "4", "--trace", "--quiet"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.out);
  for (const char* line :
       {"ch1 call LoadEffect\n", "ch1   11 BlockLength index=0 value=1 -> 1024\n",
        "ch1 call DescribeParameters\n",
        "ch1   27 DeclareParameter index=1 id=1 \"VantrellFactor value\" enabled=1 kind=4 size=4 "
        "values[7]={\"128\":128,",
        "ch1 call SetParameter(1, 4)\n",
        "ch1   6 SetInputFormat index=0 flags=2 mark=0 length=1024",
        "ch1   7 SetOutputFormat index=0 flags=65 mark=0 length=256", "ch1 call StartProcessing\n",
        "ch1 call StopProcessing\n"}) {
    EXPECT_NE(std::string::npos, run.err.find(line)) << line << "\nin:\n" << run.err;
  }
}

// Reducing 48000 Hz by 4 gives 12000 Hz, which can hold tones up to 6000 Hz. The 9000 Hz tone lies
// above that and folds to 12000 - 9000 = 3000 Hz, where the rejection is measured.
TEST_F(RenderTest, TheDemoReportsTheAliasingRejection) {
  const ToolRun run = RunTool(directory, {"--demo", "demo.wav"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.out) << "the report is for people: standard error";
  for (const char* fact : {"48000 Hz", "factor 4, 129 taps", "12000 Hz", "9000 Hz",
                           "alias to 3000 Hz", "before -6.0 dBFS"}) {
    EXPECT_NE(std::string::npos, run.err.find(fact)) << fact << " in\n" << run.err;
  }
  const size_t at = run.err.find("aliasing rejection: ");
  // The search text is 20 characters long, so at + 20 below is where the number starts; without a
  // match that arithmetic would be meaningless, hence ASSERT. atof ignores whatever follows the
  // number.
  ASSERT_NE(std::string::npos, at) << run.err;
  // A 129-tap Hamming lowpass keeps the tone's alias some 50 dB down.
  EXPECT_GT(std::atof(run.err.c_str() + at + 20), 40.0) << run.err;

  const Audio demo = ReadAudio(directory.Path("demo.wav")).value();
  EXPECT_EQ(12000, demo.sampleRate);
  EXPECT_EQ(1, demo.channels);
  EXPECT_EQ(SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, demo.format);

  // Fewer taps let more of the tone through.
  const ToolRun shortFilter = RunTool(directory, {"--demo", "short.wav", "--taps", "16"});
  // This position is kept apart from `at`, since the two reports may differ in length before the
  // number. With 16 taps the lowpass falls off more gradually than with 129, so its rejection must
  // be the smaller figure.
  const size_t shortAt = shortFilter.err.find("aliasing rejection: ");
  ASSERT_NE(std::string::npos, shortAt) << shortFilter.err;
  EXPECT_LT(std::atof(shortFilter.err.c_str() + shortAt + 20),
            std::atof(run.err.c_str() + at + 20));
}

}  // namespace
}  // namespace render_testing
