// A file written where nobody sees it and put in place only when it is complete, so a failed or
// killed run never leaves a truncated file or damages an existing one.
//
// Where the file system allows it the file has no name at all until Commit (O_TMPFILE, then
// linkat), so even a kill -9 leaves nothing behind; elsewhere it is a hidden name beside the
// destination that the destructor, or a second interrupt (see interrupt.h), removes.
// An existing destination keeps its permissions; a symbolic link is written through to its
// target; a stream ("-" for standard output, a pipe, a character device) gets the whole file on
// Commit.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tools/render/status.h"

namespace render {

// The name that stands for standard input or output.
constexpr const char* kStandardStream = "-";

// What an output name stands for.
enum class OutputKind {
  kFile,     // a file to replace, or to make
  kStream,   // written in one go: "-", a pipe or a character device (/dev/stdout, a terminal)
  kNothing,  // /dev/null: the run renders and reports and writes nothing
};
OutputKind KindOfOutput(const std::string& target);
// Whether `target` is "-" or names the very file standard output is open on (/dev/stdout).
bool WritesStandardOutput(const std::string& target);

class PendingFile {
 public:
  // Prepares to replace `target`. Fails, naming `target`, when it is a directory, write-protected
  // or not writable by the user, or when its directory cannot take a new file.
  static Status Create(const std::string& target, std::unique_ptr<PendingFile>* file);
  // Removes what was written unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Open for reading and writing until Commit.
  int Descriptor() const { return descriptor_; }
  // As the user named it, for messages.
  const std::string& Target() const { return target_; }
  // Writes all of `bytes`; false on any error.
  bool WriteAll(const void* bytes, size_t count);
  // Flushes the file and puts it in place (or copies it to standard output).
  Status Commit();

 private:
  PendingFile(std::string target, std::string destination, int descriptor);
  Status Publish();
  Status CopyToStream();

  std::string target_;       // the user's name
  std::string destination_;  // the path that gets the file: the target or its link's end; empty
                             // for a stream
  std::string temporary_;    // the hidden name meanwhile, empty when the file has none
  int descriptor_;           // open until committed, -1 afterwards
  bool replacing_ = false;   // the destination existed when the file was created
  bool committed_ = false;
};

}  // namespace render
