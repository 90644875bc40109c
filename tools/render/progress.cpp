/*
 * Keeps a running count of finished units and turns it into one status line that is redrawn in
 * place. Advance adds to the count under the mutex and, when enough time has passed, has Line
 * build the text. PrintLine and Finish take the same mutex and erase the line through Wipe, whose
 * shown_ flag tells whether there is anything to erase.
 */
#include "tools/render/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr auto kFirstDraw = std::chrono::milliseconds(500);  // a moment: draw nothing before
constexpr auto kRedraw = std::chrono::milliseconds(100);     // at most ten times a second
constexpr int kDefaultWidth = 80;
constexpr int kMinBar = 10;

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" and not "0:60"; 3725 gives
// "1:02:05".
std::string ClockText(double seconds) {
  const long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

int TerminalWidth() {
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

}  // namespace

// started_ calls clock_, so clock_ must stay declared before it in the class.
Progress::Progress(int64_t total, std::FILE* out, int width, Clock clock)
    : total_(total), out_(out), width_(width), clock_(std::move(clock)), started_(clock_()) {}

Progress Progress::ForTerminal(const std::function<int64_t()>& total, bool quiet) {
  if (quiet || isatty(STDERR_FILENO) != 1) return Progress(-1, nullptr, kDefaultWidth);
  return Progress(total(), stderr, TerminalWidth());
}

// The time left assumes a steady pace: 50 of 200 units after 2 s is a fraction of 0.25, so 2 /
// 0.25 - 2 = 6 s remain.
std::string Progress::Line(int64_t done, int64_t total, double elapsed, int width) {
  std::string times = "  " + ClockText(elapsed) + " elapsed";
  if (total <= 0) return "rendering" + times;
  const double fraction = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
  if (fraction > 0) times += ", " + ClockText(elapsed / fraction - elapsed) + " left";
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
  const std::string head = "rendering [";
  const std::string tail = "] " + std::string(percent) + times;
  // One column stays free: writing the last one makes some terminals wrap.
  const int bar = std::max(kMinBar, width - 1 - static_cast<int>(head.size() + tail.size()));
  const int filled = static_cast<int>(fraction * bar);
  return head + std::string(filled, '#') + std::string(bar - filled, ' ') + tail;
}

void Progress::Advance(int64_t units) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_ += units;
  if (out_ == nullptr) return;
  const auto now = clock_();
  if (now - started_ < kFirstDraw) return;
  // After a wipe shown_ is false, so the next Advance redraws without waiting out the interval.
  if (shown_ && now - drawn_ < kRedraw) return;
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  std::fprintf(out_, "\r%s", Line(done_, total_, elapsed, width_).c_str());
  std::fflush(out_);
  shown_ = true;
  drawn_ = now;
}

void Progress::PrintLine(std::FILE* stream, const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  Wipe();
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  Wipe();
}

// The caller must hold mutex_, which is not recursive. shown_ is set only after a draw, so out_ is
// not null past this check.
void Progress::Wipe() {
  if (!shown_) return;
  std::fprintf(out_, "\r%*s\r", width_ - 1, "");
  std::fflush(out_);
  shown_ = false;
}

}  // namespace render
