#include "tools/render/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace render {

// A file that takes whatever is written and keeps none of it: libsndfile's virtual I/O for
// trying a format and for a dry run. The header is written and rewritten as into a real file.
struct DiscardedFile {
  sf_count_t position = 0;  // where the next write goes
  sf_count_t length = 0;    // the bytes the file would hold
};

namespace {

sf_count_t DiscardedLength(void* data) {
  return static_cast<DiscardedFile*>(data)->length;
}

sf_count_t DiscardedSeek(sf_count_t offset, int whence, void* data) {
  DiscardedFile& file = *static_cast<DiscardedFile*>(data);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : file.length;
  file.position = std::max<sf_count_t>(0, base + offset);
  return file.position;
}

sf_count_t DiscardedRead(void*, sf_count_t, void*) {
  return 0;
}

sf_count_t DiscardedWrite(const void*, sf_count_t count, void* data) {
  DiscardedFile& file = *static_cast<DiscardedFile*>(data);
  file.position += count;
  file.length = std::max(file.length, file.position);
  return count;
}

sf_count_t DiscardedTell(void* data) {
  return static_cast<DiscardedFile*>(data)->position;
}

SF_VIRTUAL_IO kDiscardingIo = {DiscardedLength, DiscardedSeek, DiscardedRead, DiscardedWrite,
                               DiscardedTell};

struct NamedSubtype {
  const char* name;  // as --format takes it
  int subtype;       // libsndfile's
};
constexpr NamedSubtype kNamedSubtypes[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24},  {"pcm32", SF_FORMAT_PCM_32},
    {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
};
// The samples a report names that --format does not take.
constexpr NamedSubtype kOtherSubtypes[] = {
    {"pcm8", SF_FORMAT_PCM_S8}, {"pcm8", SF_FORMAT_PCM_U8},        {"vorbis", SF_FORMAT_VORBIS},
    {"opus", SF_FORMAT_OPUS},   {"mp3", SF_FORMAT_MPEG_LAYER_III},
};

// A writer that cannot seek back leaves a length this long or longer in the header (sox
// 0x7FFFF000 bytes of data, ffmpeg 0xFFFFFFFF): on a stream it stands for "unknown".
constexpr int64_t kPlaceholderBytes = 0x7FFF0000;

struct Container {
  const char* type;  // the extension without its dot, as --type takes it
  const char* name;  // for messages
  int format;        // libsndfile major format
  int fixedSubtype;  // the codec of a lossy container, 0 when the samples are chosen
  bool grows;        // WAV: extensible or RF64 as the samples and the length need
};
// WAV is plain WAV where that suffices, WAVE_FORMAT_EXTENSIBLE where the samples or channels
// need it (more than 2 channels, more than 16 bits, floats), and RF64 where the file may reach
// 4 GiB, which libsndfile writes as plain WAV again if it ends below (see WavFormatFor).
constexpr Container kContainers[] = {
    {"wav", "WAV", SF_FORMAT_WAV, 0, true},
    {"rf64", "RF64", SF_FORMAT_RF64, 0, false},
    {"w64", "Wave64", SF_FORMAT_W64, 0, false},
    {"caf", "CAF", SF_FORMAT_CAF, 0, false},
    {"flac", "FLAC", SF_FORMAT_FLAC, 0, false},
    {"aif", "AIFF", SF_FORMAT_AIFF, 0, false},
    {"aiff", "AIFF", SF_FORMAT_AIFF, 0, false},
    {"ogg", "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, false},
    {"opus", "Ogg Opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, false},
    {"mp3", "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, false},
};

// WAVE_FORMAT_EXTENSIBLE speaker bits, lowest first, as libsndfile names the positions.
constexpr int kSpeakerPositions[] = {
    SF_CHANNEL_MAP_LEFT,
    SF_CHANNEL_MAP_RIGHT,
    SF_CHANNEL_MAP_CENTER,
    SF_CHANNEL_MAP_LFE,
    SF_CHANNEL_MAP_REAR_LEFT,
    SF_CHANNEL_MAP_REAR_RIGHT,
    SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
    SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
    SF_CHANNEL_MAP_REAR_CENTER,
    SF_CHANNEL_MAP_SIDE_LEFT,
    SF_CHANNEL_MAP_SIDE_RIGHT,
    SF_CHANNEL_MAP_TOP_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_LEFT,
    SF_CHANNEL_MAP_TOP_FRONT_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
    SF_CHANNEL_MAP_TOP_REAR_LEFT,
    SF_CHANNEL_MAP_TOP_REAR_CENTER,
    SF_CHANNEL_MAP_TOP_REAR_RIGHT,
};
constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr size_t kMaskOffset = 20;  // of dwChannelMask in the fmt chunk

// Below this a RIFF file's 32-bit sizes hold the whole file with room for its header.
constexpr int64_t kRiffLimit = (int64_t{1} << 32) - (int64_t{1} << 20);

int BytesPerSample(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 4;
  }
}

// The WAV flavour for `subtype`: RF64 when the file may pass 4 GiB (or its length is unknown),
// else extensible where the format needs it, else plain.
int WavFormatFor(const OutputPlan& plan, int subtype) {
  const int64_t bytes = plan.expectedFrames < 0
                            ? kRiffLimit
                            : plan.expectedFrames * plan.channels * BytesPerSample(subtype);
  if (bytes >= kRiffLimit) return SF_FORMAT_RF64;
  const bool plain =
      plan.channels <= 2 && (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_U8);
  return plain ? SF_FORMAT_WAV : SF_FORMAT_WAVEX;
}

std::string LowerCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const Container* ContainerOfType(const std::string& type) {
  for (const Container& container : kContainers) {
    if (LowerCase(type) == container.type) return &container;
  }
  return nullptr;
}

const Container* ContainerFor(const OutputPlan& plan) {
  if (!plan.type.empty()) return ContainerOfType(plan.type);
  // A dry run needs no name to choose by: it renders as into a WAV file.
  if (KindOfOutput(plan.path) == OutputKind::kNothing) return &kContainers[0];
  const size_t dot = plan.path.rfind('.');
  const size_t slash = plan.path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
  return ContainerOfType(plan.path.substr(dot + 1));
}

SF_INFO InfoFor(int format, const OutputPlan& plan) {
  SF_INFO info{};
  info.samplerate = plan.sampleRate;
  info.channels = plan.channels;
  info.format = format;
  return info;
}

// Whether libsndfile writes `format` for the plan: its format check alone accepts some that
// its writer then refuses, at the start (an MP3 encoding in WAV) or only at the first frame
// (1,000 channels of Vorbis). Tried with one frame of silence.
bool Fits(int format, const OutputPlan& plan) {
  SF_INFO info = InfoFor(format, plan);
  if (sf_format_check(&info) == 0) return false;
  DiscardedFile nowhere;
  SNDFILE* file = sf_open_virtual(&kDiscardingIo, SFM_WRITE, &info, &nowhere);
  if (file == nullptr) return false;
  const std::vector<double> silence(static_cast<size_t>(plan.channels), 0.0);
  const bool written = sf_writef_double(file, silence.data(), 1) == 1;
  return sf_close(file) == 0 && written;
}

// The subtypes a container may hold as the renderer writes them.
std::vector<int> SubtypesOf(const Container& container) {
  if (container.fixedSubtype != 0) return {container.fixedSubtype};
  std::vector<int> subtypes;
  for (const NamedSubtype& named : kNamedSubtypes)
    subtypes.push_back(named.subtype);
  return subtypes;
}

bool HoldsAny(const Container& container, const OutputPlan& plan) {
  const std::vector<int> subtypes = SubtypesOf(container);
  return std::any_of(subtypes.begin(), subtypes.end(),
                     [&](int subtype) { return Fits(container.format | subtype, plan); });
}

// When the container holds no samples at all for the plan's channels or rate, which of them it
// cannot hold, e.g. "FLAC holds at most 8 channels, not 1000"; empty when the samples are what
// it refuses.
std::string ShapeItCannotHold(const Container& container, const OutputPlan& plan) {
  if (HoldsAny(container, plan)) return "";
  OutputPlan fewer = plan;
  fewer.channels = 1;
  if (!HoldsAny(container, fewer)) {
    return std::string(container.name) + " cannot hold a rate of " +
           std::to_string(plan.sampleRate) + " Hz";
  }
  // The most channels it holds lie between one and the plan's.
  int holds = 1;
  int refuses = plan.channels;
  while (refuses - holds > 1) {
    fewer.channels = holds + (refuses - holds) / 2;
    (HoldsAny(container, fewer) ? holds : refuses) = fewer.channels;
  }
  return std::string(container.name) + " holds at most " + std::to_string(holds) +
         " channels, not " + std::to_string(plan.channels);
}

// WAV keeps 8-bit samples unsigned, FLAC and AIFF signed: either is the input's 8 bits.
int EightBitCounterpart(int subtype) {
  if (subtype == SF_FORMAT_PCM_U8) return SF_FORMAT_PCM_S8;
  if (subtype == SF_FORMAT_PCM_S8) return SF_FORMAT_PCM_U8;
  return subtype;
}

// The subtypes to try for an input's samples when the container cannot hold them, nearest
// first: the same precision or more before less; a compressed input counts as 16 bits.
std::vector<int> NearestSubtypes(int input) {
  switch (input) {
    case SF_FORMAT_DOUBLE:
      return {SF_FORMAT_FLOAT, SF_FORMAT_PCM_32, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
    case SF_FORMAT_FLOAT:
      return {SF_FORMAT_DOUBLE, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_PCM_16};
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
      return {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_DWVW_24:
      return {SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT, SF_FORMAT_PCM_16};
    default:
      return {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT};
  }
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

std::string JoinTypes(const std::string& prefix) {
  std::string text;
  for (const Container& container : kContainers)
    text += (text.empty() ? "" : ", " + prefix) + container.type;
  return text;
}

int MajorFormat(const Container& container, const OutputPlan& plan, int subtype) {
  return container.grows ? WavFormatFor(plan, subtype) : container.format;
}

Status UnknownContainer(const OutputPlan& plan) {
  if (!plan.type.empty()) return CheckContainerType(plan.type);
  const std::string subject = plan.path == kStandardStream ? "standard output" : plan.path;
  // A stream (standard output, /dev/stdout, a pipe) has no extension to change.
  const bool stream = KindOfOutput(plan.path) == OutputKind::kStream;
  return UsageError(subject + ": unknown output type (name it ." + JoinTypes(".") +
                    (stream ? ", or give --type" : "") + ")");
}

uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The speaker mask of a WAV file's extensible format chunk, 0 when it has none.
uint32_t WaveChannelMask(SNDFILE* file) {
  SF_CHUNK_INFO chunk{};
  std::memcpy(chunk.id, "fmt ", 4);
  chunk.id_size = 4;
  SF_CHUNK_ITERATOR* iterator = sf_get_chunk_iterator(file, &chunk);
  if (iterator == nullptr || sf_get_chunk_size(iterator, &chunk) != SF_ERR_NO_ERROR ||
      chunk.datalen < kMaskOffset + 4) {
    return 0;
  }
  std::vector<unsigned char> bytes(chunk.datalen);
  chunk.data = bytes.data();
  if (sf_get_chunk_data(iterator, &chunk) != SF_ERR_NO_ERROR) return 0;
  if ((bytes[0] | bytes[1] << 8) != kExtensibleTag) return 0;
  return LittleEndian32(bytes.data() + kMaskOffset);
}

// "data : 2000 (should be 1056)": the log's note of a chunk longer than the file.
bool ParseShortChunk(const std::string& log, const char* chunk, long long* promised,
                     long long* held) {
  const size_t at = log.find(std::string(chunk) + " : ");
  if (at == std::string::npos) return false;
  return std::sscanf(log.c_str() + at + std::strlen(chunk) + 3, "%lld (should be %lld)", promised,
                     held) == 2;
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

std::string SampleFormatName(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  const auto same = [subtype](const NamedSubtype& named) { return named.subtype == subtype; };
  const NamedSubtype* option =
      std::find_if(std::begin(kNamedSubtypes), std::end(kNamedSubtypes), same);
  if (option != std::end(kNamedSubtypes)) return option->name;
  const NamedSubtype* other =
      std::find_if(std::begin(kOtherSubtypes), std::end(kOtherSubtypes), same);
  return other != std::end(kOtherSubtypes) ? other->name : SubtypeDescription(subtype);
}

std::string LibraryVersion() {
  return sf_version_string();
}

std::string SubtypeDescription(int subtype) {
  SF_FORMAT_INFO info{};
  info.format = subtype;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    return "subtype " + std::to_string(subtype);
  }
  return info.name;
}

Status CheckContainerType(const std::string& type) {
  if (ContainerOfType(type) != nullptr) return std::nullopt;
  return UsageError("--type " + type + ": unknown output type (use one of " + JoinTypes("") + ")");
}

AudioReader::AudioReader(SNDFILE* file, const SF_INFO& info, std::string name, bool seekable)
    : file_(file), info_(info), name_(std::move(name)), seekable_(seekable) {}

AudioReader::~AudioReader() {
  sf_close(file_);
}

Status AudioReader::Open(const std::string& path, std::unique_ptr<AudioReader>* reader) {
  SF_INFO info{};
  SNDFILE* file = nullptr;
  std::string name = path;
  bool seekable = true;
  if (path == kStandardStream) {
    name = "standard input";
    seekable = lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0;
    file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
  } else {
    // The system's reason first: libsndfile reports a missing file as an unknown format.
    const int probe = open(path.c_str(), O_RDONLY);
    if (probe < 0) return RunError(path + ": cannot open: " + std::strerror(errno));
    struct stat status {};
    const bool directory = fstat(probe, &status) == 0 && S_ISDIR(status.st_mode);
    close(probe);
    if (directory) return RunError(path + ": cannot open: it is a directory");
    // A named pipe (bash's <(...)) cannot be sought either.
    seekable = !S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode);
    file = sf_open(path.c_str(), SFM_READ, &info);
  }
  if (file == nullptr) {
    return RunError(name + ": not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                    ")");
  }
  if (info.channels < 1 || info.samplerate < 1) {
    sf_close(file);
    return RunError(name + ": no channels or no sample rate");
  }
  reader->reset(new AudioReader(file, info, name, seekable));
  return std::nullopt;
}

int64_t AudioReader::TotalFrames() const {
  // libsndfile announces the largest count for a stream of unknown length.
  if (info_.frames == SF_COUNT_MAX) return -1;
  const int64_t bytes = info_.frames * info_.channels * BytesPerSample(Subtype());
  return !seekable_ && bytes >= kPlaceholderBytes ? -1 : info_.frames;
}

int64_t AudioReader::Read(double* interleaved, int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    const sf_count_t got =
        sf_readf_double(file_, interleaved + done * info_.channels, frames - done);
    if (got <= 0) break;
    const double* first = interleaved + done * info_.channels;
    nonFinite_ += std::count_if(first, first + got * info_.channels,
                                [](double sample) { return !std::isfinite(sample); });
    done += got;
  }
  if (done < frames && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
  return done;
}

std::string AudioReader::ReadError() const {
  return name_ + ": cannot read: " + sf_strerror(file_);
}

std::vector<int> AudioReader::ChannelMap() const {
  std::vector<int> map(static_cast<size_t>(info_.channels));
  const bool known = sf_command(file_, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                                static_cast<int>(map.size() * sizeof(int))) == SF_TRUE &&
                     std::find(map.begin(), map.end(), SF_CHANNEL_MAP_INVALID) == map.end();
  if (known) return map;
  // libsndfile reads no map from WAV files: their speaker mask gives it, lowest bit first.
  map.clear();
  const uint32_t mask = WaveChannelMask(file_);
  for (size_t bit = 0; bit < std::size(kSpeakerPositions); ++bit) {
    if ((mask >> bit & 1) != 0) map.push_back(kSpeakerPositions[bit]);
  }
  if (map.size() != static_cast<size_t>(info_.channels)) map.clear();
  return map;
}

FileMetadata AudioReader::Metadata() const {
  FileMetadata metadata;
  metadata.channelMap = ChannelMap();
  for (int kind = SF_STR_FIRST; kind <= SF_STR_LAST; ++kind) {
    // The software that made the output is not the one that made the input.
    if (kind == SF_STR_SOFTWARE) continue;
    const char* text = sf_get_string(file_, kind);
    if (text != nullptr && *text != '\0') metadata.tags.emplace_back(kind, text);
  }
  return metadata;
}

std::optional<std::string> AudioReader::Truncation() const {
  char log[8192] = {};
  sf_command(file_, SFC_GET_LOG_INFO, log, sizeof log);
  const int frameBytes = sf_current_byterate(file_) > 0 && info_.samplerate > 0
                             ? sf_current_byterate(file_) / info_.samplerate
                             : 0;
  long long promised = 0;
  long long held = 0;
  if (frameBytes <= 0 || (!ParseShortChunk(log, "data", &promised, &held) &&
                          !ParseShortChunk(log, "SSND", &promised, &held))) {
    // Cut before the data chunk's size was whole, the header says nothing of the audio; but
    // reading it ran past the end, and the file is shorter than its RIFF size says.
    const bool shortRead = std::strstr(log, "psf_fread returned short count") != nullptr;
    if (!shortRead || !ParseShortChunk(log, "RIFF", &promised, &held)) return std::nullopt;
    return name_ + ": truncated: the file ends inside its header";
  }
  return name_ + ": truncated: its header promises " + std::to_string(promised / frameBytes) +
         " frames, the file holds " + std::to_string(info_.frames);
}

Status ChooseOutputFormat(const OutputPlan& plan, OutputFormat* chosen) {
  const Container* container = ContainerFor(plan);
  if (container == nullptr) return UnknownContainer(plan);
  *chosen = OutputFormat{};
  chosen->container = container->type;
  if (container->fixedSubtype != 0) {
    if (plan.subtype) {
      return UsageError(plan.path + ": " + container->name + " has no choice of --format");
    }
    chosen->format = container->format | container->fixedSubtype;
    if (!Fits(chosen->format, plan)) {
      return UsageError(plan.path + ": " + ShapeItCannotHold(*container, plan));
    }
    return std::nullopt;
  }
  const int wanted = plan.subtype.value_or(plan.inputSubtype);
  for (int subtype : {wanted, EightBitCounterpart(wanted)}) {
    if (Fits(container->format | subtype, plan)) {
      chosen->format = MajorFormat(*container, plan, subtype) | subtype;
      return std::nullopt;
    }
  }
  const std::string cannot = plan.path + ": " + container->name + " cannot hold " +
                             SubtypeDescription(wanted) + " samples";
  if (!plan.subtype) {
    for (int subtype : NearestSubtypes(wanted)) {
      if (!Fits(container->format | subtype, plan)) continue;
      chosen->format = MajorFormat(*container, plan, subtype) | subtype;
      chosen->note = cannot + "; writing " + SubtypeDescription(subtype);
      return std::nullopt;
    }
  }
  const std::string shape = ShapeItCannotHold(*container, plan);
  if (!shape.empty()) return UsageError(plan.path + ": " + shape);
  return UsageError(cannot + "; choose --format " + FittingNames(*container, plan));
}

ConversionPlan ConversionFor(int format, double gain, bool dither) {
  ConversionPlan plan;
  plan.gain = gain;
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      plan.integerBits = 8;
      break;
    case SF_FORMAT_PCM_16:
      plan.integerBits = 16;
      break;
    case SF_FORMAT_PCM_24:
      plan.integerBits = 24;
      break;
    case SF_FORMAT_PCM_32:
      plan.integerBits = 32;
      break;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return plan;  // floats hold any level
    default:
      plan.clips = true;  // lossy codecs take full scale at most
      return plan;
  }
  plan.clips = true;
  plan.dither = dither && plan.integerBits <= 16;
  return plan;
}

AudioWriter::AudioWriter(std::unique_ptr<PendingFile> pending, std::string name,
                         const ConversionPlan& plan, int channels)
    : pending_(std::move(pending)),
      name_(std::move(name)),
      converter_(plan, channels),
      channels_(channels) {}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

Status AudioWriter::Create(const OutputPlan& plan, const OutputFormat& format,
                           const ConversionPlan& conversion, const FileMetadata& metadata,
                           std::unique_ptr<AudioWriter>* writer) {
  SF_INFO info = InfoFor(format.format, plan);
  std::unique_ptr<PendingFile> pending;
  const bool nothing = KindOfOutput(plan.path) == OutputKind::kNothing;
  if (!nothing) {
    if (Status failure = PendingFile::Create(plan.path, &pending)) return failure;
  }
  std::unique_ptr<AudioWriter> made(
      new AudioWriter(std::move(pending), plan.path, conversion, plan.channels));
  if (nothing) {
    made->discarded_ = std::make_unique<DiscardedFile>();
    made->file_ = sf_open_virtual(&kDiscardingIo, SFM_WRITE, &info, made->discarded_.get());
  } else {
    made->file_ = sf_open_fd(made->pending_->Descriptor(), SFM_WRITE, &info, SF_FALSE);
  }
  SNDFILE* file = made->file_;
  if (file == nullptr) return RunError(plan.path + ": cannot write: " + sf_strerror(nullptr));
  if ((format.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64 && ContainerFor(plan)->grows) {
    sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  }
  if (metadata.channelMap.size() == static_cast<size_t>(plan.channels)) {
    // Containers without channel maps refuse it, which loses nothing they could keep.
    std::vector<int> map = metadata.channelMap;
    sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(),
               static_cast<int>(map.size() * sizeof(int)));
  }
  for (const auto& [kind, text] : metadata.tags)
    sf_set_string(file, kind, text.c_str());
  *writer = std::move(made);
  return std::nullopt;
}

bool AudioWriter::Write(const double* interleaved, int64_t frames) {
  const size_t count = static_cast<size_t>(frames) * channels_;
  written_ += frames;
  if (converter_.Plan().integerBits > 0) {
    integers_.resize(count);
    converter_.ToIntegers(interleaved, frames, integers_.data());
    return sf_writef_int(file_, integers_.data(), frames) == frames;
  }
  doubles_.resize(count);
  converter_.ToDoubles(interleaved, frames, doubles_.data());
  return sf_writef_double(file_, doubles_.data(), frames) == frames;
}

std::string AudioWriter::WriteError() const {
  return name_ + ": cannot write: " + sf_strerror(file_);
}

Status AudioWriter::Commit() {
  // Some encoders (FLAC) write nothing before their first frame: an empty file gets its header.
  if (written_ == 0) sf_command(file_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) return RunError(name_ + ": cannot write: " + sf_error_number(closed));
  return pending_ ? pending_->Commit() : std::nullopt;
}

}  // namespace render
