// A progress bar on a terminal for work that takes more than a moment: nothing is drawn before
// the first half second, and the bar is wiped when the work ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace render {

class Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `total` units of work; `out` null draws nothing. The clock is replaceable for tests.
  Progress(int64_t total, std::FILE* out, Clock clock = std::chrono::steady_clock::now);
  // A bar on stderr when stderr is a terminal and `quiet` is false, otherwise none.
  static Progress ForTerminal(int64_t total, bool quiet);

  void Advance(int64_t units);
  // Wipes the bar if one was drawn.
  void Finish();

  // The bar's line for `done` of `total`, e.g. "[#####     ]  50%".
  static std::string Bar(int64_t done, int64_t total);

 private:
  int64_t total_;
  int64_t done_ = 0;
  std::FILE* out_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;  // when the bar was last drawn
  bool shown_ = false;
  int lastPercent_ = -1;
};

}  // namespace render
