// The picture of a run: the lowpass's magnitude response for the factor and taps, the new
// Nyquist frequency and the rejection at 1.02, 1.1 and 1.5 times it, and, when samples went
// through, the averaged spectra of input and output. PNG or SVG by the name, drawn with cairo.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/pending_file.h"
#include "tools/render/render.h"
#include "tools/render/status.h"

namespace render {

// An averaged power spectrum of Hann-windowed segments, fed as samples pass by.
class Spectrum {
 public:
  explicit Spectrum(int rate);
  // `count` samples, each `stride` apart.
  void Add(const double* samples, int64_t count, int stride);
  // Power per bin from 0 Hz to half the rate, in dB where a full-scale sine reads 0; empty
  // before the first whole segment.
  std::vector<double> Decibels() const;
  int Rate() const { return rate_; }

 private:
  void AddSegment();

  int rate_;
  std::vector<double> window_;
  std::vector<double> pending_;  // samples of the segment being filled
  std::vector<double> power_;    // summed over segments
  int64_t segments_ = 0;
};

// The spectra of one run, one Spectrum per channel on each side.
class SpectrumPair {
 public:
  SpectrumPair(int inputRate, int outputRate, int channels);
  // Makes `plan`'s observers feed this pair; it must outlive the render.
  void Attach(RenderPlan* plan);
  // Averaged over the channels; empty when nothing went through.
  std::vector<double> Input() const;
  std::vector<double> Output() const;
  int InputRate() const { return input_.front().Rate(); }
  int OutputRate() const { return output_.front().Rate(); }

 private:
  std::vector<Spectrum> input_;
  std::vector<Spectrum> output_;
};

struct PlotRequest {
  std::string path;  // .png or .svg
  int32_t factor = 1;
  int32_t taps = 0;
  int inputRate = 0;            // Hz
  const SpectrumPair* spectra;  // null, or the run's spectra
};

// The lowpass taps the module designs for `factor` and `taps`.
std::vector<double> ModuleLowpass(int32_t factor, int32_t taps);
// |H| in dB of `taps` at `frequency`, a fraction of the sampling rate.
double ResponseDecibels(const std::vector<double>& taps, double frequency);

// Draws the picture into `file` (PNG or SVG by the request's path), which the caller commits.
Status DrawPlot(const PlotRequest& request, PendingFile& file);

}  // namespace render
