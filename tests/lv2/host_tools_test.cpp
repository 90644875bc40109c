// The bundle in the LV2 hosts and tools Debian ships, run as programs: sord_validate finds its
// data valid; lv2ls and lv2info see both plug-ins with every port as declared; lv2apply and
// ecasound render files through them, and the result is the module's kept samples, held, with a
// tone above the new Nyquist frequency rejected as the module's lowpass rejects it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lv2/plugin_uris.h"
#include "tests/lv2/module_reference.h"

namespace lv2test {
namespace {

using lv2plugin::kMonoUri;
using lv2plugin::kStereoUri;
// The WAV files are written at this rate and a second of signal is this many samples. The ecasound
// command spells 48000 out again, so the two must change together.
constexpr int kRate = 48000;

class HostTools : public testing::Test {
 protected:
  // A directory of this run's own: other checkouts may run these tests at the same time.
  static void SetUpTestSuite() {
    // Set before the first tool is started, because the child processes inherit it; the final 1
    // replaces a value the user already has.
    setenv("LV2_PATH", VANTRELL_LV2_PATH, 1);
    std::string pattern = testing::TempDir() + "vantrell_lv2_XXXXXX";
    // mkdtemp writes the real name over the six X's in place. When it fails, the assertion leaves
    // this function with directory_ still empty, which TearDownTestSuite checks before it removes
    // anything.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  static void TearDownTestSuite() {
    if (!directory_.empty()) Run("rm -rf " + directory_);
  }

  // The command's standard output and error; `status` its exit status.
  static std::string Run(const std::string& command, int* status = nullptr) {
    std::string output;
    // popen hands the string to a shell, so a command may use $(...), && and a leading assignment
    // such as LV2_PATH=.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, got);
    // The output has been read to its end by now, so the child cannot be stuck on a full pipe
    // while pclose waits for it.
    const int result = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit; any other end gives -1, which no test
    // takes for success.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
  }

  static std::string Path(const std::string& name) { return directory_ + "/" + name; }

  // 32-bit float WAV, channels interleaved.
  static void WriteWav(const std::string& path, const std::vector<std::vector<float>>& channels) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = static_cast<int>(channels.size());
    // Float samples keep their bits in the file, so a reference computed from the samples in
    // memory also holds for what the tool reads.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> frames(channels[0].size() * channels.size());
    // Frame n holds its channels side by side: in stereo, sample n of channel c lands at 2n + c.
    // The length comes from the first channel, so the others must be at least as long.
    for (size_t n = 0; n < channels[0].size(); ++n) {
      for (size_t c = 0; c < channels.size(); ++c)
        frames[n * channels.size() + c] = channels[c][n];
    }
    // The "writef" call counts frames, not single samples: a stereo file passes half the size of
    // the interleaved buffer.
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(channels[0].size()));
    sf_close(file);
  }

  static std::vector<std::vector<float>> ReadWav(const std::string& path) {
    // libsndfile fills this in when it opens a file for reading and wants the format zero
    // beforehand.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // ASSERT_NE works only in a function returning void, so a failed open is recorded here and an
    // empty list returned; the callers' assertion on the number of channels then ends the test.
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr) return {};
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<std::vector<float>> channels(static_cast<size_t>(info.channels));
    for (size_t n = 0; n < static_cast<size_t>(info.frames); ++n) {
      for (size_t c = 0; c < channels.size(); ++c)
        channels[c].push_back(frames[n * channels.size() + c]);
    }
    return channels;
  }

  // Two seconds of noise, then one of a tone at `toneHz`.
  static std::vector<float> NoiseThenTone(uint32_t seed, double toneHz) {
    // The tone therefore begins at sample 96000, the offset from which
    // ExpectToneRejectedAsTheLowpassDoes works out where to measure.
    std::vector<float> x = Noise(2 * kRate, seed);
    for (int n = 0; n < kRate; ++n)
      x.push_back(static_cast<float>(0.5 * std::sin(2.0 * M_PI * toneHz * n / kRate)));
    return x;
  }

  static std::string directory_;

  // Every output sample is the module's kept sample n / factor, rounded to float: runs of
  // factor equal samples.
  static void ExpectHeldKeptSamples(const std::vector<float>& out, const std::vector<float>& in,
                                    int32_t factor, int32_t taps) {
    ASSERT_EQ(out.size(), in.size());
    // The reference filter runs in doubles and is rounded once, at the comparison below. At factor
    // 5, output samples 10 to 14 are all compared with kept[2].
    const std::vector<double> kept = ModuleKept(ToDoubles(in), factor, taps);
    // Mismatches are counted and reported once, as a failure per sample could print up to 144000
    // messages.
    size_t mismatches = 0;
    for (size_t n = 0; n < out.size(); ++n) {
      const float expected = static_cast<float>(kept[n / static_cast<size_t>(factor)]);
      // Comparing bytes is stricter than ==: it tells 0.0 from -0.0 and lets a NaN match only the
      // same NaN.
      if (std::memcmp(&out[n], &expected, sizeof expected) != 0) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u) << "of " << out.size() << " samples";
  }

  // The tone's level after the plug-in against the lowpass's gain at its frequency.
  static void ExpectToneRejectedAsTheLowpassDoes(const std::vector<float>& out,
                                                 const std::vector<float>& in, int32_t factor,
                                                 int32_t taps, double toneHz) {
    // Skips the start of the tone until the filter's whole length holds tone and no noise, plus a
    // margin. With 48 taps measuring starts at 96000 + 48 + 1000 = 97048 and covers the last 46952
    // samples.
    const size_t start = 2 * kRate + static_cast<size_t>(taps) + 1000;
    double inPower = 0.0;
    double outPower = 0.0;
    for (size_t n = start; n < in.size(); ++n) {
      inPower += static_cast<double>(in[n]) * in[n];
      outPower += static_cast<double>(out[n]) * out[n];
    }
    // Both sums run over the same samples, so their ratio is that of the mean powers. At factor 5
    // the 9000 Hz tone folds to 600 Hz at the new rate of 9600 Hz with about the same mean power,
    // and holding each kept sample five times keeps that mean, so the level can be set against the
    // filter's gain alone.
    const double measured = 10.0 * std::log10(outPower / inPower);
    // The filter's frequency response at the tone: each tap times a unit phasor turned by k
    // samples' worth of phase, summed. It is an amplitude, hence the factor 20 below where the
    // power ratio takes 10.
    std::complex<double> response = 0.0;
    const std::vector<double> h = ModuleTaps(factor, taps);
    for (size_t k = 0; k < h.size(); ++k)
      response += h[k] * std::polar(1.0, -2.0 * M_PI * toneHz / kRate * static_cast<double>(k));
    const double expected = 20.0 * std::log10(std::abs(response));
    // The fixed bound does not depend on the module's taps, so a weak lowpass fails even where
    // plug-in and module agree. A silent output measures minus infinity, which passes here but
    // fails the next check.
    EXPECT_LT(measured, -40.0);
    EXPECT_NEAR(measured, expected, 1.5);
  }
};

std::string HostTools::directory_;

TEST_F(HostTools, Lv2lsAndLv2infoSeeBothPluginsWithEveryPortAsDeclared) {
  int status = -1;
  const std::string list = Run("lv2ls", &status);
  ASSERT_EQ(status, 0) << list;
  EXPECT_NE(list.find(kMonoUri), std::string::npos) << list;
  EXPECT_NE(list.find(kStereoUri), std::string::npos) << list;

  // Each string is searched for anywhere in the port's block, in no order. The factor's
  // "lv2core#integer" ends in two newlines, which pins it as the last property listed: another one
  // after it would break the match.
  struct Port {
    const char* symbol;
    std::vector<std::string> lines;  // each appears in the port's block of lv2info
  };
  // The factor is automatable: not expensive, as hosts turn expensive ports into fixed ones.
  const std::vector<Port> controls = {
      {"factor",
       {"Minimum:     1.000000", "Maximum:     200.000000", "Default:     4.000000",
        "lv2core#integer\n\n", "1 = \"off\"", "4 = \"1/4\""}},
      {"taps",
       {"Minimum:     5.000000", "Maximum:     65536.000000", "Default:     64.000000",
        "lv2core#integer", "port-props#logarithmic", "port-props#expensive"}},
      {"mode", {"Default:     0.000000", "lv2core#enumeration", "0 = \"Hold\"", "1 = \"Smooth\""}},
      {"enabled",
       {"Designation: http://lv2plug.in/ns/lv2core#enabled", "Default:     1.000000",
        "lv2core#toggled"}},
      {"latency",
       {"Designation: http://lv2plug.in/ns/lv2core#latency", "lv2core#reportsLatency",
        "lv2core#OutputPort"}},
  };
  // Kept apart from the controls because its index follows the audio ports: 7 in the mono plug-in,
  // 9 in the stereo one.
  const Port rate = {"rate", {"lv2core#OutputPort", "lv2core#ControlPort", "Name:        Rate"}};
  // Indexed in step with uris below: the mono ports first, then the stereo ones.
  const std::vector<std::vector<const char*>> audio = {{"in", "out"},
                                                       {"in_l", "in_r", "out_l", "out_r"}};
  const char* uris[] = {kMonoUri, kStereoUri};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(uris[p]);
    const std::string info = Run(std::string("lv2info ") + uris[p], &status);
    ASSERT_EQ(status, 0) << info;
    // Port 4 is the latency's place in the controls list above, so a control added before it
    // changes this text too.
    EXPECT_NE(info.find("Has latency:       yes, reported by port 4"), std::string::npos);
    EXPECT_NE(info.find("http://lv2plug.in/ns/ext/worker#schedule"), std::string::npos);
    EXPECT_NE(info.find("http://lv2plug.in/ns/ext/worker#interface"), std::string::npos);
    EXPECT_NE(info.find("Author:            The Vantrell developers"), std::string::npos);
    // The leading tab and spaces and the closing newline make each name match a whole line, not
    // part of a longer name.
    for (const char* preset : {"Half rate", "Quarter rate, held", "An eighth of the rate, smooth",
                               "Crunchy: 16 taps at factor 16"}) {
      EXPECT_NE(info.find(std::string("\t         ") + preset + "\n"), std::string::npos) << preset;
    }
    // Controls, audio, then the rate: each port's lines, or for audio its type.
    std::vector<Port> ports = controls;
    for (const char* symbol : audio[p])
      ports.push_back({symbol, {"lv2core#AudioPort"}});
    ports.push_back(rate);
    for (size_t index = 0; index < ports.size(); ++index) {
      // The colon keeps the heading of port 1 from matching that of port 10 or above.
      const std::string heading = "\tPort " + std::to_string(index) + ":";
      const size_t begin = info.find(heading);
      ASSERT_NE(begin, std::string::npos) << heading;
      // The last port has no next heading, so end is npos; the length passed to substr is then
      // huge and is cut off at the end of the text.
      const size_t end = info.find("\tPort ", begin + heading.size());
      const std::string block = info.substr(begin, end - begin);
      EXPECT_NE(block.find(std::string("Symbol:      ") + ports[index].symbol + "\n"),
                std::string::npos)
          << block;
      for (const std::string& line : ports[index].lines)
        EXPECT_NE(block.find(line), std::string::npos) << line << " in\n" << block;
    }
    // No port may follow the expected ones: for the mono plug-in this looks for "Port 8:".
    EXPECT_EQ(info.find("\tPort " + std::to_string(ports.size()) + ":"), std::string::npos);
  }
}

// sord_validate checks the bundle's data against the LV2 vocabularies it uses: types, ranges
// and the properties each kind of port may carry.
TEST_F(HostTools, SordValidateFindsNoErrorInTheBundle) {
  // The shell that Run starts expands the find, so sord_validate receives every vocabulary file as
  // an argument of its own.
  const std::string vocabularies =
      "$(find /usr/lib/lv2/core.lv2 /usr/lib/lv2/units.lv2 /usr/lib/lv2/port-props.lv2 "
      "/usr/lib/lv2/worker.lv2 /usr/lib/lv2/schemas.lv2 /usr/lib/lv2/port-groups.lv2 "
      "/usr/lib/lv2/presets.lv2 /usr/lib/lv2/options.lv2 /usr/lib/lv2/urid.lv2 "
      "/usr/lib/lv2/buf-size.lv2 -name '*.ttl')";
  const std::string bundle = std::string(VANTRELL_BUILD_DIR) + "/lib/lv2/vantrell.lv2/";
  int status = -1;
  const std::string log = Run("sord_validate " + vocabularies + " " + bundle + "manifest.ttl " +
                                  bundle + "vantrell.ttl " + bundle + "presets.ttl",
                              &status);
  // Both the exit status and the printed count must agree that nothing was found.
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Found 0 errors"), std::string::npos) << log;
}

// What `cmake --install` puts under lib/lv2/ is a bundle that hosts find there.
TEST_F(HostTools, InstalledBundleIsFoundUnderLibLv2) {
  // Installing into the suite's own directory leaves the system's prefix alone and is cleared away
  // with it.
  const std::string prefix = Path("prefix");
  int status = -1;
  const std::string log =
      Run(std::string(VANTRELL_CMAKE) + " --install " + VANTRELL_BUILD_DIR + " --prefix " + prefix,
          &status);
  ASSERT_EQ(status, 0) << log;
  // The assignment replaces the suite's LV2_PATH for this one command, so the bundle in the build
  // directory is not on the path and cannot stand in for the installed one.
  const std::string list = Run("LV2_PATH=" + prefix + "/lib/lv2:/usr/lib/lv2 lv2ls", &status);
  EXPECT_NE(list.find(kMonoUri), std::string::npos) << list;
  EXPECT_NE(list.find(kStereoUri), std::string::npos) << list;
  const std::string info =
      Run("LV2_PATH=" + prefix + "/lib/lv2:/usr/lib/lv2 lv2info " + kStereoUri, &status);
  // Hosts list the same URI wherever the bundle lies; the path of the binary shows that it is the
  // installed copy.
  EXPECT_NE(info.find(prefix + "/lib/lv2/vantrell.lv2/vantrell.so"), std::string::npos) << info;
}

TEST_F(HostTools, Lv2applyRendersTheModulesKeptSamplesHeld) {
  // Factor 5 leaves 9600 samples a second and a Nyquist frequency of 4800 Hz, so a 9000 Hz tone
  // has to be rejected.
  const std::vector<float> mono = NoiseThenTone(1, 9000.0);
  WriteWav(Path("mono.wav"), {mono});
  int status = -1;
  const std::string log = Run("lv2apply -i " + Path("mono.wav") + " -o " + Path("mono_out.wav") +
                                  " -c factor 5 -c taps 48 -c mode 0 " + kMonoUri,
                              &status);
  ASSERT_EQ(status, 0) << log;
  const auto out = ReadWav(Path("mono_out.wav"));
  ASSERT_EQ(out.size(), 1u);
  ExpectHeldKeptSamples(out[0], mono, 5, 48);
  ExpectToneRejectedAsTheLowpassDoes(out[0], mono, 5, 48, 9000.0);

  // Seeds and tones differ between the channels, so swapped or mixed channels would show. Factor 8
  // puts the new Nyquist frequency at 3000 Hz, below both tones.
  const std::vector<std::vector<float>> stereo = {NoiseThenTone(2, 4000.0),
                                                  NoiseThenTone(3, 15000.0)};
  WriteWav(Path("stereo.wav"), stereo);
  // The mode is not given here, so held output also depends on the port's default, 0 for Hold.
  const std::string stereoLog =
      Run("lv2apply -i " + Path("stereo.wav") + " -o " + Path("stereo_out.wav") +
              " -c factor 8 -c taps 256 " + kStereoUri,
          &status);
  ASSERT_EQ(status, 0) << stereoLog;
  const auto stereoOut = ReadWav(Path("stereo_out.wav"));
  ASSERT_EQ(stereoOut.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    ExpectHeldKeptSamples(stereoOut[c], stereo[c], 8, 256);
    ExpectToneRejectedAsTheLowpassDoes(stereoOut[c], stereo[c], 8, 256, c == 0 ? 4000.0 : 15000.0);
  }
}

// The lv2apply command of the README, as printed there, in a directory holding in.wav.
TEST_F(HostTools, TheReadmesLv2applyCommandRendersAFile) {
  std::ifstream readme(std::string(VANTRELL_SOURCE_DIR) + "/README.md");
  std::string line;
  std::string command;
  while (std::getline(readme, line)) {
    // rfind with position 0 tests only the start of the line. If several lines match, the last one
    // is used.
    if (line.rfind("lv2apply ", 0) == 0) command = line;
  }
  // A README that cannot be opened ends up here too, since the loop then reads nothing.
  ASSERT_FALSE(command.empty()) << "no line of README.md starts with lv2apply";
  const std::string directory = Path("readme");
  ASSERT_EQ(system(("mkdir -p " + directory).c_str()), 0);
  const std::vector<std::vector<float>> stereo = {NoiseThenTone(5, 1000.0),
                                                  NoiseThenTone(6, 2000.0)};
  WriteWav(directory + "/in.wav", stereo);
  // The file read below can then only come from this command.
  std::remove((directory + "/out.wav").c_str());
  int status = -1;
  // The command names its files without a directory, so it has to run where in.wav was written.
  const std::string log = Run("cd " + directory + " && " + command, &status);
  ASSERT_EQ(status, 0) << command << "\n" << log;
  const auto out = ReadWav(directory + "/out.wav");
  ASSERT_EQ(out.size(), 2u) << command;
  // Only the length is compared, because the factor and taps are whatever the README's command
  // says.
  EXPECT_EQ(out[0].size(), stereo[0].size());
}

// ecasound's LV2 support takes the control inputs in port order: factor, taps, mode, enabled.
TEST_F(HostTools, EcasoundLoadsTheBundleAndRendersTheModulesKeptSamplesHeld) {
  const std::vector<float> mono = NoiseThenTone(4, 9000.0);
  WriteWav(Path("eca.wav"), {mono});
  std::remove(Path("eca_out.wav").c_str());
  int status = -1;
  // The values after the URI are factor 5, 48 taps, mode 0 (Hold) and enabled 1. The format given
  // with -f matches the file WriteWav makes: 32-bit floats, one channel, 48000 Hz.
  const std::string log = Run("ecasound -q -f:f32_le,1,48000 -i " + Path("eca.wav") + " -o " +
                                  Path("eca_out.wav") + " -elv2:" + kMonoUri + ",5,48,0,1",
                              &status);
  ASSERT_EQ(status, 0) << log;
  const auto out = ReadWav(Path("eca_out.wav"));
  ASSERT_EQ(out.size(), 1u) << log;
  ExpectHeldKeptSamples(out[0], mono, 5, 48);
  ExpectToneRejectedAsTheLowpassDoes(out[0], mono, 5, 48, 9000.0);
}

}  // namespace
}  // namespace lv2test
