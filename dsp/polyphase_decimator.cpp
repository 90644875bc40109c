#include "dsp/polyphase_decimator.h"

#include <cstring>

#include "dsp/aligned_memory.h"
#include "dsp/fir_decimator_kernel.h"

// The record, its taps and the history are one block from AlignedAlloc, in that order, each
// array on a 64-byte boundary.
//
// The history keeps the stream in polyphase form: the sample at stream index s, window index
// t = s + tapCount - 1, lies in phase t % factor, row t / factor, so that output k (stream index
// k * factor) reads its tap i from phase i % factor, row k + i / factor, and consecutive outputs
// lie next to each other in every phase. Each phase keeps rows firstRow .. firstRow +
// phaseStride - 1; when a run's rows would pass that, the rows still needed move to the front.
struct PolyphaseDecimator {
  uint32_t tag;                      // kPolyphaseDecimatorTag while live
  const DecimationKernels* kernels;  // the vector width in use when it was built
  double* taps;                      // the given taps reversed, given[tapCount-1-i] at index i:
                                     // in order, or arranged for the shared kernel
  int32_t sharedTapStride;           // 0: in order; else the arranged taps' row stride
  double* history;                   // [size: phaseCount * phaseStride]
  int32_t tapCount;                  // N >= 1
  int32_t factor;                    // >= 1
  int32_t maxBlockLength;            // the longest piece taken at once, >= 1
  int32_t phaseCount;                // phases kept: min(factor, N); the others are never read
  int32_t phaseStride;               // rows each phase holds
  int64_t samplesTaken;              // stream samples taken since the start
  int64_t firstRow;                  // the row at the front of each phase
};

namespace {

constexpr uint32_t kPolyphaseDecimatorTag = 0x50444331;

// Sharing each sample vector among the groups of a pass pays once a window spans this many
// vectors' worth of rows in each phase.
constexpr int64_t kSharedMinRowsPerLane = 2;

// Sizes of one decimator's block, in 64 bits so that oversized arguments show as a block too
// large rather than as an overflow.
struct DecimatorLayout {
  int32_t phaseCount;       // min(factor, tapCount)
  int64_t sharedTapStride;  // 0, or the row stride of the taps arranged for the shared kernel
  int64_t tapDoubles;       // doubles the taps take
  int64_t phaseStride;      // rows each phase holds
  int64_t tapsOffset;       // first byte of the taps, after the record
  int64_t historyOffset;    // first byte of the history, after the taps
  int64_t totalBytes;       // the whole block as AlignedAlloc is asked for it
};

int64_t RoundUpToAlignment(int64_t bytes) {
  const int64_t alignment = AlignedMemoryAlignment;
  return (bytes + alignment - 1) / alignment * alignment;
}

DecimatorLayout LayoutFor(const DecimationKernels& kernels, int32_t tapCount, int32_t factor,
                          int32_t maxBlockLength) {
  const int64_t reach = tapCount - 1;
  DecimatorLayout layout;
  layout.phaseCount = factor < tapCount ? factor : tapCount;
  // The shared kernel reads tap i at (i % widthFactor) * stride + i / widthFactor.
  const int64_t widthFactor = static_cast<int64_t>(kernels.width) * factor;
  const bool shared = kernels.fromHistoryShared != nullptr &&
                      reach / factor + 1 >= kSharedMinRowsPerLane * kernels.width;
  layout.sharedTapStride = shared ? (tapCount + widthFactor - 1) / widthFactor : 0;
  layout.tapDoubles = shared ? widthFactor * layout.sharedTapStride : tapCount;
  // A run of maxBlockLength samples after the rows its first output reads from.
  const int64_t rowsOfRun = (maxBlockLength - 1 + reach) / factor + 1;
  // Room for more runs before the rows move. Each move copies the rows of one window, about
  // phaseCount * (reach / factor + 1) samples; this much room makes that at most about two
  // copied samples per sample taken.
  const int64_t windowSamples = static_cast<int64_t>(layout.phaseCount) * (reach / factor + 1);
  const int64_t room = (windowSamples + 2 * factor - 1) / (2 * factor);
  layout.phaseStride = rowsOfRun + (room > 1 ? room : 1);
  const int64_t doubleBytes = sizeof(double);
  layout.tapsOffset = RoundUpToAlignment(sizeof(PolyphaseDecimator));
  layout.historyOffset = layout.tapsOffset + RoundUpToAlignment(doubleBytes * layout.tapDoubles);
  layout.totalBytes = layout.historyOffset + doubleBytes * layout.phaseCount * layout.phaseStride;
  return layout;
}

bool Fits(const DecimatorLayout& layout) {
  return layout.totalBytes <= INT32_MAX && layout.phaseStride <= INT32_MAX;
}

// Tap i of the reversed taps, given[tapCount-1-i], where the decimator's kernel reads it.
void PlaceTaps(PolyphaseDecimator* d, const double* given) {
  const int64_t widthFactor = static_cast<int64_t>(d->kernels->width) * d->factor;
  for (int32_t i = 0; i < d->tapCount; ++i) {
    const int64_t at =
        d->sharedTapStride == 0 ? i : i % widthFactor * d->sharedTapStride + i / widthFactor;
    d->taps[at] = given[d->tapCount - 1 - i];
  }
}

bool Live(const PolyphaseDecimator* decimator) {
  return decimator->tag == kPolyphaseDecimatorTag;
}

void ClearHistory(PolyphaseDecimator* d) {
  std::memset(d->history, 0, sizeof(double) * static_cast<size_t>(d->phaseCount) * d->phaseStride);
  d->samplesTaken = 0;
  d->firstRow = 0;
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return (a + b - 1) / b;
}

// Moves the rows from `firstNeeded` up to the last one written to the front of each phase.
void MoveRowsToFront(PolyphaseDecimator* d, int64_t firstNeeded) {
  const int64_t writtenEnd = CeilDiv(d->samplesTaken + d->tapCount - 1, d->factor);
  const size_t bytes = sizeof(double) * static_cast<size_t>(writtenEnd - firstNeeded);
  const int64_t shift = firstNeeded - d->firstRow;
  for (int32_t p = 0; p < d->phaseCount; ++p) {
    double* phase = d->history + static_cast<int64_t>(p) * d->phaseStride;
    std::memmove(phase, phase + shift, bytes);
  }
  d->firstRow = firstNeeded;
}

// One piece of at most maxBlockLength samples: dealt into the history, then the outputs among
// them read from there, so that dst may overlap src. Returns the outputs written.
int32_t DecimatePiece(PolyphaseDecimator* d, const double* src, int32_t count, double* dst) {
  const int64_t reach = d->tapCount - 1;
  const int64_t firstOutput = CeilDiv(d->samplesTaken, d->factor);
  const int64_t endOutput = CeilDiv(d->samplesTaken + count, d->factor);
  const int64_t lastRow = (d->samplesTaken + count - 1 + reach) / d->factor;
  if (lastRow - d->firstRow >= d->phaseStride) MoveRowsToFront(d, firstOutput);

  const DealJob deal{src,        count,       d->samplesTaken + reach, d->factor, d->phaseCount,
                     d->history, d->firstRow, d->phaseStride};
  d->kernels->dealSamples(deal);
  d->samplesTaken += count;
  const int32_t outputs = static_cast<int32_t>(endOutput - firstOutput);
  if (outputs == 0) return 0;
  const PhaseJob job{
      d->taps, d->tapCount, d->history + (firstOutput - d->firstRow), d->phaseStride, d->factor,
      outputs, dst};
  if (d->sharedTapStride != 0) {
    d->kernels->fromHistoryShared(SharedPhaseJob{job, d->sharedTapStride});
  } else {
    d->kernels->fromHistory(job);
  }
  return outputs;
}

// Whether dst starts inside src's samples past their first one.
bool StartsInside(const double* src, int32_t srcLen, const double* dst) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(src);
  const uintptr_t to = reinterpret_cast<uintptr_t>(dst);
  return to > from && to - from < sizeof(double) * static_cast<uint64_t>(srcLen);
}

}  // namespace

int32_t CreatePolyphaseDecimator(PolyphaseDecimator** decimator, const double* taps,
                                 int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (decimator == nullptr || taps == nullptr) return StatusNullPointer;
  if (tapCount <= 0) return StatusBadFirLength;
  if (factor <= 0) return StatusBadFactor;
  if (maxBlockLength <= 0) return StatusBadSize;
  const DecimationKernels& kernels = KernelsInUse();
  const DecimatorLayout layout = LayoutFor(kernels, tapCount, factor, maxBlockLength);
  if (!Fits(layout)) return StatusNoMemory;
  char* block = static_cast<char*>(AlignedAlloc(static_cast<int32_t>(layout.totalBytes)));
  if (block == nullptr) return StatusNoMemory;

  PolyphaseDecimator* d = reinterpret_cast<PolyphaseDecimator*>(block);
  d->tag = kPolyphaseDecimatorTag;
  d->kernels = &kernels;
  d->taps = reinterpret_cast<double*>(block + layout.tapsOffset);
  d->history = reinterpret_cast<double*>(block + layout.historyOffset);
  d->tapCount = tapCount;
  d->factor = factor;
  d->maxBlockLength = maxBlockLength;
  d->phaseCount = layout.phaseCount;
  d->phaseStride = static_cast<int32_t>(layout.phaseStride);
  d->sharedTapStride = static_cast<int32_t>(layout.sharedTapStride);
  PlaceTaps(d, taps);
  ClearHistory(d);
  *decimator = d;
  return StatusOk;
}

int32_t PolyphaseDecimate(PolyphaseDecimator* decimator, const double* src, int32_t srcLen,
                          double* dst, int32_t* dstLen) {
  if (decimator == nullptr || dstLen == nullptr) return StatusNullPointer;
  if (srcLen > 0 && (src == nullptr || dst == nullptr)) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  if (srcLen < 0) return StatusBadSize;
  // A piece's outputs may land on the samples of later pieces only when dst lies ahead of src.
  if (srcLen > decimator->maxBlockLength && StartsInside(src, srcLen, dst)) return StatusBadSize;

  int32_t written = 0;
  for (int32_t at = 0; at < srcLen;) {
    const int32_t left = srcLen - at;
    const int32_t count = left < decimator->maxBlockLength ? left : decimator->maxBlockLength;
    written += DecimatePiece(decimator, src + at, count, dst + written);
    at += count;
  }
  *dstLen = written;
  return StatusOk;
}

int32_t PolyphaseDecimatorPhase(const PolyphaseDecimator* decimator) {
  if (decimator == nullptr || !Live(decimator)) return -1;
  const int64_t factor = decimator->factor;
  return static_cast<int32_t>((factor - decimator->samplesTaken % factor) % factor);
}

int32_t ResetPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  ClearHistory(decimator);
  return StatusOk;
}

int32_t DestroyPolyphaseDecimator(PolyphaseDecimator* decimator) {
  if (decimator == nullptr) return StatusNullPointer;
  if (!Live(decimator)) return StatusBadContext;
  AlignedFree(decimator);
  return StatusOk;
}

int64_t PolyphaseDecimatorBytes(int32_t tapCount, int32_t factor, int32_t maxBlockLength) {
  if (tapCount <= 0 || factor <= 0 || maxBlockLength <= 0) return 0;
  const DecimatorLayout layout = LayoutFor(KernelsInUse(), tapCount, factor, maxBlockLength);
  if (!Fits(layout)) return 0;
  return layout.totalBytes + AlignedMemoryAlignment + static_cast<int64_t>(sizeof(void*));
}
