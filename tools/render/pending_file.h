// A file written beside its destination under a temporary name and moved into place only when
// it is complete, so a failed run never leaves a truncated file or damages an existing one.
#pragma once

#include <memory>
#include <string>

#include "tools/render/status.h"

namespace render {

class PendingFile {
 public:
  // Creates an empty temporary file in the directory of `target`; fails with a message naming
  // `target` when that directory cannot take it.
  static Status Create(const std::string& target, std::unique_ptr<PendingFile>* file);
  // Removes the temporary file unless it was committed.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Open for writing until Commit.
  int Descriptor() const { return descriptor_; }
  const std::string& Target() const { return target_; }
  // Writes all of `bytes`; false on any error.
  bool WriteAll(const void* bytes, size_t count);
  // Flushes, closes and renames the file onto its target.
  Status Commit();

 private:
  PendingFile(std::string target, std::string temporary, int descriptor);

  std::string target_;     // the name the file gets on success
  std::string temporary_;  // where it is written meanwhile
  int descriptor_;         // open until committed, -1 afterwards
  bool committed_ = false;
};

}  // namespace render
