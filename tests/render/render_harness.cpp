#include "tests/render/render_harness.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/effect_host.h"
#include "host/module.h"

namespace render_testing {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

const host::Module& BuiltModule() {
  static const host::Module module(VANTRELL_MODULE_PATH);
  return module;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantrell-render-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  path_ = mkdtemp(name.data()) ? name.data() : "";
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ToolRun RunTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                bool withModule) {
  std::vector<std::string> words = {VANTRELL_RENDER_TOOL_PATH};
  if (withModule) words.insert(words.end(), {"--module", VANTRELL_MODULE_PATH});
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  ScratchDirectory capture;
  const std::string outPath = capture.Path("stdout");
  const std::string errPath = capture.Path("stderr");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (chdir(directory.Path("").c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return ToolRun{-1, "", "no process"};
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outPath),
                 ReadText(errPath)};
}

std::vector<double> Audio::Channel(int channel) const {
  std::vector<double> samples;
  for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += channels)
    samples.push_back(frames[i]);
  return samples;
}

bool WriteAudio(const std::string& path, const Audio& audio) {
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.sampleRate;
  info.format = audio.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t frames = audio.FrameCount();
  const bool written = sf_writef_double(file, audio.frames.data(), frames) == frames;
  return sf_close(file) == 0 && written;
}

std::optional<Audio> ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return std::nullopt;
  Audio audio;
  audio.channels = info.channels;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  audio.frames.resize(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t read = sf_readf_double(file, audio.frames.data(), info.frames);
  sf_close(file);
  audio.frames.resize(static_cast<size_t>(read) * info.channels);
  return audio;
}

std::vector<double> Interleave(const std::vector<std::vector<double>>& channels) {
  std::vector<double> frames;
  for (size_t i = 0; i < channels.front().size(); ++i) {
    for (const std::vector<double>& channel : channels)
      frames.push_back(channel[i]);
  }
  return frames;
}

std::vector<double> Noise(size_t count, uint32_t seed) {
  std::vector<double> samples(count);
  uint32_t state = seed;
  for (double& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
  }
  return samples;
}

std::vector<double> DriveModuleDirectly(const std::vector<double>& signal,
                                        const DirectSetup& setup) {
  host::HostSettings settings;
  settings.blockLength = setup.blockLength;
  settings.inputFormat = host::MakePinFormat(kPinPlayBuffer, setup.blockLength);
  settings.outputFormat = host::MakePinFormat(kPinPlayBuffer, setup.blockLength);
  host::EffectHost effect(BuiltModule(), settings);
  effect.DescribeParameters();
  PinFormat pin = setup.vectorLength
                      ? host::MakePinFormat(kPinVector | kPinDouble64, *setup.vectorLength)
                      : host::MakePinFormat(kPinPlayBuffer, setup.blockLength);
  effect.SetParameter(0, &pin);
  int32_t factor = setup.factor;
  int32_t taps = setup.taps;
  effect.SetParameter(1, &factor);
  effect.SetParameter(2, &taps);

  const int32_t in = setup.vectorLength.value_or(setup.blockLength);
  const int32_t out = in / setup.factor;
  std::vector<double> output;
  effect.StartProcessing();
  for (size_t start = 0; start < signal.size(); start += in) {
    std::vector<double> block(in, 0.0);
    std::copy(signal.begin() + start, signal.begin() + std::min(signal.size(), start + in),
              block.begin());
    std::vector<double> reduced(out);
    int32_t flags = 1;
    effect.ProcessSamples(block.data(), in, reduced.data(), out, &flags);
    output.insert(output.end(), reduced.begin(), reduced.end());
  }
  effect.StopProcessing();
  output.resize((signal.size() + setup.factor - 1) / setup.factor);
  return output;
}

}  // namespace render_testing
