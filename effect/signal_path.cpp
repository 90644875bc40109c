// The signal path: a Hamming-windowed lowpass whose cutoff follows the reduction factor, run
// over every input sample so that its history stays continuous, then every factor-th filtered
// sample kept. Only the kept samples are computed; the others would be dropped unread.
#include "effect/signal_path.h"

#include <new>
#include <vector>

#include "dsp/fir_decimator.h"
#include "dsp/lowpass_design.h"
#include "dsp/subsample.h"
#include "effect/effect_constants.h"

namespace {

// A zeroed array of `count` doubles, or null. calloc leaves untouched pages unmapped, so a
// host that announces a huge block does not make the start touch all of it.
double* ZeroedSamples(int32_t count) {
  if (count <= 0) return nullptr;
  return static_cast<double*>(std::calloc(static_cast<std::size_t>(count), sizeof(double)));
}

void Fill(const SampleBlock& block, double value) {
  for (int32_t i = 0; i < block.count; ++i)
    block.samples[i] = value;
}

// Whether the two blocks' samples share memory; in 64 bits, which no block end overflows.
bool Overlap(const SampleBlock& a, const SampleBlock& b) {
  if (a.count <= 0 || b.count <= 0) return false;
  const uint64_t aStart = reinterpret_cast<uintptr_t>(a.samples);
  const uint64_t bStart = reinterpret_cast<uintptr_t>(b.samples);
  return aStart < bStart + sizeof(double) * static_cast<uint64_t>(b.count) &&
         bStart < aStart + sizeof(double) * static_cast<uint64_t>(a.count);
}

}  // namespace

void SignalPath::ReleaseFir::operator()(FirState* state) const {
  // Cannot fail: the handle is the live one CreateFirState gave.
  DestroyFirState(state);
}

void SignalPath::Start(int32_t factor, int32_t taps, int32_t blockLength) {
  Stop();
  running_ = true;
  factor_ = factor;
  // At factor 1 the input is copied: there is nothing to filter.
  if (factor != 1 && !CreateFilter(taps, blockLength)) ReleaseFilter();
}

void SignalPath::Stop() {
  ReleaseFilter();
  running_ = false;
  factor_ = 1;
}

void SignalPath::ReleaseFilter() {
  fir_.reset();
  filtered_.reset();
  workspace_.reset();
  capacity_ = 0;
  workspaceLength_ = 0;
}

bool SignalPath::CreateFilter(int32_t taps, int32_t blockLength) {
  if (taps < kSmallestDesignTaps) taps = kSmallestDesignTaps;
  filtered_.reset(ZeroedSamples(blockLength));
  if (!filtered_) return false;
  capacity_ = blockLength;
  std::vector<double> designed;
  try {
    designed.resize(static_cast<std::size_t>(taps));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (DesignLowpassFir(LowpassCutoff(factor_), designed.data(), taps, WindowHamming, 0) !=
      StatusOk) {
    return false;
  }
  FirState* state = nullptr;
  if (CreateFirState(&state, designed.data(), taps, nullptr) != StatusOk) return false;
  fir_.reset(state);
  // Without its scratch the block filter only runs slower.
  const int32_t workspaceLength = FirDecimatorWorkspaceLength(taps, blockLength);
  workspace_.reset(ZeroedSamples(workspaceLength));
  if (workspace_) workspaceLength_ = workspaceLength;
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
  } else if (fir_ && in.count > 0) {
    // A block longer than the one announced at the start would overrun the filtered buffer.
    if (in.count > capacity_) {
      Fill(out, 0.0);
    } else {
      Filter(in, out);
    }
  }
}

void SignalPath::Filter(const SampleBlock& in, SampleBlock& out) {
  // Every argument was checked by Process, so the primitives cannot refuse.
  int32_t kept = 0;
  int32_t phase = 0;
  // The block filter reads input after writing output, so samples shared by both blocks are
  // filtered in full first.
  if (!Overlap(in, out)) {
    FirDecimateBlock(in.samples, in.count, out.samples, &kept, factor_, &phase, fir_.get(),
                     workspace_.get(), workspaceLength_);
    return;
  }
  for (int32_t i = 0; i < in.count; ++i)
    FirFilterOne(in.samples[i], &filtered_[i], fir_.get());
  Subsample(filtered_.get(), in.count, out.samples, &kept, factor_, &phase);
}
