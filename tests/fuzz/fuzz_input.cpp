#include "tests/fuzz/fuzz_input.h"

#include <climits>

namespace fuzzing {
namespace {

// Lengths, counts and ids at the edges of what the effect decides on: no divisor (1, primes),
// every divisor (0), the factor limits, the edit limits, common block lengths, the stored-tap
// bound and the limits of int32.
constexpr int32_t kTable[] = {
    0,       1,       -1,    2,          3,      4,       5,           8,       15,       16,
    17,      63,      64,    65,         100,    128,     199,         200,     201,      256,
    320,     400,     997,   1000,       1023,   1024,    1200,        2048,    4096,     44100,
    48000,   65535,   65536, 65537,      999999, 1000000, 1048576,     1048577, 16777216, 1 << 30,
    INT_MAX, INT_MIN, -2,    -16,        -1000,  -1024,   INT_MIN + 1, 6,       7,        9,
    10,      12,      24,    32,         96,     192,     2000,        4000,    8000,     30000,
    100000,  256000,  512,   2147483646,
};
constexpr size_t kTableSize = sizeof kTable / sizeof kTable[0];

}  // namespace

uint8_t FuzzInput::Byte() {
  return position_ < size_ ? data_[position_++] : 0;
}

int32_t FuzzInput::Word() {
  uint32_t word = 0;
  for (int shift = 0; shift < 32; shift += 8)
    word |= static_cast<uint32_t>(Byte()) << shift;
  return static_cast<int32_t>(word);
}

int32_t FuzzInput::Value() {
  const uint8_t selector = Byte();
  if (selector < 64) return kTable[selector % kTableSize];
  if (selector < 128) return Word();
  return static_cast<int32_t>(selector) - 160;
}

std::string FuzzInput::Text() {
  const uint8_t length = Byte();
  std::string text;
  for (uint8_t i = 0; i < length && !AtEnd(); ++i)
    text.push_back(static_cast<char>(Byte()));
  return text;
}

}  // namespace fuzzing
