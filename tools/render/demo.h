// The built-in demonstration: a test signal that shows what the effect does, and the
// measurement of how much of a tone above the new Nyquist frequency survives as an alias.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/frames.h"

namespace render {

constexpr int kDemoSampleRate = 48000;
constexpr int32_t kDemoFactor = 4;  // used when --factor is not given and the length offers it

// A logarithmic sweep over the whole band, then a steady tone above the Nyquist frequency of
// the reduced rate, both at half of full scale with short fades.
struct DemoSignal {
  int sampleRate = kDemoSampleRate;  // Hz
  double sweepLow = 0;               // Hz at the first frame
  double sweepHigh = 0;              // Hz at the end of the sweep: the input's Nyquist
  int64_t sweepFrames = 0;           // the sweep's length
  double toneFrequency = 0;          // Hz
  int64_t toneStart = 0;             // first frame of the tone, right after the sweep
  int64_t toneFrames = 0;            // the tone's length
  int64_t fadeFrames = 0;            // fade in and out of each part
  std::vector<double> samples;       // one channel
};

// The signal for a run at `factor` with `taps`: the tone lies half way between the new
// Nyquist frequency and the input's (three eighths of the input rate at factor 1), and lasts
// long enough for the filter to settle.
DemoSignal MakeDemoSignal(int32_t factor, int32_t taps);

// The tone's level before and after, where the filter has settled on it.
struct AliasingMeasurement {
  double newNyquist = 0;      // Hz: half the output rate
  double aliasFrequency = 0;  // Hz: where the tone folds to at the output rate
  double levelBefore = 0;     // dBFS of the tone in the input
  double levelAfter = 0;      // dBFS at the alias frequency in the output
  bool measurable = false;    // the settled part of the output was long enough
  double Rejection() const { return levelBefore - levelAfter; }
};
AliasingMeasurement MeasureAliasing(const DemoSignal& signal, const std::vector<double>& output,
                                    int32_t factor, int32_t taps);

// The level of a sinusoid of `frequency` in `count` samples at `rate`, in dB relative to a
// full-scale sine, from a Hann-windowed single-frequency transform.
double ToneLevel(const double* samples, int64_t count, double frequency, double rate);

// What to print after the run.
struct DemoFacts {
  std::string output;    // the file written
  std::string inputPin;  // e.g. "a play buffer of 1024 samples"
  int32_t factor = 1;
  int32_t taps = 0;
  int outputRate = 0;  // Hz as written
};
std::string DemoReport(const DemoSignal& signal, const AliasingMeasurement& measurement,
                       const DemoFacts& facts);

// The demo signal as a source of frames.
class SignalSource : public FrameSource {
 public:
  SignalSource(const std::vector<double>& samples, int sampleRate)
      : samples_(samples), sampleRate_(sampleRate) {}
  int Channels() const override { return 1; }
  int SampleRate() const override { return sampleRate_; }
  int64_t TotalFrames() const override { return static_cast<int64_t>(samples_.size()); }
  int64_t Read(double* interleaved, int64_t frames) override;
  std::string ReadError() const override { return "demo signal: cannot read"; }

 private:
  const std::vector<double>& samples_;
  int sampleRate_;
  size_t next_ = 0;  // the next frame to hand out
};

// Passes frames on to another sink and, when given where, keeps a copy (of one channel) for
// measuring.
class RecordingSink : public FrameSink {
 public:
  RecordingSink(FrameSink& next, std::vector<double>* recorded)
      : next_(next), recorded_(recorded) {}
  bool Write(const double* interleaved, int64_t frames) override;
  std::string WriteError() const override { return next_.WriteError(); }

 private:
  FrameSink& next_;
  std::vector<double>* recorded_;  // null: nothing kept
};

}  // namespace render
