// No samples kept: each output's sum, accumulated as its samples arrive, oldest first, and
// carried from piece to piece. For short blocks, which hold too few outputs to keep the adder
// busy when each is summed whole.
#include <cstring>

#include "dsp/polyphase_forms.h"

namespace {

// Phase i % factor, descending from the window's oldest sample: lane l of a group takes tap
// i - l * factor one place after lane l - 1's.
int64_t RunningTapIndex(const PolyphaseDecimator& d, int64_t i) {
  return i % d.factor * d.tapStride + d.tapPadding + (d.tapCount - 1) / d.factor - i / d.factor;
}

void ClearRing(PolyphaseDecimator* d) {
  const int64_t doubles = int64_t{d->phaseStride} * d->kernels->width;
  std::memset(d->stream, 0, sizeof(double) * static_cast<size_t>(doubles));
}

bool AllFinite(const double* x, int32_t count) {
  // An infinity or a NaN has every exponent bit set, and only then does adding one exponent
  // step carry into the sign bit. In integers, without a branch per sample.
  constexpr uint64_t kExponent = 0x7FF0000000000000u;
  constexpr uint64_t kExponentStep = 0x0010000000000000u;
  uint64_t carries = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, x + i, sizeof(bits));
    carries |= (bits & kExponent) + kExponentStep;
  }
  return (carries >> 63) == 0;
}

// Lane 0 of group g's running sums.
double* GroupSums(PolyphaseDecimator* d, int64_t group) {
  return d->stream + (group & (d->phaseStride - 1)) * d->kernels->width;
}

// Running sums over a piece that holds an infinity or a NaN, which a zero tap would turn into a
// NaN: every output whose window the piece reaches takes exactly its own samples, one by one.
void AdvanceSumsOneByOne(PolyphaseDecimator* d, const double* src, int32_t count,
                         int64_t firstGroup, int64_t endGroup) {
  const int64_t width = d->kernels->width;
  const int64_t reach = d->tapCount - 1;
  const int64_t first = d->nextOutput * d->factor - d->phase;
  for (int64_t output = firstGroup * width; output < endGroup * width; ++output) {
    const int64_t at = output * d->factor;  // the output's own sample, its window's newest
    const int64_t from = at - reach > first ? at - reach : first;
    const int64_t to = at < first + count - 1 ? at : first + count - 1;
    double* sum = GroupSums(d, output / width) + output % width;
    for (int64_t s = from; s <= to; ++s)
      *sum = *sum + d->taps[RunningTapIndex(*d, s - (at - reach))] * src[s - first];
  }
}

// Every group alive during the piece takes all of its samples, then the outputs it completes
// are copied out.
void DecimateRunningSums(PolyphaseDecimator* d, const double* src, int32_t count, int32_t outputs,
                         double* dst) {
  const int64_t width = d->kernels->width;
  const int64_t firstOutput = d->nextOutput;
  const WindowPlace first = NextSampleWindow(*d);
  // The groups whose outputs are not all out yet, up to the last whose window starts in the
  // piece: group g's first lane starts at window index g * width * factor.
  const int64_t firstGroup = firstOutput / width;
  const int64_t groupSpan = width * d->factor;
  const int64_t lastWindow = first.row * d->factor + first.phase + count - 1;
  for (; d->firstRow * groupSpan <= lastWindow; ++d->firstRow)
    std::memset(GroupSums(d, d->firstRow), 0, sizeof(double) * static_cast<size_t>(width));
  const int64_t endGroup = d->firstRow;

  if (AllFinite(src, count)) {
    // Where group firstGroup reads the piece's first sample's taps.
    const int64_t row = first.row - firstGroup * width;
    const double* taps =
        d->taps + first.phase * int64_t{d->tapStride} + d->tapPadding + d->reachRows - row;
    const RunningJob job{src,
                         count,
                         taps,
                         first.phase,
                         d->factor,
                         d->tapStride,
                         d->stream,
                         static_cast<int32_t>(firstGroup & (d->phaseStride - 1)),
                         d->phaseStride,
                         static_cast<int32_t>(endGroup - firstGroup)};
    d->kernels->runningSums(job);
  } else {
    AdvanceSumsOneByOne(d, src, count, firstGroup, endGroup);
  }
  // The outputs lie lane after lane, group after group round the ring.
  int64_t group = firstGroup;
  int64_t lane = firstOutput % width;
  const double* sums = GroupSums(d, group);
  for (int32_t k = 0; k < outputs; ++k) {
    dst[k] = sums[lane];
    if (++lane == width) {
      lane = 0;
      sums = GroupSums(d, ++group);
    }
  }
}

}  // namespace

const PolyphaseForm RunningSumsForm = {DecimationFormRunningSums, RunningTapIndex, ClearRing,
                                       DecimateRunningSums, nullptr};
