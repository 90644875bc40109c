// An int32 written with "%d", as every number shown to the user or the host is.
#pragma once

#include <cstdint>
#include <cstdio>

struct DecimalText {
  explicit DecimalText(int32_t value) { std::snprintf(text, sizeof text, "%d", value); }
  char text[12];  // the longest int32 with its sign and zero
};
