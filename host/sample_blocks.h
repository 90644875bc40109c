// The arguments of ProcessBlock: one SampleBlock per pin and an array of pointers to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/records.h"

namespace host {

class SampleBlocks {
 public:
  // `pins` blocks without samples; their host areas are zero.
  explicit SampleBlocks(size_t pins = 1);
  // The array points into this object, so it is neither copied nor moved.
  SampleBlocks(const SampleBlocks&) = delete;
  SampleBlocks& operator=(const SampleBlocks&) = delete;

  // Points a pin's block at `count` samples (null for a pin without a buffer).
  void Set(size_t pin, double* samples, int32_t count);
  SampleBlock& operator[](size_t pin) { return blocks_[pin]; }
  size_t size() const { return blocks_.size(); }

  // Element k points at pin k's block.
  SampleBlock** Pointers() { return pointers_.data(); }

 private:
  std::vector<SampleBlock> blocks_;     // the records, owned here
  std::vector<SampleBlock*> pointers_;  // one per record
};

}  // namespace host
