// The fuzz input as a stream of fields. Every read past the end gives zeros, so any byte string
// is a valid input and a mutation that cuts one short still means something.
//
// Field encodings (all little-endian):
//   Byte   one byte.
//   Word   four bytes, a raw int32.
//   Value  one selector byte s, then:
//            s < 64        the s-th entry of a table of values that matter to the effect
//                          (0, 1, -1, divisors and primes, block lengths, limits of int32, ...),
//                          taken modulo the table's size;
//            64 <= s < 128 a raw Word follows;
//            s >= 128      the small number s - 160, i.e. -32..95.
//   Text   a length byte n, then n bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return position_ >= size_; }

  uint8_t Byte();
  int32_t Word();
  int32_t Value();
  std::string Text();

 private:
  const uint8_t* data_;  // the whole input, owned by the caller
  size_t size_;          // its length
  size_t position_ = 0;  // the next byte to read
};

}  // namespace fuzzing
