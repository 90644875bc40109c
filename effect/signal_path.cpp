// The signal path: a Hamming-windowed lowpass whose cutoff follows the reduction factor, run
// over every input sample so that its history stays continuous, then every factor-th filtered
// sample kept. Only the kept samples are computed; the others would be dropped unread.
#include <cstdint>
#include <cstdlib>

#include "dsp/fir_decimator.h"
#include "dsp/fir_filter.h"
#include "dsp/lowpass_design.h"
#include "dsp/subsample.h"
#include "effect/host_requests.h"
#include "effect/plugin.h"

namespace {

// Cutoff as a fraction of the input rate. Factor 2 uses a constant just below a quarter.
double LowpassCutoff(int32_t factor) {
  return factor == 2 ? 0.24999999 : 0.5 / factor;
}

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

void PlugIn::StartProcessing() noexcept {
  HostRequests host(*this);
  const PinFormat input = host.InputFormat();
  LockSettings();
  ReleaseSignalPath();
  coefficients = ZeroedSamples(filterTaps);
  DesignLowpassFir(LowpassCutoff(reductionFactor), coefficients, filterTaps, WindowHamming, 0);

  // A play buffer takes the host's block length; a vector of doubles its own length, which
  // wins when a format carries both marks.
  const bool playBuffer = (input.formatFlags & kPinPlayBuffer) != 0;
  const bool vectorOfDoubles =
      (input.formatFlags & (kPinVector | kPinDouble64)) == (kPinVector | kPinDouble64);
  if (!playBuffer && !vectorOfDoubles) return;
  int32_t blockLength = playBuffer ? host.BlockLength() : 0;
  if (vectorOfDoubles) blockLength = input.length;
  filteredBlock = ZeroedSamples(blockLength);
  if (!filteredBlock) return;
  filteredCapacity = blockLength;
  CreateFirState(&firState, coefficients, filterTaps, nullptr);
  // Without its scratch the block filter only runs slower.
  const int32_t workspaceLength = FirDecimatorWorkspaceLength(filterTaps, blockLength);
  if (workspaceLength <= 0) return;
  decimatorWorkspace =
      static_cast<double*>(std::calloc(static_cast<std::size_t>(workspaceLength), sizeof(double)));
  if (decimatorWorkspace) decimatorWorkspaceLength = workspaceLength;
}

int32_t PlugIn::ProcessBlock(SampleBlock** inputs, SampleBlock** outputs,
                             int32_t* blockFlags) noexcept {
  if (blockFlags && (*blockFlags & 1) == 0) return 1;
  if (!inputs || !outputs || !inputs[0] || !outputs[0]) return 1;
  const SampleBlock& in = *inputs[0];
  SampleBlock& out = *outputs[0];
  if (&in == &out || !out.samples) return 1;

  const bool countsMatch =
      static_cast<int64_t>(out.count) * reductionFactor == static_cast<int64_t>(in.count);
  if (!countsMatch || !in.samples) {
    Fill(out, 0.0);
  } else if (reductionFactor == 1) {
    for (int32_t i = 0; i < in.count; ++i)
      out.samples[i] = in.samples[i];
  } else if (firState && filteredBlock) {
    // A block longer than the one announced at the start would overrun the filtered buffer.
    if (in.count > filteredCapacity) {
      Fill(out, 0.0);
    } else {
      FilterAndSubsample(in, out);
    }
  }
  return 1;
}

void PlugIn::FilterAndSubsample(const SampleBlock& in, SampleBlock& out) {
  int32_t kept = 0;
  int32_t phase = 0;
  // The block filter reads input after writing output, so samples shared by both blocks are
  // filtered in full first.
  if (!Overlap(in, out)) {
    FirDecimateBlock(in.samples, in.count, out.samples, &kept, reductionFactor, &phase, firState,
                     decimatorWorkspace, decimatorWorkspaceLength);
    return;
  }
  for (int32_t i = 0; i < in.count; ++i)
    FirFilterOne(in.samples[i], &filteredBlock[i], firState);
  Subsample(filteredBlock, in.count, out.samples, &kept, reductionFactor, &phase);
}

void PlugIn::StopProcessing() noexcept {
  ReleaseSignalPath();
  UnlockSettings();
}

void PlugIn::ReleaseSignalPath() {
  if (firState) DestroyFirState(firState);
  firState = nullptr;
  std::free(filteredBlock);
  std::free(coefficients);
  std::free(decimatorWorkspace);
  filteredBlock = nullptr;
  coefficients = nullptr;
  decimatorWorkspace = nullptr;
  filteredCapacity = 0;
  decimatorWorkspaceLength = 0;
}
