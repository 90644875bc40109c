// What the renderer's tests share: a scratch directory, the built tool run as a subprocess,
// audio files made and read with libsndfile, and the module driven directly, block by block,
// as the reference for what the tool writes.
#pragma once

#include <sndfile.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace render_testing {

// A fresh directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // Every entry's name, hidden ones included, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// One run of the tool.
struct ToolRun {
  int exitCode;     // the process's exit status; -1 when it did not exit normally
  std::string out;  // everything on stdout
  std::string err;  // everything on stderr
};

struct ToolSetup {
  bool withModule = true;     // pass the built module by --module
  std::string standardInput;  // a file to read as standard input; empty: /dev/null
  uint64_t addressSpace = 0;  // bytes of address space the process may take; 0: no limit
};

// The built vantrell-render started with `arguments` from `directory`; killed if still running
// when destroyed.
class RunningTool {
 public:
  RunningTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
              const ToolSetup& setup = ToolSetup());
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  void Signal(int signal);
  // Waits for the exit; one still running after `seconds` is killed and reported as hung.
  ToolRun Wait(double seconds = 300);

 private:
  ScratchDirectory capture_;  // stdout and stderr
  std::string outPath_;
  std::string errPath_;
  pid_t child_ = -1;
};

// The vantrell-render under test: the built one, or the one VANTRELL_RENDER_TOOL names.
std::string ToolPath();
// The built module, passed by --module.
std::string ModulePath();

// Runs `command` in a shell: its standard output and error together, or nullopt when the
// command it starts is not installed (status 127).
std::optional<std::string> Shell(const std::string& command);

// Runs the built vantrell-render with `arguments`, from `directory`, with the built module
// passed by --module unless `withModule` is false.
ToolRun RunTool(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                bool withModule = true);

// An audio file's frames, interleaved.
struct Audio {
  int channels = 0;
  int sampleRate = 0;
  int format = 0;              // libsndfile's full format
  std::vector<double> frames;  // channels samples per frame
  int64_t FrameCount() const { return channels ? frames.size() / channels : 0; }
  std::vector<double> Channel(int channel) const;
};

// Writes `audio` to `path` in its format; false on failure.
bool WriteAudio(const std::string& path, const Audio& audio);
// Writes equally long `channels` to `path` in `format` at `rate`; false on failure.
bool WriteChannels(const std::string& path, const std::vector<std::vector<double>>& channels,
                   int format, int rate);
// Reads a whole file; nullopt when libsndfile cannot open it.
std::optional<Audio> ReadAudio(const std::string& path);
// A file's bytes as they are; empty when it cannot be read.
std::string ReadText(const std::string& path);
// Interleaves equally long channels.
std::vector<double> Interleave(const std::vector<std::vector<double>>& channels);

// A reproducible signal in [-0.5, 0.5).
std::vector<double> Noise(size_t count, uint32_t seed);

// How a host drives the module directly.
struct DirectSetup {
  int32_t blockLength = 1024;           // the host's play buffer
  std::optional<int32_t> vectorLength;  // the input pin as a vector instead
  int32_t factor = 2;
  int32_t taps = 16;
};

// One channel through one instance of the built module, block by block, the last block
// padded with zeros, the output cut to the input length divided by the factor, rounded up.
std::vector<double> DriveModuleDirectly(const std::vector<double>& signal,
                                        const DirectSetup& setup);

}  // namespace render_testing
