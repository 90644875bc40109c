// The value list of the factor parameter: entries from the largest factor to the smallest,
// each pointing at its factor inside the effect's list. The entries exist while this object
// does, which is the duration of the request that carries them, and so do the factors they
// point at, even when a host that calls back into the effect meanwhile has the list rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/records.h"

// The reduction factors a length allows, ascending. Shared: every request that points the
// host at them holds them until it returns. Null when there are none.
using FactorList = std::shared_ptr<const std::vector<int32_t>>;

class FactorValueList {
 public:
  // When the entry array cannot be allocated the list is sent empty.
  explicit FactorValueList(FactorList factors);

  ValueListHeader* Header() { return &header_; }

 private:
  FactorList factors_;                         // what the entries point at
  std::unique_ptr<ValueListEntry[]> entries_;  // one per factor, also an allocation for none
  ValueListHeader header_;                     // points at entries_
};
