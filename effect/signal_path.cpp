// The signal path: a Hamming-windowed lowpass whose cutoff follows the reduction factor, run
// over every input sample so that its history stays continuous, then every factor-th filtered
// sample kept. Only the kept samples are computed; the others would be dropped unread.
#include "effect/signal_path.h"

#include <new>
#include <vector>

#include "dsp/reduction_lowpass.h"

namespace {

void Fill(const SampleBlock& block, double value) {
  for (int32_t i = 0; i < block.count; ++i)
    block.samples[i] = value;
}

}  // namespace

void SignalPath::ReleaseDecimator::operator()(PolyphaseDecimator* decimator) const {
  // Cannot fail: the handle is the live one CreatePolyphaseDecimator gave.
  DestroyPolyphaseDecimator(decimator);
}

void SignalPath::Start(int32_t factor, int32_t taps, int32_t blockLength) {
  Stop();
  running_ = true;
  factor_ = factor;
  // At factor 1 the input is copied: there is nothing to filter.
  if (factor != 1 && !CreateFilter(taps, blockLength)) decimator_.reset();
}

void SignalPath::Stop() {
  decimator_.reset();
  capacity_ = 0;
  running_ = false;
  factor_ = 1;
}

bool SignalPath::CreateFilter(int32_t taps, int32_t blockLength) {
  if (blockLength <= 0) return false;
  taps = DesignedTapCount(taps);
  // The designed taps live only until the decimator has taken its own copy.
  std::vector<double> designed;
  try {
    designed.resize(static_cast<std::size_t>(taps));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (DesignReductionLowpass(factor_, taps, designed.data()) != StatusOk) {
    return false;
  }
  PolyphaseDecimator* decimator = nullptr;
  if (CreatePolyphaseDecimator(&decimator, designed.data(), taps, factor_, blockLength) !=
      StatusOk) {
    return false;
  }
  decimator_.reset(decimator);
  capacity_ = blockLength;
  return true;
}

void SignalPath::Process(const SampleBlock& in, SampleBlock& out, int32_t idleFactor) {
  const int32_t factor = running_ ? factor_ : idleFactor;
  const bool countsMatch =
      static_cast<int64_t>(out.count) * factor == static_cast<int64_t>(in.count);
  if (!countsMatch || !in.samples) {
    Fill(out, 0.0);
  } else if (factor == 1) {
    for (int32_t i = 0; i < in.count; ++i)
      out.samples[i] = in.samples[i];
  } else if (decimator_ && in.count > 0) {
    // The decimator takes a block of up to the length announced at the start in one piece,
    // whatever its overlap with the output.
    if (in.count > capacity_) {
      Fill(out, 0.0);
    } else {
      // Every argument was checked here, so the decimator cannot refuse; the block is a whole
      // number of groups, so the next one starts again at its first sample.
      int32_t kept = 0;
      PolyphaseDecimate(decimator_.get(), in.samples, in.count, out.samples, &kept);
    }
  }
}
