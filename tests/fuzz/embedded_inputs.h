// The fuzz inputs kept in the source tree (the seed corpus and every former finding), compiled
// into the replay test so that it needs no files at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

struct EmbeddedInput {
  const char* name;     // "corpus/<file>" or "regressions/<file>"
  const uint8_t* data;  // the file's bytes
  size_t size;          // their count
};

extern const EmbeddedInput kEmbeddedInputs[];
extern const size_t kEmbeddedInputCount;

}  // namespace fuzzing
