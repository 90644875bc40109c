// From the rendered doubles to the samples a file holds: the gain, then, for files that cannot
// hold more than full scale, clipping that is counted, and for integers of 16 bits or fewer a
// triangular (TPDF) dither of one step at the last bit, so that quiet signals keep no
// distortion. The dither's noise is the same on every run: one fixed seed per channel.
#pragma once

#include <cstdint>
#include <vector>

namespace render {

struct ConversionPlan {
  double gain = 1.0;    // linear factor applied to every sample
  int integerBits = 0;  // 8 to 32 when the file holds integers, 0 when it holds floats
  bool clips = false;   // the file cannot hold beyond full scale (integers, lossy codecs)
  bool dither = false;  // TPDF dither before rounding to integerBits
};

// What the clipping did, over everything converted so far.
struct ClipCounts {
  int64_t clipped = 0;  // samples beyond full scale that were set to it
  double peak = 0.0;    // the largest magnitude after the gain, before clipping (1.0 = 0 dBFS)
};

class SampleConverter {
 public:
  SampleConverter(const ConversionPlan& plan, int channels);

  // Integers left-justified in 32 bits, as libsndfile's int interface takes every width.
  void ToIntegers(const double* interleaved, int64_t frames, int32_t* out);
  // Doubles with the gain, clipped to full scale when the plan says so.
  void ToDoubles(const double* interleaved, int64_t frames, double* out);

  const ConversionPlan& Plan() const { return plan_; }
  const ClipCounts& Counts() const { return counts_; }

 private:
  // A uniform number in [0, 1) from the channel's generator.
  double Uniform(int channel);

  ConversionPlan plan_;
  int channels_;
  double scale_;                  // full scale in integer steps: 2^(bits-1)
  double highest_;                // the largest integer: scale - 1
  std::vector<uint64_t> random_;  // one generator state per channel
  ClipCounts counts_;
};

// Peak magnitude in dB relative to full scale; -inf for silence shows as -999 (the JSON's
// figure; the summary line says "silent").
double PeakDecibels(double peak);

}  // namespace render
