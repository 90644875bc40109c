/*
 * Draws a reducing lowpass's magnitude response as PNG or SVG through cairo, over the averaged
 * spectra of the audio before and after it. While a render runs, the observers that
 * SpectrumPair::Attach puts into the plan feed one Spectrum per channel, which sums power segment
 * by segment. DrawPlot comes afterwards, reads the channel averages and writes the picture into a
 * PendingFile, leaving Commit to its caller. Spectra and filter curve share one transform and one
 * decibel floor, so they can lie on the same axes.
 */
#include "tools/render/plot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/reduction_lowpass.h"

namespace render {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A power of two, as Transform requires. At 48000 Hz a bin is 48000 / 4096, about 11.7 Hz wide.
constexpr int kSegment = 4096;
// Also a power of two, so that the sizes ResponseCurve derives from it suit Transform.
constexpr int kResponsePoints = 2048;
constexpr double kTopDb = 10.0;
constexpr double kBottomDb = -160.0;
constexpr double kWidth = 960;
constexpr double kHeight = 560;
constexpr double kLeft = 70, kRight = 20, kTop = 50, kBottom = 60;  // margins in pixels
// Multiples of the new Nyquist frequency. Even at factor 2 the largest lands at 0.75 of the
// input's Nyquist, inside the plot.
constexpr double kMarks[] = {1.02, 1.1, 1.5};

// In-place radix-2 transform; the size is a power of two.
void Transform(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  // Puts the input in bit-reversed order. j counts with its bits mirrored, the carry running
  // downwards from the top bit: for n = 8 it goes 4, 2, 6 as i goes 1, 2, 3.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    // Each pair is met twice, so swapping only when i is below j keeps the second meeting from
    // undoing the first.
    if (i < j) std::swap(x[i], x[j]);
  }
  // Merges transforms of half the length into longer ones, doubling until one spans everything.
  // The result is not scaled by n, which Decibels allows for in its reference.
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = x[start + k];
        const std::complex<double> b = x[start + k + length / 2] * w;
        x[start + k] = a + b;
        x[start + k + length / 2] = a - b;
        w *= step;
      }
    }
  }
}

// Floors at -180 dB, 20 below the plot's bottom, so silence never yields minus infinity.
double ToDecibels(double power) {
  return power > 0 ? std::max(kBottomDb - 20, 10.0 * std::log10(power)) : kBottomDb - 20;
}

// A failed write becomes a cairo status, which stays on the surface or is returned by the PNG
// writer, and DrawPlot reports it.
cairo_status_t WriteToFile(void* file, const unsigned char* bytes, unsigned int count) {
  return static_cast<PendingFile*>(file)->WriteAll(bytes, count) ? CAIRO_STATUS_SUCCESS
                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

// Plot coordinates.
struct Frame {
  double nyquist;  // Hz at the right edge
  // 0 Hz falls on x = 70 and nyquist on x = 940.
  double X(double hz) const { return kLeft + (kWidth - kLeft - kRight) * hz / nyquist; }
  double Y(double db) const {
    // Values off the scale run along the plot's edge instead of into the margins. 10 dB is at y =
    // 50 and -160 dB at y = 500.
    const double clamped = std::clamp(db, kBottomDb, kTopDb);
    return kTop + (kHeight - kTop - kBottom) * (kTopDb - clamped) / (kTopDb - kBottomDb);
  }
};

void Curve(cairo_t* cr, const Frame& frame, const std::vector<double>& db, double binHz, double red,
           double green, double blue, double width) {
  if (db.empty()) return;
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_set_line_width(cr, width);
  for (size_t k = 0; k < db.size(); ++k) {
    const double x = frame.X(binHz * static_cast<double>(k));
    const double y = frame.Y(db[k]);
    if (k == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_stroke(cr);
}

void Text(cairo_t* cr, double x, double y, const std::string& text, double size = 12) {
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Must come before anything else is drawn, since it paints the whole page white. The font it
// selects stays in the context for later Text calls.
void Axes(cairo_t* cr, const Frame& frame) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_line_width(cr, 0.5);
  for (double db = kBottomDb; db <= kTopDb; db += 20) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, kLeft, frame.Y(db));
    cairo_line_to(cr, kWidth - kRight, frame.Y(db));
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    Text(cr, 20, frame.Y(db) + 4, std::to_string(static_cast<int>(db)));
  }
  // The largest power of ten that fits at least twice: a nyquist of 24000 gives 10000, so lines at
  // 0, 10000 and 20000. nyquist must be positive, or the step would be zero and the loop would not
  // advance.
  const double step = std::pow(10.0, std::floor(std::log10(frame.nyquist / 2)));
  for (double hz = 0; hz <= frame.nyquist + 1e-9; hz += step) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, frame.X(hz), kTop);
    cairo_line_to(cr, frame.X(hz), kHeight - kBottom);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    char label[32];
    std::snprintf(label, sizeof label, "%g", hz);
    Text(cr, frame.X(hz) - 12, kHeight - kBottom + 16, label);
  }
  Text(cr, kWidth / 2 - 40, kHeight - 20, "frequency (Hz)");
  Text(cr, 20, kTop - 12, "dB");
}

void Marks(cairo_t* cr, const Frame& frame, const PlotRequest& request,
           const std::vector<double>& taps) {
  const double newNyquist = request.inputRate / (2.0 * request.factor);
  const double dashes[] = {6, 4};
  cairo_set_source_rgb(cr, 0.1, 0.5, 0.1);
  cairo_set_line_width(cr, 1.2);
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_move_to(cr, frame.X(newNyquist), kTop);
  cairo_line_to(cr, frame.X(newNyquist), kHeight - kBottom);
  cairo_stroke(cr);
  // The dash pattern stays in the context, so it is switched off for whatever is stroked next.
  cairo_set_dash(cr, nullptr, 0, 0);
  char label[96];
  std::snprintf(label, sizeof label, "new Nyquist %g Hz", newNyquist);
  Text(cr, frame.X(newNyquist) + 4, kTop + 14, label);
  double y = kTop + 30;
  for (double times : kMarks) {
    const double hz = times * newNyquist;
    // Evaluated at the exact frequency rather than read off the curve's grid. At 48000 Hz and
    // factor 4, the 1.1 mark is 6600 / 48000 = 0.1375 cycles per sample.
    const double db = ResponseDecibels(taps, hz / request.inputRate);
    cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
    cairo_arc(cr, frame.X(hz), frame.Y(db), 4, 0, 2 * kPi);
    cairo_fill(cr);
    std::snprintf(label, sizeof label, "%gx: %.1f dB", times, db);
    Text(cr, frame.X(hz) + 6, frame.Y(db) - 4, label);
    std::snprintf(label, sizeof label, "rejection at %g x new Nyquist (%g Hz): %.1f dB", times, hz,
                  -db);
    Text(cr, kWidth - 380, y, label);
    y += 16;
  }
}

void Legend(cairo_t* cr, double x, double y, const char* text, double red, double green,
            double blue) {
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_rectangle(cr, x, y - 9, 18, 4);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  Text(cr, x + 24, y - 3, text);
}

// |H| in dB at kResponsePoints + 1 frequencies from 0 to half the rate, through one transform
// of the zero-padded taps however long the filter is.
std::vector<double> ResponseCurve(const std::vector<double>& taps) {
  size_t size = 2 * kResponsePoints;
  // Doubling keeps the size a power of two and leaves room for every tap: 5000 taps need 8192
  // points.
  while (size < taps.size())
    size *= 2;
  std::vector<std::complex<double>> x(size);
  std::copy(taps.begin(), taps.end(), x.begin());
  Transform(x);
  std::vector<double> db(kResponsePoints + 1);
  // A longer transform has finer bins, so skipping keeps the same frequencies: with 8192 points
  // every second bin is taken.
  const size_t stride = size / (2 * kResponsePoints);
  for (size_t k = 0; k < db.size(); ++k)
    db[k] = ToDecibels(std::norm(x[k * stride]));
  return db;
}

void Draw(cairo_t* cr, const PlotRequest& request) {
  const Frame frame{request.inputRate / 2.0};
  Axes(cr, frame);
  const std::vector<double> taps = ModuleLowpass(request.factor, request.taps);
  if (request.spectra != nullptr) {
    const std::vector<double> input = request.spectra->Input();
    const std::vector<double> output = request.spectra->Output();
    Curve(cr, frame, input, request.inputRate / static_cast<double>(kSegment), 0.6, 0.6, 0.6, 1);
    // Output bins are spaced by the output's own rate, so this curve stops at the new Nyquist
    // frequency, not at the right edge.
    Curve(cr, frame, output, request.spectra->OutputRate() / static_cast<double>(kSegment), 0.1,
          0.3, 0.9, 1);
    if (!input.empty()) Legend(cr, kLeft + 10, kHeight - 6, "input spectrum", 0.6, 0.6, 0.6);
    if (!output.empty()) Legend(cr, kLeft + 170, kHeight - 6, "output spectrum", 0.1, 0.3, 0.9);
  }
  const std::vector<double> response = ResponseCurve(taps);
  Curve(cr, frame, response, frame.nyquist / kResponsePoints, 0.8, 0.1, 0.1, 1.6);
  Legend(cr, kLeft + 340, kHeight - 6, "lowpass magnitude response", 0.8, 0.1, 0.1);
  Marks(cr, frame, request, taps);
  cairo_set_source_rgb(cr, 0, 0, 0);
  char title[160];
  std::snprintf(title, sizeof title, "Vantrell lowpass: factor %d, %d taps, %d Hz -> %g Hz",
                request.factor, request.taps, request.inputRate,
                request.inputRate / static_cast<double>(request.factor));
  Text(cr, kLeft, 28, title, 16);
}

}  // namespace

// Real input makes the upper half of the transform a mirror image, so 2049 bins, from 0 Hz to
// Nyquist inclusive, are enough.
Spectrum::Spectrum(int rate) : rate_(rate), window_(kSegment), power_(kSegment / 2 + 1) {
  for (int n = 0; n < kSegment; ++n)
    window_[n] = 0.5 - 0.5 * std::cos(2.0 * kPi * n / kSegment);
  pending_.reserve(kSegment);
}

// Segments run on across calls, so block sizes do not affect the result. A tail shorter than 4096
// samples stays pending and is not counted.
void Spectrum::Add(const double* samples, int64_t count, int stride) {
  for (int64_t i = 0; i < count; ++i) {
    pending_.push_back(samples[i * stride]);
    if (pending_.size() == kSegment) AddSegment();
  }
}

void Spectrum::AddSegment() {
  std::vector<std::complex<double>> x(kSegment);
  for (int n = 0; n < kSegment; ++n)
    x[n] = pending_[n] * window_[n];
  Transform(x);
  // Sums power rather than complex values, so segments with different phases do not cancel.
  for (size_t k = 0; k < power_.size(); ++k)
    power_[k] += std::norm(x[k]);
  ++segments_;
  pending_.clear();
}

std::vector<double> Spectrum::Decibels() const {
  if (segments_ == 0) return {};
  // A full-scale sine gives |X| = half the window's sum at its bin.
  const double reference = std::pow(kSegment / 4.0, 2);
  // The window sums to 2048, making the reference 1024 squared. A sine of amplitude 0.5 centred on
  // a bin gives 512 squared, or -6.0 dB.
  std::vector<double> db(power_.size());
  for (size_t k = 0; k < db.size(); ++k)
    db[k] = ToDecibels(power_[k] / segments_ / reference);
  return db;
}

SpectrumPair::SpectrumPair(int inputRate, int outputRate, int channels)
    : input_(static_cast<size_t>(channels), Spectrum(inputRate)),
      output_(static_cast<size_t>(channels), Spectrum(outputRate)) {}

// Both observers hold this object's address, so it must stay in place and alive until the plan has
// made its last call.
void SpectrumPair::Attach(RenderPlan* plan) {
  plan->inputObserver = [this](int channel, const double* samples, int64_t count) {
    input_[static_cast<size_t>(channel)].Add(samples, count, 1);
  };
  plan->outputObserver = [this](const double* interleaved, int64_t frames) {
    const int channels = static_cast<int>(output_.size());
    // Channel c starts at sample c of the interleaved block and recurs every `channels` samples;
    // frames counts samples per channel.
    for (int c = 0; c < channels; ++c)
      output_[static_cast<size_t>(c)].Add(interleaved + c, frames, channels);
  };
}

namespace {

// Averages power, not decibels: one channel at 0 dB and a silent one give -3.0 dB. If one channel
// has no full segment, the result is empty and no curve is drawn.
std::vector<double> Average(const std::vector<Spectrum>& spectra) {
  std::vector<double> sum;
  for (const Spectrum& spectrum : spectra) {
    const std::vector<double> db = spectrum.Decibels();
    if (db.empty()) return {};
    sum.resize(db.size(), 0.0);
    for (size_t k = 0; k < db.size(); ++k)
      sum[k] += std::pow(10.0, db[k] / 10.0) / static_cast<double>(spectra.size());
  }
  for (double& value : sum)
    value = ToDecibels(value);
  return sum;
}

}  // namespace

std::vector<double> SpectrumPair::Input() const {
  return Average(input_);
}

std::vector<double> SpectrumPair::Output() const {
  return Average(output_);
}

// taps must not be negative. A factor of 1 or less returns all zeros without running the design.
std::vector<double> ModuleLowpass(int32_t factor, int32_t taps) {
  std::vector<double> coefficients(static_cast<size_t>(taps), 0.0);
  if (factor <= 1) return coefficients;
  DesignReductionLowpass(factor, taps, coefficients.data());
  return coefficients;
}

// Sums the transform directly at one frequency, in cycles per input sample, where 0.5 is Nyquist.
// At 0 it is the sum of the taps, so taps adding up to 1 read 0 dB.
double ResponseDecibels(const std::vector<double>& taps, double frequency) {
  std::complex<double> sum = 0.0;
  const double step = -2.0 * kPi * frequency;
  for (size_t k = 0; k < taps.size(); ++k)
    sum += taps[k] * std::polar(1.0, step * static_cast<double>(k));
  return ToDecibels(std::norm(sum));
}

Status DrawPlot(const PlotRequest& request, PendingFile& file) {
  // Only a lower-case ".svg" ending after at least one other character selects SVG; other names
  // get a PNG.
  const bool svg =
      request.path.size() > 4 && request.path.substr(request.path.size() - 4) == ".svg";
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(WriteToFile, &file, kWidth, kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                       static_cast<int>(kHeight));
  // cairo keeps the first error and ignores drawing after it, so the status is checked once, after
  // the drawing.
  cairo_t* cr = cairo_create(surface);
  if (request.factor > 1) {
    Draw(cr, request);
  } else {
    Axes(cr, Frame{request.inputRate / 2.0});
    Text(cr, kLeft + 20, kTop + 40, "factor 1: the module passes the signal through unfiltered");
  }
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_status(surface);
  if (!svg && status == CAIRO_STATUS_SUCCESS) {
    status = cairo_surface_write_to_png_stream(surface, WriteToFile, &file);
  }
  // Finishing an SVG surface can still write to the file, so the status is read again afterwards,
  // unless an earlier error is already held.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    return RunError(request.path + ": cannot draw: " + cairo_status_to_string(status));
  }
  return std::nullopt;
}

}  // namespace render
