// The sample loops at AVX2; used only where the decimator found AVX2 usable.
#include <algorithm>
#include <cstdint>

#include "lv2/sample_loops.h"

namespace lv2plugin {
namespace {
#include "lv2/sample_loops_impl.h"
}  // namespace

extern const SampleLoops Avx2SampleLoops = {ToDoubles, RepeatGroups};

}  // namespace lv2plugin
