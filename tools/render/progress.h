// A progress bar on a terminal for work that takes more than a moment: nothing is drawn before
// the first half second, the bar fits the terminal's width, shows the time taken and the time
// left, and is wiped when the work ends. Several renders may advance one bar from their own
// threads, and print their lines above it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace render {

class Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `total` units of work, negative when unknown; `out` null draws nothing; `width` columns.
  // The clock is replaceable for tests.
  Progress(int64_t total, std::FILE* out, int width, Clock clock = std::chrono::steady_clock::now);
  // A bar on stderr as wide as the terminal when stderr is one and `quiet` is false; `total`
  // is asked only then, since finding it may mean opening every input.
  static Progress ForTerminal(const std::function<int64_t()>& total, bool quiet);

  void Advance(int64_t units);
  // Prints `line` (with its newline) on `stream`, with the bar out of its way.
  void PrintLine(std::FILE* stream, const std::string& line);
  // Wipes the bar if one was drawn.
  void Finish();

  // The bar's line for `done` of `total` in `width` columns after `elapsed` seconds, e.g.
  // "rendering [#####     ]  50%  0:02 elapsed, 0:02 left".
  static std::string Line(int64_t done, int64_t total, double elapsed, int width);

 private:
  void Wipe();

  std::mutex mutex_;
  int64_t total_;
  int64_t done_ = 0;
  std::FILE* out_;
  int width_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;  // when the bar was last drawn
  bool shown_ = false;
};

}  // namespace render
