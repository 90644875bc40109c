#include "tools/render/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace render {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CannotWrite(const std::string& target, int error) {
  return target + ": cannot write: " + std::strerror(error);
}

// mkstemp creates the file for its owner only; the result should look like any new file.
void GiveUsualPermissions(int descriptor) {
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
}

}  // namespace

PendingFile::PendingFile(std::string target, std::string temporary, int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

Status PendingFile::Create(const std::string& target, std::unique_ptr<PendingFile>* file) {
  struct stat existing {};
  if (target.empty() || target.back() == '/') return UsageError(target + ": not a file name");
  if (stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    return RunError(target + ": cannot write: it is a directory");
  }
  const std::string pattern = DirectoryOf(target) + "/." + BaseNameOf(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return RunError(CannotWrite(target, errno));
  GiveUsualPermissions(descriptor);
  file->reset(new PendingFile(target, name.data(), descriptor));
  return std::nullopt;
}

PendingFile::~PendingFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_) unlink(temporary_.c_str());
}

bool PendingFile::WriteAll(const void* bytes, size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = write(descriptor_, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

Status PendingFile::Commit() {
  const bool flushed = fsync(descriptor_) == 0;
  const int flushError = errno;
  const bool closed = close(descriptor_) == 0;
  const int closeError = errno;
  descriptor_ = -1;
  if (!flushed) return RunError(CannotWrite(target_, flushError));
  if (!closed) return RunError(CannotWrite(target_, closeError));
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return RunError(CannotWrite(target_, errno));
  }
  committed_ = true;
  return std::nullopt;
}

}  // namespace render
