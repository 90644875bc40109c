#include "tools/render/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace render {
namespace {

struct NamedSubtype {
  const char* name;  // as --format takes it
  int subtype;       // libsndfile's
};
constexpr NamedSubtype kNamedSubtypes[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24},  {"pcm32", SF_FORMAT_PCM_32},
    {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
};

struct Container {
  const char* extension;  // lower case, with its dot
  const char* name;       // for messages
  int format;             // libsndfile major format
};
constexpr Container kContainers[] = {
    {".wav", "WAV", SF_FORMAT_WAV},
    {".flac", "FLAC", SF_FORMAT_FLAC},
    {".aif", "AIFF", SF_FORMAT_AIFF},
    {".aiff", "AIFF", SF_FORMAT_AIFF},
};

std::string LowerCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const Container* ContainerFor(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  const std::string extension = LowerCase(path.substr(dot));
  for (const Container& container : kContainers) {
    if (extension == container.extension) return &container;
  }
  return nullptr;
}

bool Fits(int format, const OutputPlan& plan) {
  SF_INFO info{};
  info.samplerate = plan.sampleRate;
  info.channels = plan.channels;
  info.format = format;
  return sf_format_check(&info) != 0;
}

// WAV keeps 8-bit samples unsigned, FLAC and AIFF signed: either is the input's 8 bits.
int EightBitCounterpart(int subtype) {
  if (subtype == SF_FORMAT_PCM_U8) return SF_FORMAT_PCM_S8;
  if (subtype == SF_FORMAT_PCM_S8) return SF_FORMAT_PCM_U8;
  return subtype;
}

// The --format names the container can hold, e.g. "pcm16 or pcm24".
std::string FittingNames(const Container& container, const OutputPlan& plan) {
  std::vector<std::string> names;
  for (const NamedSubtype& named : kNamedSubtypes) {
    if (Fits(container.format | named.subtype, plan)) names.push_back(named.name);
  }
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += names[k];
  }
  return text;
}

}  // namespace

std::optional<int> SubtypeByName(const std::string& name) {
  for (const NamedSubtype& named : kNamedSubtypes) {
    if (LowerCase(name) == named.name) return named.subtype;
  }
  return std::nullopt;
}

std::string SampleFormatNames() {
  std::string text;
  for (const NamedSubtype& named : kNamedSubtypes)
    text += std::string(text.empty() ? "" : ", ") + named.name;
  return text;
}

std::string SubtypeDescription(int subtype) {
  SF_FORMAT_INFO info{};
  info.format = subtype;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    return "subtype " + std::to_string(subtype);
  }
  return info.name;
}

AudioReader::AudioReader(SNDFILE* file, const SF_INFO& info, std::string path)
    : file_(file), info_(info), path_(std::move(path)) {}

AudioReader::~AudioReader() {
  sf_close(file_);
}

Status AudioReader::Open(const std::string& path, std::unique_ptr<AudioReader>* reader) {
  // The system's reason first: libsndfile reports a missing file as an unknown format.
  const int probe = open(path.c_str(), O_RDONLY);
  if (probe < 0) return RunError(path + ": cannot open: " + std::strerror(errno));
  struct stat status {};
  const bool directory = fstat(probe, &status) == 0 && S_ISDIR(status.st_mode);
  close(probe);
  if (directory) return RunError(path + ": cannot open: it is a directory");

  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    return RunError(path + ": not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                    ")");
  }
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    return RunError(path + ": no channels or no sample rate");
  }
  reader->reset(new AudioReader(file, info, path));
  return std::nullopt;
}

int64_t AudioReader::Read(double* interleaved, int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    const sf_count_t got =
        sf_readf_double(file_, interleaved + done * info_.channels, frames - done);
    if (got <= 0) break;
    done += got;
  }
  if (done < frames && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
  return done;
}

std::string AudioReader::ReadError() const {
  return path_ + ": cannot read: " + sf_strerror(file_);
}

Status ChooseOutputFormat(const OutputPlan& plan, int* format) {
  const Container* container = ContainerFor(plan.path);
  if (container == nullptr) {
    return UsageError(plan.path + ": unknown output type (name it .wav, .flac, .aif or .aiff)");
  }
  for (int subtype : {plan.subtype, EightBitCounterpart(plan.subtype)}) {
    if (Fits(container->format | subtype, plan)) {
      *format = container->format | subtype;
      return std::nullopt;
    }
  }
  return UsageError(plan.path + ": " + container->name + " cannot hold " +
                    SubtypeDescription(plan.subtype) + " samples; choose --format " +
                    FittingNames(*container, plan));
}

AudioWriter::AudioWriter(std::unique_ptr<PendingFile> pending, SNDFILE* file)
    : pending_(std::move(pending)), file_(file) {}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

Status AudioWriter::Create(const OutputPlan& plan, std::unique_ptr<AudioWriter>* writer) {
  SF_INFO info{};
  info.samplerate = plan.sampleRate;
  info.channels = plan.channels;
  if (Status failure = ChooseOutputFormat(plan, &info.format)) return failure;
  std::unique_ptr<PendingFile> pending;
  if (Status failure = PendingFile::Create(plan.path, &pending)) return failure;
  SNDFILE* file = sf_open_fd(pending->Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) return RunError(plan.path + ": cannot write: " + sf_strerror(nullptr));
  // Samples beyond full scale are clipped rather than wrapped round.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  writer->reset(new AudioWriter(std::move(pending), file));
  return std::nullopt;
}

bool AudioWriter::Write(const double* interleaved, int64_t frames) {
  return sf_writef_double(file_, interleaved, frames) == frames;
}

std::string AudioWriter::WriteError() const {
  return pending_->Target() + ": cannot write: " + sf_strerror(file_);
}

Status AudioWriter::Commit() {
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) {
    return RunError(pending_->Target() + ": cannot write: " + sf_error_number(closed));
  }
  return pending_->Commit();
}

}  // namespace render
