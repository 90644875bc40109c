// The effect's own list of reduction factors, offered to the host as parameter 1's values.
#include <cstdlib>
#include <cstring>

#include "effect/factor_rule.h"
#include "effect/host_requests.h"
#include "effect/plugin.h"

int32_t PlugIn::RebuildFactorList() {
  std::free(factorList);
  factorList = nullptr;
  const PinFormat input = HostRequests(*this).InputFormat();
  int32_t factors[kMaxFactorCount];
  const int32_t count = FactorsOf(input.length, factors);
  if (count == 0) {
    dialog.AnnounceParameter(kParamFactor, false);
    return 0;
  }
  factorList = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * count));
  if (!factorList) return 0;
  std::memcpy(factorList, factors, sizeof(int32_t) * count);
  return count;
}
