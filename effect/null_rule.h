// The null rule of the host's interface (protocol/effect_table.h), in one place: an operation
// that needs a pointer the host left null does nothing and answers what it answers a request
// it refuses.
#pragma once

#include <cstdint>

#include "protocol/requests.h"

// True when every pointer an operation needs is there.
template <typename... Pointers>
bool Present(Pointers... pointers) {
  return ((pointers != nullptr) && ...);
}

// A parameter's value may be null only for the pin type, the host's own record.
inline bool ValuePresent(int32_t id, const void* value) {
  return id == kParamPinType || Present(value);
}
