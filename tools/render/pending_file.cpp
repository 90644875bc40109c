#include "tools/render/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "tools/render/interrupt.h"

namespace render {
namespace {

constexpr int kMaxLinkDepth = 40;  // as the kernel's own limit on following links
constexpr int kNameAttempts = 100;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status CannotWrite(const std::string& target, const std::string& reason) {
  return RunError(target + ": cannot write: " + reason);
}

Status CannotWrite(const std::string& target, int error) {
  return CannotWrite(target, std::strerror(error));
}

// Where writing to `path` ends up: the path itself, or the last link's target (which need not
// exist yet), as a shell's redirection would write.
Status FollowLinks(const std::string& target, std::string* destination) {
  std::string path = target;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      *destination = path;
      return std::nullopt;
    }
    char text[4096];
    const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
    if (length < 0) return CannotWrite(target, errno);
    const std::string pointed(text, static_cast<size_t>(length));
    path = pointed.front() == '/' ? pointed : DirectoryOf(path) + "/" + pointed;
  }
  return CannotWrite(target, std::strerror(ELOOP));
}

// An existing destination must be one the user may replace.
Status CheckReplaceable(const std::string& target, const std::string& destination,
                        const struct stat& existing) {
  if (S_ISDIR(existing.st_mode)) return CannotWrite(target, "it is a directory");
  if (!S_ISREG(existing.st_mode)) return CannotWrite(target, "not a regular file");
  // Root may write anything; a file nobody may write is still protected, as rm treats it.
  if ((existing.st_mode & 0222) == 0) return CannotWrite(target, "it is write-protected");
  if (access(destination.c_str(), W_OK) != 0) return CannotWrite(target, errno);
  return std::nullopt;
}

// A random hidden name beside `path`, e.g. ".out.wav.k3Jd9a".
std::string HiddenNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::string name = DirectoryOf(path) + "/." + BaseNameOf(path) + ".";
  for (int k = 0; k < 6; ++k)
    name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

std::string DescriptorPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

// Writes all `count` bytes to `descriptor`, again after an interrupted write; false on a
// failure, with errno saying why.
bool WriteAllTo(int descriptor, const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = write(descriptor, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// The stream's name for messages.
std::string StreamName(const std::string& target) {
  return target == kStandardStream ? "standard output" : target;
}

}  // namespace

OutputKind KindOfOutput(const std::string& target) {
  if (target == kStandardStream) return OutputKind::kStream;
  struct stat named {};
  struct stat null {};
  if (stat(target.c_str(), &named) != 0) return OutputKind::kFile;
  if (S_ISCHR(named.st_mode) && stat("/dev/null", &null) == 0 && named.st_rdev == null.st_rdev) {
    return OutputKind::kNothing;
  }
  return S_ISFIFO(named.st_mode) || S_ISCHR(named.st_mode) || S_ISSOCK(named.st_mode)
             ? OutputKind::kStream
             : OutputKind::kFile;
}

bool WritesStandardOutput(const std::string& target) {
  if (target == kStandardStream) return true;
  struct stat named {};
  struct stat out {};
  return stat(target.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

PendingFile::PendingFile(std::string target, std::string destination, int descriptor)
    : target_(std::move(target)), destination_(std::move(destination)), descriptor_(descriptor) {}

Status PendingFile::Create(const std::string& target, std::unique_ptr<PendingFile>* file) {
  if (target.empty() || target.back() == '/') return UsageError(target + ": not a file name");
  if (KindOfOutput(target) != OutputKind::kFile) {
    // A stream cannot be sought back in: the file is made aside, then copied out whole.
    const char* base = std::getenv("TMPDIR");
    const int descriptor = open(base && *base ? base : "/tmp", O_TMPFILE | O_RDWR, 0600);
    if (descriptor < 0) return CannotWrite(StreamName(target), errno);
    file->reset(new PendingFile(target, "", descriptor));
    return std::nullopt;
  }
  std::string destination;
  if (Status failure = FollowLinks(target, &destination)) return failure;
  struct stat existing {};
  const bool replacing = stat(destination.c_str(), &existing) == 0;
  if (replacing) {
    if (Status failure = CheckReplaceable(target, destination, existing)) return failure;
  }
  const mode_t mode = replacing ? existing.st_mode & 07777 : 0666;  // new files get the umask
  int descriptor = open(DirectoryOf(destination).c_str(), O_TMPFILE | O_RDWR, mode);
  std::string temporary;
  // Not every file system has unnamed files: then a hidden name, removed on failure.
  for (int attempt = 0; descriptor < 0 && attempt < kNameAttempts; ++attempt) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EEXIST) break;
    temporary = HiddenNameBeside(destination);
    descriptor = open(temporary.c_str(), O_CREAT | O_EXCL | O_RDWR, mode);
  }
  if (descriptor < 0) return CannotWrite(target, errno);
  if (replacing) {
    // The umask does not apply to a replacement, which looks as the file it replaces.
    fchmod(descriptor, mode);
    if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
      // Only the owner's own group or root can give the file away; keeping ours is no fault.
    }
  }
  file->reset(new PendingFile(target, destination, descriptor));
  (*file)->replacing_ = replacing;
  (*file)->temporary_ = temporary;
  if (!temporary.empty()) RegisterTemporary((*file)->temporary_.c_str());
  return std::nullopt;
}

PendingFile::~PendingFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!temporary_.empty()) {
    UnregisterTemporary(temporary_.c_str());
    if (!committed_) unlink(temporary_.c_str());
  }
}

bool PendingFile::WriteAll(const void* bytes, size_t count) {
  return WriteAllTo(descriptor_, bytes, count);
}

Status PendingFile::Commit() {
  if (destination_.empty()) return CopyToStream();
  // Replacing a file, its contents must be on disk before the new name is: after a crash the
  // old file or the whole new one is there, never an empty one. A new name risks nothing.
  if (replacing_ && fsync(descriptor_) != 0) return CannotWrite(target_, errno);
  if (Status failure = Publish()) return failure;
  committed_ = true;
  const bool closed = close(descriptor_) == 0;
  descriptor_ = -1;
  if (!closed) return CannotWrite(target_, errno);
  return std::nullopt;
}

// Gives the complete file its name in one step: a new name is linked directly; an existing one
// is replaced by renaming onto it, so it is never missing or partial.
Status PendingFile::Publish() {
  if (temporary_.empty()) {
    const std::string unnamed = DescriptorPath(descriptor_);
    if (!replacing_ &&
        linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, destination_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return std::nullopt;
    }
    if (!replacing_ && errno != EEXIST) return CannotWrite(target_, errno);
    for (int attempt = 0; temporary_.empty() && attempt < kNameAttempts; ++attempt) {
      const std::string hidden = HiddenNameBeside(destination_);
      if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = hidden;
      } else if (errno != EEXIST) {
        return CannotWrite(target_, errno);
      }
    }
    if (temporary_.empty()) return CannotWrite(target_, std::strerror(EEXIST));
  }
  if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    return CannotWrite(target_, error);
  }
  return std::nullopt;
}

Status PendingFile::CopyToStream() {
  const std::string name = StreamName(target_);
  if (lseek(descriptor_, 0, SEEK_SET) != 0) return CannotWrite(name, errno);
  // Standard output named by a path is written where it already is: a socket cannot be opened.
  const bool standard = WritesStandardOutput(target_);
  const int stream = standard ? STDOUT_FILENO : open(target_.c_str(), O_WRONLY);
  if (stream < 0) return CannotWrite(name, errno);
  char buffer[1 << 16];
  Status outcome;
  for (;;) {
    const ssize_t got = read(descriptor_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) outcome = CannotWrite(name, errno);
    if (got <= 0) break;
    if (!WriteAllTo(stream, buffer, static_cast<size_t>(got))) {
      outcome = CannotWrite(name, errno);
      break;
    }
  }
  if (!standard && close(stream) != 0 && !outcome) outcome = CannotWrite(name, errno);
  committed_ = !outcome;
  return outcome;
}

}  // namespace render
