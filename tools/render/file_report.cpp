#include "tools/render/file_report.h"

#include <cmath>
#include <cstdio>

namespace render {
namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string DelayText(const FileReport& report) {
  const DelayTrim& trim = report.trim;
  if (report.factor <= 1) return "";
  const std::string delay = "delay " + Format("%g", trim.inputSamples) + " samples";
  if (trim.outputFrames == 0) return ", " + delay + " kept";
  const double left = trim.LeftOver();
  std::string rest =
      left == 0.0 ? "exactly"
                  : Format("%g", std::fabs(left)) + " samples " + (left > 0 ? "late" : "early");
  return ", " + delay + " trimmed by " + std::to_string(trim.outputFrames) + " output frame" +
         (trim.outputFrames == 1 ? "" : "s") + " (" + rest + ")";
}

// A JSON string literal.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Number(double value) {
  return std::isfinite(value) ? Format("%.6g", value) : "null";
}

}  // namespace

std::string HumanSummary(const FileReport& report) {
  char text[512];
  std::snprintf(text, sizeof text, "%s -> %s: %d channel%s, %d Hz -> %d Hz, ", report.input.c_str(),
                report.output.c_str(), report.channels, report.channels == 1 ? "" : "s",
                report.inputRate, report.outputRate);
  std::string line = text;
  if (report.factor <= 1) {
    line += "factor 1, pass-through (nothing filtered)";
  } else {
    line += "factor " + std::to_string(report.factor) + ", " + std::to_string(report.taps) +
            " taps" + DelayText(report);
  }
  std::snprintf(text, sizeof text, ", %lld -> %lld frames, peak %.1f dBFS",
                static_cast<long long>(report.inputFrames),
                static_cast<long long>(report.outputFrames), PeakDecibels(report.clips.peak));
  line += text;
  if (report.clips.clipped > 0) {
    line += ", " + std::to_string(report.clips.clipped) + " clipped";
  }
  return line + Format(", %.2f s", report.seconds);
}

std::string JsonSummary(const FileReport& report) {
  std::string json = "{\"input\":" + Quoted(report.input) + ",\"output\":" + Quoted(report.output);
  if (!report.error.empty()) return json + ",\"ok\":false,\"error\":" + Quoted(report.error) + "}";
  json += ",\"ok\":true,\"channels\":" + std::to_string(report.channels) +
          ",\"input_rate\":" + std::to_string(report.inputRate) +
          ",\"output_rate\":" + std::to_string(report.outputRate) +
          ",\"input_frames\":" + std::to_string(report.inputFrames) +
          ",\"output_frames\":" + std::to_string(report.outputFrames) +
          ",\"factor\":" + std::to_string(report.factor) +
          ",\"pass_through\":" + (report.factor <= 1 ? "true" : "false") +
          ",\"taps\":" + std::to_string(report.taps) +
          ",\"block\":" + std::to_string(report.blockLength) +
          ",\"delay_samples\":" + Number(report.trim.inputSamples) +
          ",\"delay_trimmed_frames\":" + std::to_string(report.trim.outputFrames) +
          ",\"delay_left_samples\":" + Number(report.trim.LeftOver()) +
          ",\"clipped\":" + std::to_string(report.clips.clipped) +
          ",\"peak_dbfs\":" + Number(PeakDecibels(report.clips.peak)) +
          ",\"seconds\":" + Number(report.seconds) + "}";
  return json;
}

std::string ClippingWarning(const FileReport& report) {
  const double peak = PeakDecibels(report.clips.peak);
  return report.output + ": " + std::to_string(report.clips.clipped) + " samples clipped, peak " +
         Format("%+.1f", peak) + " dBFS (lower the level with --gain " +
         Format("%.0f", -std::ceil(peak)) + ")";
}

}  // namespace render
