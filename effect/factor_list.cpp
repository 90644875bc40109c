// The effect's own list of reduction factors, offered to the host as parameter 1's values.
#include <new>

#include "effect/factor_rule.h"
#include "effect/host_requests.h"
#include "effect/plugin.h"

void PlugIn::RebuildFactorList() {
  factorList.reset();
  const PinFormat input = HostRequests(*this).InputFormat();
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(input.length, factors);
  if (count == 0) {
    dialog.AnnounceParameter(kParamFactor, false);
    return;
  }
  try {
    factorList = std::make_shared<const std::vector<int32_t>>(factors, factors + count);
  } catch (const std::bad_alloc&) {
    // Offered to the host as an empty list, like a length without factors.
  }
}
