// Where a render's frames come from and go to, whatever holds them: a file, a pipe, the demo's
// signal. Frames are interleaved doubles, one sample per channel each.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// Frames in.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Frames in all as the source announces them; negative when unknown (a pipe).
  virtual int64_t TotalFrames() const = 0;
  // Reads up to `frames` frames; fewer only at the end. Negative on a read error.
  virtual int64_t Read(double* interleaved, int64_t frames) = 0;
  // Why the last Read failed, naming the source.
  virtual std::string ReadError() const = 0;
};

// Frames out.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // False when they could not all be written.
  virtual bool Write(const double* interleaved, int64_t frames) = 0;
  // Why the last Write failed, naming the sink.
  virtual std::string WriteError() const = 0;
};

}  // namespace render
