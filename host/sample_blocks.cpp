/*
 * Keeps one record per pin and a parallel array of their addresses.
 */
#include "host/sample_blocks.h"

namespace host {

SampleBlocks::SampleBlocks(size_t pins) : blocks_(pins, SampleBlock{}), pointers_(pins) {
  // Neither vector is resized later, so these addresses stay valid.
  for (size_t k = 0; k < pins; ++k)
    pointers_[k] = &blocks_[k];
}

void SampleBlocks::Set(size_t pin, double* samples, int32_t count) {
  blocks_[pin].samples = samples;
  blocks_[pin].count = count;
}

}  // namespace host
