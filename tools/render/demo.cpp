/*
 * Builds a mono test signal, a rising sweep followed by a steady tone, and measures how much of
 * that tone survives as an alias once the signal has been reduced by an integer factor. The tone
 * is placed above the output's Nyquist frequency, so whatever remains of it folds to a known lower
 * frequency. The signal is made first and fed out in blocks, a sink can keep a copy of the
 * rendered output, and the measurement compares both over the same stretch before the report
 * prints it.
 */
#include "tools/render/demo.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

namespace render {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 0.5;  // half of full scale: -6 dBFS
constexpr double kSweepSeconds = 3.0;
constexpr double kSweepLow = 20.0;    // Hz
constexpr double kToneSeconds = 1.0;  // settled part, before the filter's length is added
constexpr double kFadeSeconds = 0.01;
constexpr int64_t kMinimumWindow = 32;  // output samples worth measuring
constexpr double kLevelFloor = -300.0;  // dB reported for silence

// A raised-cosine fade in over the first `fade` frames and out over the last.
double Envelope(int64_t frame, int64_t frames, int64_t fade) {
  // Distance to the nearer end, so the first and last frames get gain 0. With a fade of 0 the next
  // test returns before the division.
  const int64_t edge = std::min(frame, frames - 1 - frame);
  if (edge >= fade) return 1.0;
  return 0.5 - 0.5 * std::cos(kPi * static_cast<double>(edge) / static_cast<double>(fade));
}

// For a factor above 1 this is 1.5 times the new Nyquist frequency: at 48000 Hz and factor 4, 9000
// Hz against 6000 Hz. Otherwise it stays below rate / 2 and cannot alias.
double ToneFrequency(int32_t factor, int rate) {
  if (factor <= 1) return 0.375 * rate;
  return 0.75 * rate / factor;  // half way between rate / (2 factor) and rate / 2
}

// The phase is the integral of the frequency, because sin(2 pi f(t) t) would rise faster than
// intended. The two sweep ends must differ, or growth is 0 and the phase divides by it.
void AppendSweep(DemoSignal& signal) {
  const double rate = signal.sampleRate;
  const double seconds = static_cast<double>(signal.sweepFrames) / rate;
  const double growth = std::log(signal.sweepHigh / signal.sweepLow);
  for (int64_t n = 0; n < signal.sweepFrames; ++n) {
    const double t = static_cast<double>(n) / rate;
    // The phase of an exponentially rising frequency, integrated from the start.
    const double phase =
        2.0 * kPi * signal.sweepLow * seconds / growth * (std::exp(t / seconds * growth) - 1.0);
    signal.samples.push_back(kAmplitude * Envelope(n, signal.sweepFrames, signal.fadeFrames) *
                             std::sin(phase));
  }
}

// Starts at phase 0 under its own fade in, so it joins the faded end of the sweep without a click.
void AppendTone(DemoSignal& signal) {
  const double step = 2.0 * kPi * signal.toneFrequency / signal.sampleRate;
  for (int64_t n = 0; n < signal.toneFrames; ++n) {
    signal.samples.push_back(kAmplitude * Envelope(n, signal.toneFrames, signal.fadeFrames) *
                             std::sin(step * static_cast<double>(n)));
  }
}

// An amplitude of 0.5 gives about -6.02. Zero takes the floor, not the logarithm's minus infinity.
double Decibels(double amplitude) {
  return amplitude > 0.0 ? std::max(kLevelFloor, 20.0 * std::log10(amplitude)) : kLevelFloor;
}

// Where a frequency appears after sampling at `rate`: 9000 Hz at 12000 Hz lies above 6000 and
// folds to 3000 Hz.
double FoldedFrequency(double frequency, double rate) {
  const double folded = std::fmod(frequency, rate);
  return folded > rate / 2.0 ? rate - folded : folded;
}

}  // namespace

DemoSignal MakeDemoSignal(int32_t factor, int32_t taps) {
  DemoSignal signal;
  const int rate = signal.sampleRate;
  signal.sweepLow = kSweepLow;
  signal.sweepHigh = rate / 2.0;
  signal.sweepFrames = static_cast<int64_t>(kSweepSeconds * rate);
  signal.fadeFrames = static_cast<int64_t>(kFadeSeconds * rate);
  signal.toneFrequency = ToneFrequency(factor, rate);
  signal.toneStart = signal.sweepFrames;
  // The measurement skips a fade and `taps` frames at the start and a fade at the end, which
  // leaves exactly kToneSeconds of settled tone.
  signal.toneFrames = static_cast<int64_t>(kToneSeconds * rate) + taps + 2 * signal.fadeFrames;
  // The sweep must be appended first, since toneStart equals its length.
  AppendSweep(signal);
  AppendTone(signal);
  return signal;
}

// Correlates the samples with one complex exponential under a Hann window, which limits leakage
// from other frequencies when the window holds no whole number of periods. One sample would make
// count - 1 zero.
double ToneLevel(const double* samples, int64_t count, double frequency, double rate) {
  if (count < 2) return kLevelFloor;
  std::complex<double> sum = 0.0;
  double weights = 0.0;
  const double step = 2.0 * kPi * frequency / rate;
  for (int64_t n = 0; n < count; ++n) {
    const double w =
        0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(n) / static_cast<double>(count - 1));
    sum += w * samples[n] * std::polar(1.0, -step * static_cast<double>(n));
    weights += w;
  }
  // A real sine puts half its amplitude at the positive frequency, hence the 2; dividing by the
  // weights undoes the window's gain.
  return Decibels(2.0 * std::abs(sum) / weights);
}

// Takes output sample n to stand for input frame n * factor, one channel each. The levels are
// filled in only when `measurable` is true.
AliasingMeasurement MeasureAliasing(const DemoSignal& signal, const std::vector<double>& output,
                                    int32_t factor, int32_t taps) {
  AliasingMeasurement measurement;
  const double outputRate = static_cast<double>(signal.sampleRate) / factor;
  measurement.newNyquist = outputRate / 2.0;
  measurement.aliasFrequency = FoldedFrequency(signal.toneFrequency, outputRate);
  // Where every tap of the filter sees the steady tone: past the fade in and the filter's
  // length, before the fade out.
  const int64_t first = signal.toneStart + signal.fadeFrames + taps;
  const int64_t end = signal.toneStart + signal.toneFrames - signal.fadeFrames;
  // Rounds up to the first output sample at or after `first`, while endOut is one past the last
  // before `end`. With factor 4, first 10 and end 20 give outputs 3 and 4, input frames 12 and 16.
  const int64_t firstOut = (first + factor - 1) / factor;
  const int64_t endOut =
      std::min<int64_t>((end - 1) / factor + 1, static_cast<int64_t>(output.size()));
  // An output that stops early can put endOut before firstOut; the negative difference fails this
  // test too.
  measurement.measurable = endOut - firstOut >= kMinimumWindow;
  if (!measurement.measurable) return measurement;
  measurement.levelBefore =
      ToneLevel(signal.samples.data() + firstOut * factor, (endOut - firstOut) * factor,
                signal.toneFrequency, signal.sampleRate);
  measurement.levelAfter = ToneLevel(output.data() + firstOut, endOut - firstOut,
                                     measurement.aliasFrequency, outputRate);
  return measurement;
}

std::string DemoReport(const DemoSignal& signal, const AliasingMeasurement& measurement,
                       const DemoFacts& facts) {
  const double rate = signal.sampleRate;
  char text[1024];
  int length = std::snprintf(
      text, sizeof text,
      "Vantrell demo: %.2f s of test signal rendered into %s\n"
      "  input     %d Hz: logarithmic sweep %.0f Hz to %.0f Hz (%.2f s), then a %.0f Hz tone "
      "(%.2f s)\n"
      "  effect    factor %d, %d taps, input pin %s\n"
      "  output    %d Hz, new Nyquist frequency %.0f Hz\n",
      static_cast<double>(signal.samples.size()) / rate, facts.output.c_str(), signal.sampleRate,
      signal.sweepLow, signal.sweepHigh, static_cast<double>(signal.sweepFrames) / rate,
      signal.toneFrequency, static_cast<double>(signal.toneFrames) / rate, facts.factor, facts.taps,
      facts.inputPin.c_str(), facts.outputRate, measurement.newNyquist);
  std::string report(text, static_cast<size_t>(std::max(0, length)));
  // Tested before `measurable`, because at factor 1 the tone lies below Nyquist and a measured
  // level would say nothing about aliasing.
  if (facts.factor <= 1) {
    return report +
           "  factor 1: the module passes the signal through unchanged; nothing can alias\n";
  }
  if (!measurement.measurable) {
    return report + "  the tone is too short at this factor and tap count to be measured\n";
  }
  // `text` can be overwritten here because `report` already holds its own copy of the first part.
  length =
      std::snprintf(text, sizeof text,
                    "  tone      %.0f Hz lies above the new Nyquist frequency and would "
                    "alias to %.0f Hz\n"
                    "  level     before %.1f dBFS, after %.1f dBFS (at %.0f Hz)\n"
                    "  aliasing rejection: %.1f dB\n",
                    signal.toneFrequency, measurement.aliasFrequency, measurement.levelBefore,
                    measurement.levelAfter, measurement.aliasFrequency, measurement.Rejection());
  return report + std::string(text, static_cast<size_t>(std::max(0, length)));
}

// Hands out the next samples and advances; the last block may be short, and after it the result is
// 0.
int64_t SignalSource::Read(double* interleaved, int64_t frames) {
  const size_t count = std::min(static_cast<size_t>(frames), samples_.size() - next_);
  std::copy(samples_.begin() + next_, samples_.begin() + next_ + count, interleaved);
  next_ += count;
  return static_cast<int64_t>(count);
}

// Records before passing the block on, so the copy includes a block that next_ fails to write.
// Counts one sample per frame, which holds for mono only.
bool RecordingSink::Write(const double* interleaved, int64_t frames) {
  if (recorded_ != nullptr) recorded_->insert(recorded_->end(), interleaved, interleaved + frames);
  return next_.Write(interleaved, frames);
}

}  // namespace render
