/*
 * Runs the built renderer as a child process and drives the same module in-process, which gives
 * tests a reference for the tool's output. A run forks the tool with its output redirected to
 * files, polls until it exits or its time is up, then reads those files back. The child's id is
 * the state these steps share: it is positive only while the child still has to be reaped. Audio
 * is held in memory as interleaved doubles.
 */
#include "tests/render/render_harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/effect_host.h"
#include "host/module.h"

namespace render_testing {
namespace {

const host::Module& BuiltModule() {
  static const host::Module module(VANTRELL_MODULE_PATH);
  return module;
}

}  // namespace

// mkdtemp replaces the trailing XXXXXX in place, hence the writable, null-terminated copy. An
// empty TMPDIR counts as unset. When no directory can be made, path_ stays empty, which the
// destructor takes as nothing to remove.
ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantrell-render-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  path_ = mkdtemp(name.data()) ? name.data() : "";
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The tool under test; VANTRELL_RENDER_TOOL names another build (e.g. an older one, to see a
// test fail without the fix).
std::string ToolPath() {
  const char* other = std::getenv("VANTRELL_RENDER_TOOL");
  return other && *other ? other : VANTRELL_RENDER_TOOL_PATH;
}

std::string ModulePath() {
  return VANTRELL_MODULE_PATH;
}

// Reads to the end before pclose, so the command can finish writing. Status 127 is the shell's own
// for a command not found; other failures still return their text.
std::optional<std::string> Shell(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, got);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return std::nullopt;
  return text;
}

RunningTool::RunningTool(const ScratchDirectory& directory,
                         const std::vector<std::string>& arguments, const ToolSetup& setup) {
  std::vector<std::string> words = {ToolPath()};
  if (setup.withModule) words.insert(words.end(), {"--module", VANTRELL_MODULE_PATH});
  words.insert(words.end(), arguments.begin(), arguments.end());
  // argv points into the strings of words, so words must not change from here on.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  // Captured in a directory of their own, so the streams never show up among the entries of the
  // tool's working directory.
  outPath_ = capture_.Path("stdout");
  errPath_ = capture_.Path("stderr");
  const std::string inPath = setup.standardInput.empty() ? "/dev/null" : setup.standardInput;
  std::fflush(nullptr);
  child_ = fork();
  // Until execv the child leaves only through _exit, which skips the exit handlers and destructors
  // inherited from the test. Status 126 means the setup failed, 127 that the tool could not be
  // started.
  if (child_ == 0) {
    // Opened before chdir, so a relative input path is resolved from the test's own working
    // directory.
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    if (chdir(directory.Path("").c_str()) != 0) _exit(126);
    if (setup.addressSpace > 0) {
      const struct rlimit limit = {setup.addressSpace, setup.addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
}

// The check matters because kill with -1 would signal every process the test may signal. waitpid
// after the kill reaps the child, so no zombie remains.
RunningTool::~RunningTool() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
}

void RunningTool::Signal(int signal) {
  if (child_ > 0) kill(child_, signal);
}

// Polls every 2 ms, since waitpid has no timeout of its own. Output is read after the child is
// reaped, when it can write no more. A timeout and death by a signal both give exit code -1; the
// note appended to err marks the timeout.
ToolRun RunningTool::Wait(double seconds) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const pid_t done = child_ > 0 ? waitpid(child_, &status, WNOHANG) : -1;
    if (done == child_) break;
    if (done < 0) return ToolRun{-1, "", "no process"};
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child_, SIGKILL);
      waitpid(child_, &status, 0);
      child_ = -1;
      return ToolRun{-1, ReadText(outPath_), ReadText(errPath_) + "(still running: killed)"};
    }
    usleep(2000);
  }
  // The system may reuse the id once the child is reaped; clearing it keeps Signal and the
  // destructor from hitting another process.
  child_ = -1;
  return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outPath_),
                 ReadText(errPath_)};
}

ToolRun RunTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                bool withModule) {
  ToolSetup setup;
  setup.withModule = withModule;
  return RunningTool(directory, arguments, setup).Wait();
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
  // Closing comes first in the expression, so the file is closed even after a short write.
  return sf_close(file) == 0 && written;
}

bool WriteChannels(const std::string& path, const std::vector<std::vector<double>>& channels,
                   int format, int rate) {
  Audio audio;
  audio.channels = static_cast<int>(channels.size());
  audio.sampleRate = rate;
  audio.format = format;
  audio.frames = Interleave(channels);
  return WriteAudio(path, audio);
}

std::optional<Audio> ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return std::nullopt;
  Audio audio;
  audio.channels = info.channels;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  // Read to the end: a stream's length may be unknown (libsndfile then says SF_COUNT_MAX).
  std::vector<double> chunk(static_cast<size_t>(4096) * info.channels);
  for (sf_count_t got; (got = sf_readf_double(file, chunk.data(), 4096)) > 0;)
    audio.frames.insert(audio.frames.end(), chunk.begin(), chunk.begin() + got * info.channels);
  sf_close(file);
  return audio;
}

// Takes the length from the first channel, so there must be at least one and the others must be no
// shorter. {1, 2} and {3, 4} become 1, 3, 2, 4.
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
    // The top 24 bits over 2^24 lie in [0, 1): a state of 0x80000000 gives 0.5, shifted to 0.
    sample = static_cast<double>(state >> 8) / (1 << 24) - 0.5;
  }
  return samples;
}

std::vector<double> DriveModuleDirectly(const std::vector<double>& signal,
                                        const DirectSetup& setup) {
  host::EffectHost effect(BuiltModule(), host::PlayBufferHost(setup.blockLength));
  effect.DescribeParameters();
  PinFormat pin = setup.vectorLength ? MakePinFormat(kPinVector | kPinDouble64, *setup.vectorLength)
                                     : MakePinFormat(kPinPlayBuffer, setup.blockLength);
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
  // 3000 samples in blocks of 1024 at factor 2 take 3 blocks and give 1536 outputs, cut to 1500.
  output.resize((signal.size() + setup.factor - 1) / setup.factor);
  return output;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace render_testing
