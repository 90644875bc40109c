// The examples that --help and the README's vantrell-render section print, run as printed, in
// a shell, on inputs of every format they name, made by sox and ffmpeg: each one succeeds and
// warns of nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/render/render_harness.h"

namespace render_testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

bool IsCommand(const std::string& text) {
  return text.rfind("vantrell-render ", 0) == 0 || text.rfind("sox ", 0) == 0;
}

// The lines after "Examples:" in --help, without their indent.
std::vector<std::string> HelpExamples(const std::string& help) {
  std::vector<std::string> examples;
  bool inside = false;
  for (const std::string& line : Lines(help)) {
    if (line == "Examples:") inside = true;
    const size_t start = line.find_first_not_of(' ');
    if (inside && start != std::string::npos && IsCommand(line.substr(start))) {
      examples.push_back(line.substr(start));
    }
  }
  return examples;
}

// The last column of the option table in the README's vantrell-render section, unquoted.
std::vector<std::string> ReadmeExamples(const std::string& readme) {
  std::vector<std::string> examples;
  bool inside = false;
  for (const std::string& line : Lines(readme)) {
    if (line.rfind("## ", 0) == 0) inside = line == "## vantrell-render";
    const size_t open = line.rfind("| `");
    if (!inside || line.empty() || line[0] != '|' || open == std::string::npos) continue;
    std::string cell = line.substr(open + 3, line.rfind("` |") - open - 3);
    for (size_t at; (at = cell.find("\\|")) != std::string::npos;)
      cell.replace(at, 2, "|");
    if (IsCommand(cell)) examples.push_back(cell);
  }
  return examples;
}

class ExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The examples call vantrell-render by name, which finds the module beside itself.
    ASSERT_EQ(0, mkdir(directory.Path("bin").c_str(), 0755));
    ASSERT_EQ(0, symlink(ToolPath().c_str(), directory.Path("bin/vantrell-render").c_str()));
  }

  // `command` run in the scratch directory with the tool on the path; nullopt when a program
  // it needs is missing. The module's folder is named on the library path too: the tool finds
  // it through its RUNPATH, which a sanitizer's dlopen interceptor does not search (the
  // installed tool's RUNPATH has a test of its own).
  std::optional<std::string> Run(const std::string& command) {
    const std::string module = ModulePath();
    const std::string moduleDirectory = module.substr(0, module.rfind('/'));
    return Shell("cd " + directory.Path("") + " && PATH=" + directory.Path("bin") +
                 ":$PATH && export LD_LIBRARY_PATH=" + moduleDirectory + " && { " + command +
                 "; } 2>&1; echo \"status $?\"");
  }

  ScratchDirectory directory;
};

TEST_F(ExamplesTest, TheHelpAndReadmeExamplesRunAsPrinted) {
  const std::optional<std::string> made =
      Run("sox -n -r 48000 -c 2 -b 16 in.wav synth 2 sine 440 sine 1000 vol 0.5"
          " && ffmpeg -v error -i in.wav -c:a libmp3lame in.mp3"
          " && sox in.wav a.wav trim 0 1 && sox in.wav b.flac trim 0 1.5"
          " && sox in.wav take1.flac trim 0.5 && sox in.wav take2.flac reverse");
  if (!made) GTEST_SKIP() << "sox or ffmpeg is not installed";
  ASSERT_EQ("status 0\n", *made);

  std::vector<std::string> examples = HelpExamples(RunTool(directory, {"--help"}, false).out);
  const std::vector<std::string> readme =
      ReadmeExamples(ReadText(std::string(VANTRELL_SOURCE_DIR) + "/README.md"));
  EXPECT_GE(examples.size(), 10u) << "the help's examples were not found";
  EXPECT_GE(readme.size(), 12u) << "the README's examples were not found";
  examples.insert(examples.end(), readme.begin(), readme.end());
  for (const std::string& example : examples) {
    const std::optional<std::string> run = Run(example);
    ASSERT_TRUE(run.has_value()) << example;
    EXPECT_NE(std::string::npos, run->find("status 0\n")) << example << "\n" << *run;
    EXPECT_EQ(std::string::npos, run->find("warning:")) << example << "\n" << *run;
  }
  // What the examples name as output is there and reads back.
  for (const char* written : {"out.wav", "out.flac", "reduced/take1.flac", "reduced/a.wav",
                              "reduced/b.flac", "demo.wav"}) {
    EXPECT_TRUE(ReadAudio(directory.Path(written)).has_value()) << written;
  }
  for (const char* written : {"response.png", "demo.png", "preset.bin", "requests.txt"}) {
    EXPECT_FALSE(ReadText(directory.Path(written)).empty()) << written;
  }
}

}  // namespace
}  // namespace render_testing
