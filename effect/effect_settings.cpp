/*
 * Searches the settings' short lists and bounds a saved tap count.
 */
#include "effect/effect_settings.h"

int FirstAgreeing(const int32_t* items, int count, int32_t mask, int32_t flags) {
  for (int i = 0; i < count; ++i) {
    if ((items[i] & mask) == (flags & mask)) return i;
  }
  return -1;
}

// With all bits in the mask, a kind carrying an extra flag is not found.
int PinKindPosition(int32_t kind) {
  return FirstAgreeing(kPinKinds, kPinKindCount, ~0, kind);
}

void FactorChoice::Offer(const int32_t* factors, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    offered[k] = factors[k];
  count = n;
  chosen = kNoChoice;
}

int FactorChoice::Position(int32_t factor) const {
  for (int32_t k = 0; k < count; ++k) {
    if (offered[k] == factor) return k;
  }
  return -1;
}

int32_t LoadedTaps(int32_t stored) {
  // 0 or -5 becomes 16; an oversized count is cut to the limit.
  if (stored < 1) return kDefaultTaps;
  return stored > kMostDesignedTaps ? kMostDesignedTaps : stored;
}
