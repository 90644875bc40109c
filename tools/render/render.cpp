#include "tools/render/render.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "dsp/reduction_lowpass.h"
#include "tools/render/interrupt.h"

namespace render {
namespace {

constexpr int kBatches = 4;                 // in flight between the stages
constexpr int64_t kBatchSamples = 1 << 18;  // samples of all channels per batch, about
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

Status Interrupted() {
  return Failure{StopExitCode(), "interrupted: nothing written"};
}

Status OutOfMemory() {
  return RunError("out of memory: try a shorter --block or fewer --jobs");
}

// One pass over the frames: the reading stage is the one the whole run waits for.
void Deinterleave(const double* interleaved, int64_t frames,
                  std::vector<std::vector<double>>& channels) {
  const size_t count = channels.size();
  if (count == 1) {
    std::copy(interleaved, interleaved + frames, channels[0].begin());
    return;
  }
  if (count == 2) {
    double* left = channels[0].data();
    double* right = channels[1].data();
    for (int64_t i = 0; i < frames; ++i) {
      left[i] = interleaved[2 * i];
      right[i] = interleaved[2 * i + 1];
    }
    return;
  }
  for (int64_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < count; ++c)
      channels[c][i] = interleaved[i * count + c];
  }
}

// Whole blocks of every channel, in and out, handed from stage to stage.
struct Batch {
  std::vector<std::vector<double>> in;   // by channel, blocks x input length
  std::vector<std::vector<double>> out;  // by channel, blocks x output length
  int64_t blocks = 0;                    // blocks to process
  int64_t readFrames = 0;                // frames read into it; the rest are zeros
  int64_t outputLimit = kNoLimit;        // output frames of the whole run, once known
  int workersDone = 0;                   // workers finished with it
};

class Pipeline {
 public:
  Pipeline(FrameSource& source, EffectChain& chain, FrameSink& sink, const RenderPlan& plan,
           Progress& progress, RenderCounts* counts);
  Status Run();

 private:
  void Guarded(void (Pipeline::*stage)(int), int argument);
  void ReadAll(int);
  bool FillBatch(Batch& batch, int64_t sequence);
  void Work(int worker);
  bool ProcessBatch(Batch& batch, int worker);
  void WriteAll(int);
  void TakeTurns(int);
  void WriteBatch(Batch& batch, int64_t sequence);
  void Fail(Status failure);
  bool Aborted() const { return aborted_; }

  FrameSource& source_;
  EffectChain& chain_;
  FrameSink& sink_;
  const RenderPlan& plan_;
  Progress& progress_;
  RenderCounts* counts_;
  const int channels_;
  const int workers_;
  const int64_t inputLength_;
  const int64_t outputLength_;
  const int64_t batchBlocks_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Batch> batches_;  // batch n lives in batches_[n % kBatches]
  int64_t filled_ = 0;          // batches the reader handed over
  int64_t freed_ = 0;           // batches the writer is done with
  bool finished_ = false;       // the reader handed over its last batch
  bool aborted_ = false;        // a stage failed or a stop was asked for
  Status failure_;              // the first failure

  // The reader's own.
  std::vector<double> interleavedIn_;
  bool endOfInput_ = false;
  int64_t outputLimit_ = kNoLimit;  // k + the output frames of the input, once it ended
  // The writer's own.
  std::vector<double> interleavedOut_;
};

Pipeline::Pipeline(FrameSource& source, EffectChain& chain, FrameSink& sink, const RenderPlan& plan,
                   Progress& progress, RenderCounts* counts)
    : source_(source),
      chain_(chain),
      sink_(sink),
      plan_(plan),
      progress_(progress),
      counts_(counts),
      channels_(chain.Channels()),
      workers_(std::clamp(plan.threads, 1, std::max(1, chain.Channels()))),
      inputLength_(chain.Layout().inputLength),
      outputLength_(chain.Layout().outputLength),
      batchBlocks_(std::max<int64_t>(1, kBatchSamples / (inputLength_ * channels_))),
      batches_(kBatches) {
  for (Batch& batch : batches_) {
    batch.in.assign(channels_, std::vector<double>(batchBlocks_ * inputLength_));
    batch.out.assign(channels_, std::vector<double>(batchBlocks_ * outputLength_));
  }
  interleavedIn_.resize(batchBlocks_ * inputLength_ * channels_);
  interleavedOut_.resize(batchBlocks_ * outputLength_ * channels_);
}

void Pipeline::Fail(Status failure) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failure_) failure_ = std::move(failure);
  aborted_ = true;
  changed_.notify_all();
}

void Pipeline::Guarded(void (Pipeline::*stage)(int), int argument) {
  try {
    (this->*stage)(argument);
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory());
  }
}

Status Pipeline::Run() {
  if (plan_.threads <= 1) {
    Guarded(&Pipeline::TakeTurns, 0);
    return failure_;
  }
  std::vector<std::thread> threads;
  try {
    threads.emplace_back(&Pipeline::Guarded, this, &Pipeline::ReadAll, 0);
    for (int worker = 0; worker < workers_; ++worker)
      threads.emplace_back(&Pipeline::Guarded, this, &Pipeline::Work, worker);
  } catch (const std::exception& error) {
    Fail(RunError(std::string("cannot start a thread: ") + error.what()));
  }
  Guarded(&Pipeline::WriteAll, 0);
  for (std::thread& thread : threads)
    thread.join();
  return failure_;
}

void Pipeline::ReadAll(int) {
  for (int64_t sequence = 0;; ++sequence) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return aborted_ || sequence - freed_ < kBatches; });
      if (aborted_) return;
    }
    if (StopRequested()) return Fail(Interrupted());
    Batch& batch = batches_[sequence % kBatches];
    const bool more = FillBatch(batch, sequence);
    if (Aborted()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (batch.blocks > 0) filled_ = sequence + 1;
    if (!more || batch.blocks == 0) {
      finished_ = true;
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

// Reads the next frames into `batch`, then zeros for as long as the trimmed start needs
// input past the end. False when it is the last batch.
bool Pipeline::FillBatch(Batch& batch, int64_t sequence) {
  const int64_t capacity = batchBlocks_ * inputLength_;
  int64_t read = 0;
  if (!endOfInput_) {
    read = source_.Read(interleavedIn_.data(), capacity);
    if (read < 0) {
      Fail(RunError(source_.ReadError()));
      return false;
    }
    if (read < capacity) {
      endOfInput_ = true;
      const int64_t total = counts_->inputFrames + read;
      const int64_t wanted = OutputFrames(total, chain_.Layout().factor);
      outputLimit_ = wanted == 0 ? 0 : plan_.trim.outputFrames + wanted;
    }
  }
  counts_->inputFrames += read;
  Deinterleave(interleavedIn_.data(), read, batch.in);
  for (int c = 0; c < channels_; ++c) {
    double* samples = batch.in[c].data();
    std::fill(samples + read, samples + capacity, 0.0);
    if (plan_.inputObserver && read > 0) plan_.inputObserver(c, samples, read);
  }
  // Input frames the run needs in all: whole blocks up to the last output frame kept.
  const int64_t processedBefore = sequence * capacity;
  int64_t needed = capacity;
  if (endOfInput_) {
    const int64_t lastInput = outputLimit_ * chain_.Layout().factor;
    needed = std::clamp<int64_t>(std::max(read, lastInput - processedBefore), 0, capacity);
  }
  batch.blocks = (needed + inputLength_ - 1) / inputLength_;
  batch.readFrames = read;
  batch.outputLimit = outputLimit_;
  batch.workersDone = 0;
  return !endOfInput_ ||
         processedBefore + batch.blocks * inputLength_ < outputLimit_ * chain_.Layout().factor;
}

void Pipeline::Work(int worker) {
  for (int64_t sequence = 0;; ++sequence) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return aborted_ || sequence < filled_ || finished_; });
      if (aborted_ || sequence >= filled_) return;
    }
    Batch& batch = batches_[sequence % kBatches];
    if (!ProcessBatch(batch, worker)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ++batch.workersDone;
    changed_.notify_all();
  }
}

// The worker's channels of every block of the batch; false once the run failed.
bool Pipeline::ProcessBatch(Batch& batch, int worker) {
  for (int64_t block = 0; block < batch.blocks; ++block) {
    for (int c = worker; c < channels_; c += workers_) {
      // Checked per channel too: with long blocks and filters one call can take a while.
      if (StopRequested()) {
        Fail(Interrupted());
        return false;
      }
      if (!chain_.Process(c, batch.in[c].data() + block * inputLength_,
                          batch.out[c].data() + block * outputLength_)) {
        Fail(RunError("module: wrote no output for channel " + std::to_string(c + 1) +
                      " (out of memory?)"));
        return false;
      }
    }
  }
  return true;
}

// The three stages one batch at a time on this thread, in the order the threads keep.
void Pipeline::TakeTurns(int) {
  for (int64_t sequence = 0;; ++sequence) {
    if (StopRequested()) return Fail(Interrupted());
    Batch& batch = batches_[0];
    const bool more = FillBatch(batch, sequence);
    if (Aborted() || batch.blocks == 0 || !ProcessBatch(batch, 0)) return;
    WriteBatch(batch, sequence);
    if (Aborted() || !more) return;
  }
}

void Pipeline::WriteAll(int) {
  for (int64_t sequence = 0;; ++sequence) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] {
        return aborted_ ||
               (sequence < filled_ && batches_[sequence % kBatches].workersDone == workers_) ||
               (finished_ && sequence >= filled_);
      });
      if (aborted_ || sequence >= filled_) return;
    }
    if (StopRequested()) return Fail(Interrupted());
    WriteBatch(batches_[sequence % kBatches], sequence);
    if (Aborted()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    freed_ = sequence + 1;
    changed_.notify_all();
  }
}

// Interleaves the batch's output frames that the run keeps and writes them.
void Pipeline::WriteBatch(Batch& batch, int64_t sequence) {
  const int64_t first = sequence * batchBlocks_ * outputLength_;  // the batch's first frame
  const int64_t begin = std::max(first, plan_.trim.outputFrames);
  const int64_t end = std::min(first + batch.blocks * outputLength_, batch.outputLimit);
  progress_.Advance(batch.readFrames);
  if (end <= begin) return;
  const int64_t frames = end - begin;
  for (int c = 0; c < channels_; ++c) {
    const double* samples = batch.out[c].data() + (begin - first);
    for (int64_t i = 0; i < frames; ++i)
      interleavedOut_[i * channels_ + c] = samples[i];
  }
  if (plan_.outputObserver) plan_.outputObserver(interleavedOut_.data(), frames);
  if (!sink_.Write(interleavedOut_.data(), frames)) return Fail(RunError(sink_.WriteError()));
  counts_->outputFrames += frames;
}

}  // namespace

double DelayTrim::LeftOver() const {
  return inputSamples - static_cast<double>(outputFrames * factor);
}

DelayTrim DelayTrimFor(int32_t factor, int32_t taps, bool keep) {
  DelayTrim trim;
  if (factor <= 1) return trim;
  trim.factor = factor;
  trim.inputSamples = ReductionDelay(taps);
  if (!keep) trim.outputFrames = std::llround(trim.inputSamples / factor);
  return trim;
}

int64_t OutputFrames(int64_t inputFrames, int32_t factor) {
  return (inputFrames + factor - 1) / factor;
}

int OutputRate(int inputRate, int32_t factor, bool* exact) {
  *exact = inputRate % factor == 0;
  const long rounded = std::lround(static_cast<double>(inputRate) / factor);
  return static_cast<int>(std::max(1L, rounded));
}

Status RenderFrames(FrameSource& source, EffectChain& chain, FrameSink& sink,
                    const RenderPlan& plan, Progress& progress, RenderCounts* counts) {
  *counts = RenderCounts{};
  Status outcome;
  try {
    Pipeline pipeline(source, chain, sink, plan, progress, counts);
    chain.Start();
    outcome = pipeline.Run();
    chain.Stop();
  } catch (const std::bad_alloc&) {
    outcome = OutOfMemory();
  }
  progress.Finish();
  return outcome;
}

}  // namespace render
