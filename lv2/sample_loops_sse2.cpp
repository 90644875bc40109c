// The sample loops at SSE2, the baseline of the build.
#include <algorithm>
#include <cstdint>

#include "lv2/sample_loops.h"

namespace lv2plugin {
namespace {
#include "lv2/sample_loops_impl.h"
}  // namespace

extern const SampleLoops Sse2SampleLoops = {ToDoubles, RepeatGroups};

}  // namespace lv2plugin
