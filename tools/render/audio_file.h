// Audio files through libsndfile: any file it reads as input (or standard input), any container
// it writes as output by the file's name or --type, samples exchanged as doubles in interleaved
// frames. What the input says about itself (text tags, the channel map) goes over to the output.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/render/frames.h"
#include "tools/render/pending_file.h"
#include "tools/render/sample_conversion.h"
#include "tools/render/status.h"

namespace render {

// The libsndfile subtype for a --format name ("pcm16", "pcm24", "pcm32", "float", "double").
std::optional<int> SubtypeByName(const std::string& name);
// Those names, for messages: "pcm16, pcm24, pcm32, float, double".
std::string SampleFormatNames();
// libsndfile's description of a subtype, e.g. "Signed 16 bit PCM".
std::string SubtypeDescription(int subtype);
// The samples of a libsndfile format as --format names them, or the codec's name ("vorbis",
// "opus", "mp3"); libsndfile's description for the rest.
std::string SampleFormatName(int format);
// libsndfile's name and version, e.g. "libsndfile-1.2.0".
std::string LibraryVersion();
// Refuses a `type` that names no output container as --type takes them ("wav", "flac", ...),
// listing those it knows.
Status CheckContainerType(const std::string& type);

// What a file says about its contents besides the samples.
struct FileMetadata {
  std::vector<int> channelMap;                    // SF_CHANNEL_MAP_* by channel; empty: unknown
  std::vector<std::pair<int, std::string>> tags;  // SF_STR_* kind and text
};

// An audio file opened for reading.
class AudioReader : public FrameSource {
 public:
  // A missing or unreadable file, or one libsndfile cannot decode, fails naming `path`;
  // "-" reads standard input.
  static Status Open(const std::string& path, std::unique_ptr<AudioReader>* reader);
  ~AudioReader() override;
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  int Channels() const override { return info_.channels; }
  int SampleRate() const override { return info_.samplerate; }
  // Unknown also for a stream whose header holds the placeholder that a writer which cannot seek
  // puts there (sox, ffmpeg): its real length was never written.
  int64_t TotalFrames() const override;
  int64_t Read(double* interleaved, int64_t frames) override;
  std::string ReadError() const override;
  // The file's sample format as a libsndfile subtype.
  int Subtype() const { return info_.format & SF_FORMAT_SUBMASK; }
  // The name for messages: the path, or "standard input".
  const std::string& Name() const { return name_; }
  FileMetadata Metadata() const;
  // When the header promises more audio than the file holds, or the file ends inside its
  // header: what is wrong, for a warning.
  std::optional<std::string> Truncation() const;
  // Samples read so far that are NaN or infinite.
  int64_t NonFiniteSamples() const { return nonFinite_; }

 private:
  AudioReader(SNDFILE* file, const SF_INFO& info, std::string name, bool seekable);
  std::vector<int> ChannelMap() const;

  SNDFILE* file_;
  SF_INFO info_;
  std::string name_;
  bool seekable_;          // a file, not a pipe: its header could have been completed
  int64_t nonFinite_ = 0;  // see NonFiniteSamples
};

// What the output file is to be.
struct OutputPlan {
  std::string path;             // its name, which also chooses the container
  std::string type;             // --type: the container when the name gives none
  int channels = 1;             // as the input
  int sampleRate = 0;           // the output rate
  int inputSubtype = 0;         // the input's libsndfile sample format
  std::optional<int> subtype;   // --format, when given
  int64_t expectedFrames = -1;  // frames to be written, about; negative when unknown
};

// The format chosen for a plan.
struct OutputFormat {
  int format = 0;         // libsndfile's full format: container and subtype
  std::string container;  // its --type name, e.g. "wav"
  std::string note;       // why the subtype is not the input's when the container chose it
};

// The container by --type or the name's extension, and the subtype: the one asked for, else
// the input's, else the nearest the container holds (pcm16 for a compressed input, as sox
// does). An unknown container, or a --format it cannot hold, is a usage error whose message
// names the file and what to choose instead.
Status ChooseOutputFormat(const OutputPlan& plan, OutputFormat* chosen);

// How the samples of `format` are made, with `gain` and dither asked for when it applies
// (integers of 16 bits or fewer).
ConversionPlan ConversionFor(int format, double gain, bool dither);

struct DiscardedFile;

// An output file, invisible until Commit puts it in place (see PendingFile); for an output that
// writes nothing (OutputKind::kNothing), the same file made and converted, then dropped.
class AudioWriter : public FrameSink {
 public:
  static Status Create(const OutputPlan& plan, const OutputFormat& format,
                       const ConversionPlan& conversion, const FileMetadata& metadata,
                       std::unique_ptr<AudioWriter>* writer);
  ~AudioWriter() override;
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  bool Write(const double* interleaved, int64_t frames) override;
  std::string WriteError() const override;
  // Finishes the file and moves it onto its name.
  Status Commit();
  // What the conversion clipped so far.
  const ClipCounts& Counts() const { return converter_.Counts(); }

 private:
  AudioWriter(std::unique_ptr<PendingFile> pending, std::string name, const ConversionPlan& plan,
              int channels);

  std::unique_ptr<PendingFile> pending_;      // null for an output that writes nothing
  std::string name_;                          // the output as the user named it
  std::unique_ptr<DiscardedFile> discarded_;  // where a dry run's bytes go
  SNDFILE* file_ = nullptr;
  SampleConverter converter_;
  int channels_;
  int64_t written_ = 0;            // frames so far
  std::vector<int32_t> integers_;  // converted samples of one Write, for integer files
  std::vector<double> doubles_;    // the same for files of floats
};

}  // namespace render
