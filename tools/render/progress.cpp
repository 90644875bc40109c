#include "tools/render/progress.h"

#include <unistd.h>

#include <algorithm>

namespace render {
namespace {

constexpr auto kFirstDraw = std::chrono::milliseconds(500);  // a moment: draw nothing before
constexpr auto kRedraw = std::chrono::milliseconds(100);     // at most ten times a second
constexpr int kBarWidth = 40;

}  // namespace

Progress::Progress(int64_t total, std::FILE* out, Clock clock)
    : total_(total), out_(out), clock_(std::move(clock)), started_(clock_()) {}

Progress Progress::ForTerminal(int64_t total, bool quiet) {
  const bool terminal = !quiet && isatty(STDERR_FILENO) == 1;
  return Progress(total, terminal ? stderr : nullptr);
}

std::string Progress::Bar(int64_t done, int64_t total) {
  const double fraction =
      total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0)
                : 1.0;
  const int filled = static_cast<int>(fraction * kBarWidth);
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100.0));
  return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] " + percent;
}

void Progress::Advance(int64_t units) {
  done_ += units;
  if (out_ == nullptr) return;
  const auto now = clock_();
  if (now - started_ < kFirstDraw) return;
  if (shown_ && now - drawn_ < kRedraw) return;
  const int percent = total_ > 0 ? static_cast<int>(done_ * 100 / total_) : 100;
  if (shown_ && percent == lastPercent_) return;
  std::fprintf(out_, "\rrendering %s", Bar(done_, total_).c_str());
  std::fflush(out_);
  shown_ = true;
  drawn_ = now;
  lastPercent_ = percent;
}

void Progress::Finish() {
  if (!shown_) return;
  std::fprintf(out_, "\r%*s\r", kBarWidth + 20, "");
  std::fflush(out_);
  shown_ = false;
}

}  // namespace render
