#include "effect/value_list.h"

#include <cstdio>
#include <new>

FactorValueList::FactorValueList(const int32_t* factors, int32_t count)
    : entries_(new (std::nothrow) ValueListEntry[count > 0 ? count : 0]()), header_{} {
  if (!entries_) count = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t* factor = &factors[count - 1 - k];
    std::snprintf(entries_[k].text, sizeof entries_[k].text, "%d", *factor);
    entries_[k].value = factor;
  }
  header_.listKind = kValueListKind;
  header_.headerSize = kValueListHeaderSize;
  header_.entryCount = count;
  header_.entries = entries_.get();
}
