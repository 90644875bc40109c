// Every kind of bad input ends with one clear line naming the file or option, the exit status
// of its kind, and nothing written: no output file, no temporary file, an existing output
// untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "tests/render/render_harness.h"

namespace render_testing {
namespace {

// Each row of a table is run as one command line in a scratch directory, and the exit status, the
// start of stderr, its number of newlines and the directory listing are checked after every run.
// The fixture fills the directory with inputs and takes the reference listing last, so that a run
// which adds or removes a file shows up as a difference. A second test puts old text at the output
// path, checks it after several failing runs, and then lets a good run replace it.
struct BadCase {
  // Names the row in failure output, and also steers the run: the loop compares it with "module
  // missing", so renaming that row changes the flag RunTool gets.
  const char* what;
  std::vector<std::string> arguments;
  // The rows use 1 where a file, directory, module or settings content cannot be used, and 2 where
  // the request itself is refused. Saved settings can give either: a tap count of 0 is 1, but a
  // factor the block length does not offer is 2.
  int exitCode;
  // A row that ends in a newline pins the whole line, while the others leave the rest of it open,
  // such as text that comes from a library.
  std::string message;  // the whole line on stderr after "vantrell-render: " starts with it
};

// The stream is a temporary, so it is flushed and closed before the function returns and the tool
// can read the file at once. Binary mode and the string's own length keep NUL bytes intact. An
// existing file is replaced.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// GoogleTest builds a new fixture for each test, so the two tests do not share a directory or see
// each other's files.
class BadInputTest : public ::testing::Test {
 protected:
  // One Audio is changed step by step and written three times, so each write inherits whatever was
  // not set again. Channels and frames have to change together, because frames holds the samples
  // of all channels.
  void SetUp() override {
    Audio audio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // 4000 samples over 2 channels make 2000 frames.
    audio.frames = Noise(4000, 1);
    ASSERT_TRUE(WriteAudio(directory.Path("in.wav"), audio));
    audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    ASSERT_TRUE(WriteAudio(directory.Path("float.wav"), audio));
    // More channels than FLAC or Vorbis holds.
    audio.channels = 1000;
    audio.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Ten frames of 1000 channels are enough, since the rows that use this file are refused for
    // the channel count.
    audio.frames = Noise(1000 * 10, 2);
    ASSERT_TRUE(WriteAudio(directory.Path("many.wav"), audio));
    WriteText(directory.Path("notes.txt"), "not audio at all\n");
    // Five bytes, the count that the row for short settings expects to see reported against the 12
    // of a settings file.
    WriteText(directory.Path("short.bin"), "12345");
    // Factor 128 and 16 taps, as the module saves them.
    WriteText(directory.Path("f128.bin"), std::string("\x80\0\0\0\x10\0\0\0\0\0\0\0", 12));
    // The length 12 has to be given: built from the literal alone, the string would end at the
    // first NUL and hold one byte, and the row would meet the message about the size instead of
    // the one about the tap count.
    WriteText(directory.Path("taps0.bin"), std::string("\x02\0\0\0\0\0\0\0\0\0\0\0", 12));
    // A directory with a valid audio extension gets past the check of the output type, so its row
    // reaches the failure to write.
    ASSERT_EQ(0, mkdir(directory.Path("folder.wav").c_str(), 0755));
    // This has to stay the last step. An input made after it would be missing from the reference,
    // and every row would report it as left behind.
    inputs = directory.Entries();
  }

  ScratchDirectory directory;
  std::vector<std::string> inputs;  // the directory before the run
};

TEST_F(BadInputTest, EachCaseFailsWithItsMessageAndWritesNothing) {
  // The offered factors in the messages are the divisors of the block length from 2 to 200: 1024
  // gives the powers of two up to 128, 1000 gives twelve values up to 200, and the prime 997 gives
  // none. For rates, 48000 / 13000 is about 3.7, so both neighbours are named, 16000 (factor 3)
  // and 12000 (factor 4). 48000 / 44100 is below 2 and 48000 / 200 is 240, above 200, so each has
  // just one neighbour.
  const std::vector<BadCase> cases = {
      {"missing input",
       {"missing.wav", "out.wav"},
       1,
       "missing.wav: cannot open: No such file or directory"},
      {"input not audio",
       {"notes.txt", "out.wav"},
       1,
       "notes.txt: not an audio file libsndfile can read ("},
      {"input a directory", {".", "out.wav"}, 1, ".: cannot open: it is a directory"},
      {"unknown output type",
       {"in.wav", "out.xyz"},
       2,
       "out.xyz: unknown output type (name it .wav, .rf64, .w64, .caf, .flac, .aif, .aiff, .ogg, "
       ".opus, .mp3)"},
      {"standard output without a type",
       {"in.wav", "-"},
       2,
       "standard output: unknown output type (name it .wav"},
      {"unknown --type", {"in.wav", "-", "--type", "xyz"}, 2, "--type xyz: unknown output type"},
      {"no extension", {"in.wav", "out"}, 2, "out: unknown output type"},
      {"FLAC cannot hold float",
       {"float.wav", "out.flac", "--format", "float"},
       2,
       "out.flac: FLAC cannot hold 32 bit float samples; choose --format pcm16 or pcm24"},
      {"Ogg has its own samples",
       {"in.wav", "out.ogg", "--format", "pcm16"},
       2,
       "out.ogg: Ogg Vorbis has no choice of --format"},
      {"factor not offered",
       {"in.wav", "out.wav", "--factor", "3", "--block", "1024"},
       2,
       "--factor 3: not offered for a play buffer of 1024 samples; offered: 2 4 8 16 32 64 128"},
      {"factor for a vector",
       {"in.wav", "out.wav", "--vector", "1000", "--factor", "3"},
       2,
       "--factor 3: not offered for a vector of 1000 samples; offered: 2 4 5 8 10 20 25 40 50 "
       "100 125 200"},
      {"factor without divisors",
       {"in.wav", "out.wav", "--block", "997", "--factor", "2"},
       2,
       "--factor 2: a play buffer of 997 samples offers no factor (no divisor from 2 to 200); "
       "the module passes the signal through, so only factor 1 is possible"},
      {"factor 1 with divisors",
       {"in.wav", "out.wav", "--factor", "1"},
       2,
       "--factor 1: not offered for a play buffer of 1024 samples"},
      {"taps 0",
       {"in.wav", "out.wav", "--taps", "0"},
       2,
       "--taps 0: out of range (5 to 1048576): the lowpass needs at least 5 taps"},
      {"taps 4, below the shortest lowpass",
       {"in.wav", "out.wav", "--taps", "4"},
       2,
       "--taps 4: out of range (5 to 1048576): the lowpass needs at least 5 taps"},
      {"taps too many",
       {"in.wav", "out.wav", "--taps", "1048577"},
       2,
       "--taps 1048577: out of range (5 to 1048576)"},
      {"taps not a number",
       {"in.wav", "out.wav", "--taps", "12x"},
       2,
       "--taps 12x: not a whole number"},
      {"block 0", {"in.wav", "out.wav", "--block=0"}, 2, "--block 0: out of range (1 to 1048576)"},
      {"vector 1",
       {"in.wav", "out.wav", "--vector", "1"},
       2,
       "--vector 1: out of range (2 to 1048576)"},
      {"unknown format",
       {"in.wav", "out.wav", "--format", "mp3"},
       2,
       "--format mp3: unknown sample format (use one of pcm16, pcm24, pcm32, float, double)"},
      {"unknown option", {"in.wav", "out.wav", "--speed", "2"}, 2, "--speed: unknown option"},
      {"option without value", {"in.wav", "out.wav", "--factor"}, 2, "--factor: needs a value"},
      {"one file", {"in.wav"}, 2, "in.wav: no output file given (INPUT OUTPUT, or -o DIR)"},
      {"three files",
       {"in.wav", "a.wav", "b.wav"},
       2,
       "too many file names: expected INPUT OUTPUT, or IN... -o DIR; got 3"},
      {"nothing to do", {}, 2, "no input: give INPUT OUTPUT, or --demo OUT.wav"},
      {"output directory missing",
       {"in.wav", "nowhere/out.wav"},
       1,
       "nowhere/out.wav: cannot write: No such file or directory"},
      {"output a directory",
       {"in.wav", "folder.wav"},
       1,
       "folder.wav: cannot write: it is a directory"},
      {"module missing",
       {"in.wav", "out.wav", "--module", "/nonexistent/libVantrell.so"},
       1,
       "module /nonexistent/libVantrell.so: cannot load: "},
      {"settings too short",
       {"in.wav", "out.wav", "--load-settings", "short.bin"},
       1,
       "short.bin: not a settings file (12 bytes expected, 5 found)"},
      {"settings missing",
       {"in.wav", "out.wav", "--load-settings", "none.bin"},
       1,
       "none.bin: cannot open: No such file or directory"},
      {"saved factor not offered",
       {"in.wav", "out.wav", "--block", "1000", "--load-settings", "f128.bin"},
       2,
       "f128.bin: saved factor 128: not offered for a play buffer of 1000 samples"},
      {"saved taps out of range",
       {"in.wav", "out.wav", "--load-settings", "taps0.bin"},
       1,
       "taps0.bin: saved tap count 0 out of range (5 to 1048576)"},
      {"rate not a whole factor",
       {"in.wav", "out.wav", "--rate", "44100"},
       2,
       "in.wav: --rate 44100: 48000 Hz / 44100 is not a whole factor from 2 to 200; the nearest "
       "rates are 24000 (factor 2); sox or ffmpeg convert by other ratios\n"},
      {"rate between two factors",
       {"in.wav", "out.wav", "--rate", "13000"},
       2,
       "in.wav: --rate 13000: 48000 Hz / 13000 is not a whole factor from 2 to 200; the nearest "
       "rates are 12000 (factor 4) or 16000 (factor 3); sox or ffmpeg convert by other ratios\n"},
      {"rate above the factors",
       {"in.wav", "out.wav", "-r", "200"},
       2,
       "in.wav: --rate 200: 48000 Hz / 200 is not a whole factor from 2 to 200; the nearest "
       "rates are 240 (factor 200)"},
      {"rate of the input",
       {"in.wav", "out.wav", "--rate", "48k"},
       2,
       "in.wav: --rate 48000: the input's own rate; Vantrell only lowers the rate, by a factor "
       "from 2 to 200\n"},
      {"rate above the input",
       {"in.wav", "out.wav", "--rate", "96000"},
       2,
       "in.wav: --rate 96000: above the input's 48000 Hz; Vantrell only lowers the rate"},
      {"rate and factor disagree",
       {"in.wav", "out.wav", "--factor", "2", "--rate", "12000"},
       2,
       "in.wav: --rate 12000: disagrees with --factor 2: 48000 Hz / 12000 is factor 4"},
      {"rate not in Hz",
       {"in.wav", "out.wav", "--rate", "12.5xk"},
       2,
       "--rate 12.5xk: not a rate in Hz (e.g. 12000 or 12k)\n"},
      {"more channels than FLAC holds",
       {"many.wav", "out.flac", "-f", "2"},
       2,
       "out.flac: FLAC holds at most 8 channels, not 1000\n"},
      {"more channels than Vorbis holds",
       {"many.wav", "out.ogg", "-f", "2"},
       2,
       "out.ogg: Ogg Vorbis holds at most 255 channels, not 1000\n"},
      {"a rate MP3 cannot hold",
       {"in.wav", "out.mp3", "-f", "200", "--block", "1000"},
       2,
       "out.mp3: MP3 cannot hold a rate of 240 Hz\n"},
      {"gain not a level",
       {"in.wav", "out.wav", "--gain", "loud"},
       2,
       "--gain loud: not a level in dB from -200 to 200"},
      {"unknown dither", {"in.wav", "out.wav", "--dither", "rpdf"}, 2, "--dither rpdf: use tpdf"},
      {"plot not a picture", {"in.wav", "out.wav", "--plot", "x.jpg"}, 2, "--plot x.jpg: name"},
      {"output directory without inputs", {"-o", "."}, 2, "-o .: no input files given"},
      {"two inputs, one output name",
       {"in.wav", "sub/in.wav", "-o", "."},
       2,
       "sub/in.wav: its output ./in.wav would be written twice (also by in.wav)"},
      {"output is the input", {"in.wav", "./in.wav"}, 2, "./in.wav: is the input itself"},
      {"demo factor not offered",
       {"--demo", "demo.wav", "--factor", "3", "--block", "1024"},
       2,
       "--factor 3: not offered for a play buffer of 1024 samples"},
      {"settings cannot be saved",
       {"in.wav", "out.wav", "--save-settings", "nowhere/s.bin"},
       1,
       "nowhere/s.bin: cannot write: No such file or directory"},
  };
  // Nothing is cleaned up between rows, so a file left by one row fails the listing of the later
  // ones too; the first row reported is the one to look at. The checks are EXPECT, so one bad row
  // does not hide the rest.
  for (const BadCase& c : cases) {
    // Making one side a std::string compares the text; two char pointers would compare addresses.
    // The flag is false just for the row that passes a --module of its own.
    const ToolRun run = RunTool(directory, c.arguments, c.what != std::string("module missing"));
    EXPECT_EQ(c.exitCode, run.exitCode) << c.what << ": " << run.err;
    // With a start position of 0, rfind can match only at the beginning, so this is a test for a
    // prefix. Anything printed before the program's name makes it return npos.
    EXPECT_EQ(0u, run.err.rfind("vantrell-render: " + c.message, 0))
        << c.what << ":\n  got  " << run.err << "  want vantrell-render: " << c.message;
    // Exactly one newline means one finished line: a second diagnostic, a usage text or a missing
    // line end all fail here.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << c.what << ": " << run.err;
    // The whole listings are compared, so an input that disappeared fails as well as a file that
    // was added.
    EXPECT_EQ(inputs, directory.Entries()) << c.what << ": something was left behind";
  }
}

// Two of the runs fail on the factor or the input. The other two have a good input and output path
// and fail on a second file, the plot or the settings, so the audio must not replace the old file
// when only its companion cannot be written.
TEST_F(BadInputTest, AFailedRunLeavesAnExistingOutputAsItWas) {
  WriteText(directory.Path("out.wav"), "the previous render");
  // The vectors are spelled out because a loop over a braced list needs elements of one known
  // type, which bare nested braces do not give.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"in.wav", "out.wav", "--factor", "3", "--block", "1024"},
        std::vector<std::string>{"notes.txt", "out.wav"},
        std::vector<std::string>{"in.wav", "out.wav", "--factor", "2", "--plot", "nowhere/r.png"},
        std::vector<std::string>{"in.wav", "out.wav", "--save-settings", "nowhere/s.bin"}}) {
    const ToolRun run = RunTool(directory, arguments);
    // Any failure will do, since the runs do not share one status: by the table above, the refused
    // factor ends with 2 and the unreadable input with 1.
    EXPECT_NE(0, run.exitCode);
    EXPECT_EQ("the previous render", ReadText(directory.Path("out.wav"))) << run.err;
  }
  // The counterpart of the loop: a good run does replace the file at this path, so the checks
  // above cannot pass merely because the tool never writes there.
  EXPECT_EQ(0, RunTool(directory, {"in.wav", "out.wav", "--factor", "2"}).exitCode);
  EXPECT_NE("the previous render", ReadText(directory.Path("out.wav")));
}

}  // namespace
}  // namespace render_testing
