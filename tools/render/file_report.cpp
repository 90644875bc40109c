/*
 * Turns a finished FileReport into text: a summary line for people, a JSON object for programs and
 * a warning about clipping. The functions only build and return strings, so printing is left to
 * the caller. A factor of 1 or less is described as pass-through in both summaries.
 */
#include "tools/render/file_report.h"

#include <cmath>
#include <cstdio>

namespace render {
namespace {

std::string Format(const char* format, double value) {
  // Longer results are cut to 63 characters. The format must hold exactly one conversion, for a
  // double.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string DelayText(const FileReport& report) {
  const DelayTrim& trim = report.trim;
  // Nothing is filtered here, so there is no delay to mention.
  if (report.factor <= 1) return "";
  const std::string delay = "delay " + Format("%g", trim.inputSamples) + " samples";
  if (trim.outputFrames == 0) return ", " + delay + " kept";
  // The sign picks the word and the size is printed without it. A delay of 31.5, 8 frames trimmed
  // and -0.5 left over give ", delay 31.5 samples trimmed by 8 output frames (0.5 samples early)".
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
      // Quotes and backslashes would end or distort the literal, so each gets a backslash in
      // front.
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
  // JSON has no NaN or infinity, so such values become null.
  return std::isfinite(value) ? Format("%.6g", value) : "null";
}

std::string QuotedList(const std::vector<std::string>& texts) {
  std::string list;
  // Testing the list for emptiness finds the first item even if its text is empty, because a
  // quoted text has at least its two quotes. No texts give "[]".
  for (const std::string& text : texts)
    list += (list.empty() ? "" : ",") + Quoted(text);
  return "[" + list + "]";
}

// The fields every object carries, failed or not: what the run told the user.
std::string MessageFields(const FileReport& report) {
  // Starts with a comma, so it must follow another field.
  return ",\"notes\":" + QuotedList(report.notes) + ",\"warnings\":" + QuotedList(report.warnings) +
         ",\"truncated\":" + (report.truncated ? "true" : "false");
}

}  // namespace

std::string HumanSummary(const FileReport& report) {
  char text[512];
  std::snprintf(text, sizeof text, "%s -> %s: %d channel%s, %d Hz -> %d Hz, ", report.input.c_str(),
                report.output.c_str(), report.channels, report.channels == 1 ? "" : "s",
                report.inputRate, report.outputRate);
  // Copied out before the buffer is used again for the frame counts.
  std::string line = text;
  if (report.factor <= 1) {
    line += "factor 1, pass-through (nothing filtered)";
  } else {
    line += "factor " + std::to_string(report.factor) + ", " + std::to_string(report.taps) +
            " taps" + DelayText(report);
  }
  std::snprintf(text, sizeof text, ", %lld -> %lld frames",
                static_cast<long long>(report.inputFrames),
                static_cast<long long>(report.outputFrames));
  line += text;
  // A peak of zero has no finite level in decibels, so it is put in words.
  line += report.clips.peak == 0.0 ? std::string(", silent")
                                   : Format(", peak %.1f dBFS", PeakDecibels(report.clips.peak));
  if (report.clips.clipped > 0) {
    line += ", " + std::to_string(report.clips.clipped) + " clipped";
  }
  return line + Format(", %.2f s", report.seconds);
}

std::string JsonSummary(const FileReport& report) {
  std::string json = "{\"input\":" + Quoted(report.input) + ",\"output\":" + Quoted(report.output);
  // A failed file gets no figures, only its names, the error and the messages. Readers must check
  // "ok" before they look for the other fields.
  if (!report.error.empty()) {
    return json + ",\"ok\":false,\"error\":" + Quoted(report.error) + MessageFields(report) + "}";
  }
  // Counts are written as exact integers, while measured values go through Number with six
  // significant digits and may be null.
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
          ",\"container\":" + Quoted(report.container) +
          ",\"sample_format\":" + Quoted(report.sampleFormat) +
          ",\"gain_db\":" + Number(report.gainDecibels) +
          ",\"clipped\":" + std::to_string(report.clips.clipped) +
          ",\"peak_dbfs\":" + Number(PeakDecibels(report.clips.peak)) +
          ",\"nonfinite_input_samples\":" + std::to_string(report.nonFinite) +
          MessageFields(report) + ",\"seconds\":" + Number(report.seconds) + "}";
  return json;
}

std::string ClippingWarning(const FileReport& report) {
  const double peak = PeakDecibels(report.clips.peak);
  // The peak was measured after the gain given: the gain that brings it to 0 dBFS, rounded
  // down to a tenth of a dB so that it clips nothing, never to "-0".
  const double gain = std::floor((report.gainDecibels - peak) * 10.0) / 10.0;
  return report.output + ": " + std::to_string(report.clips.clipped) + " samples clipped, peak " +
         Format("%+.1f", peak) + " dBFS (--gain " + Format("%g", gain == 0.0 ? -0.1 : gain) +
         " brings the peak to 0 dBFS)";
}

std::string JsonFailure(const std::string& message) {
  // Uses the same "ok" and "error" keys as a failed file in JsonSummary, so one check serves both.
  return "{\"ok\":false,\"error\":" + Quoted(message) + "}";
}

}  // namespace render
