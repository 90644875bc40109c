// The value list of the factor parameter: entries from the largest factor to the smallest,
// each pointing at its factor inside the effect's list. The entries exist while this object
// does, which is the duration of the request that carries them.
#pragma once

#include <cstdint>
#include <memory>

#include "effect/records.h"

class FactorValueList {
 public:
  // `factors` ascending; they must outlive the host's use of the entries. When the entry array
  // cannot be allocated the list is sent empty.
  FactorValueList(const int32_t* factors, int32_t count);

  ValueListHeader* Header() { return &header_; }

 private:
  std::unique_ptr<ValueListEntry[]> entries_;  // count entries, also an allocation for 0
  ValueListHeader header_;                     // points at entries_
};
