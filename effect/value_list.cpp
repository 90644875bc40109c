/*
 * Turns the ascending factors into entries of text and pointer, largest first, under a header that
 * points at them.
 */
#include "effect/value_list.h"

#include <cstdio>
#include <new>

FactorValueList::FactorValueList(FactorList factors) : factors_(std::move(factors)), header_{} {
  int32_t count = factors_ ? static_cast<int32_t>(factors_->size()) : 0;
  entries_.reset(new (std::nothrow) ValueListEntry[count]());
  if (!entries_) count = 0;
  for (int32_t k = 0; k < count; ++k) {
    // Reads the factors backwards: for {1, 2, 4}, k = 0 takes index 2, the factor 4.
    const int32_t* factor = &(*factors_)[count - 1 - k];
    std::snprintf(entries_[k].text, sizeof entries_[k].text, "%d", *factor);
    entries_[k].value = factor;
  }
  header_.listKind = kValueListKind;
  header_.headerSize = kValueListHeaderSize;
  header_.entryCount = count;
  header_.entries = entries_.get();
}
