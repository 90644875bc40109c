// Audio files through libsndfile: any file it reads as input, WAV, FLAC or AIFF as output by
// the file's name, samples exchanged as doubles in interleaved frames.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/render/pending_file.h"
#include "tools/render/status.h"

namespace render {

// The libsndfile subtype for a --format name ("pcm16", "pcm24", "pcm32", "float", "double").
std::optional<int> SubtypeByName(const std::string& name);
// Those names, for messages: "pcm16, pcm24, pcm32, float, double".
std::string SampleFormatNames();
// libsndfile's description of a subtype, e.g. "Signed 16 bit PCM".
std::string SubtypeDescription(int subtype);

// Frames in, interleaved, one sample per channel each.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Frames in all; known before reading.
  virtual int64_t TotalFrames() const = 0;
  // Reads up to `frames` frames; fewer only at the end. Negative on a read error.
  virtual int64_t Read(double* interleaved, int64_t frames) = 0;
  // Why the last Read failed, naming the source.
  virtual std::string ReadError() const = 0;
};

// Frames out, interleaved.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // False when they could not all be written.
  virtual bool Write(const double* interleaved, int64_t frames) = 0;
  // Why the last Write failed, naming the sink.
  virtual std::string WriteError() const = 0;
};

// An audio file opened for reading.
class AudioReader : public FrameSource {
 public:
  // A missing or unreadable file, or one libsndfile cannot decode, fails naming `path`.
  static Status Open(const std::string& path, std::unique_ptr<AudioReader>* reader);
  ~AudioReader() override;
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  int Channels() const override { return info_.channels; }
  int SampleRate() const override { return info_.samplerate; }
  int64_t TotalFrames() const override { return info_.frames; }
  int64_t Read(double* interleaved, int64_t frames) override;
  std::string ReadError() const override;
  // The file's sample format as a libsndfile subtype.
  int Subtype() const { return info_.format & SF_FORMAT_SUBMASK; }

 private:
  AudioReader(SNDFILE* file, const SF_INFO& info, std::string path);

  SNDFILE* file_;
  SF_INFO info_;
  std::string path_;  // for messages
};

// What the output file is to be.
struct OutputPlan {
  std::string path;  // its name, which also chooses WAV, FLAC or AIFF
  int channels;      // as the input
  int sampleRate;    // the output rate
  int subtype;       // libsndfile sample format: the input's, or the one asked for
};

// The full libsndfile format for `plan`: the container by the name's extension and the
// subtype, checked to fit. An unknown extension, or a subtype the container cannot hold, is a
// usage error whose message names the file and what to choose instead.
Status ChooseOutputFormat(const OutputPlan& plan, int* format);

// An output file written under a temporary name beside its destination and renamed into
// place by Commit; destroyed without Commit it leaves no trace.
class AudioWriter : public FrameSink {
 public:
  static Status Create(const OutputPlan& plan, std::unique_ptr<AudioWriter>* writer);
  ~AudioWriter() override;
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  bool Write(const double* interleaved, int64_t frames) override;
  std::string WriteError() const override;
  // Finishes the file and moves it onto its name.
  Status Commit();

 private:
  AudioWriter(std::unique_ptr<PendingFile> pending, SNDFILE* file);

  std::unique_ptr<PendingFile> pending_;
  SNDFILE* file_;
};

}  // namespace render
