// A test stream cut into runs of given lengths, the way a host or a plug-in hands it over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

// Run lengths, used in turn until the stream ends.
struct StreamCut {
  const char* name;
  std::vector<int32_t> lengths;
  bool timesFactor;  // the lengths count groups of factor samples
};

// The cut's run lengths over `total` samples at `factor`; the last one ends with the stream.
inline std::vector<int32_t> CutLengths(const StreamCut& cut, int32_t factor, int32_t total) {
  std::vector<int32_t> lengths;
  for (int32_t c = 0, at = 0; at < total; ++c) {
    const int32_t length = cut.lengths[static_cast<size_t>(c) % cut.lengths.size()];
    const int64_t wanted = cut.timesFactor ? int64_t{length} * factor : length;
    lengths.push_back(static_cast<int32_t>(wanted < total - at ? wanted : total - at));
    at += lengths.back();
  }
  return lengths;
}

}  // namespace testing_support
