// The divisor rule: the reduction factors a length allows are its divisors from 2 to 200,
// in increasing order, by signed 32-bit remainder (so 0 allows all of them and a negative
// length the same as its absolute value).
#pragma once

#include <cstdint>

#include "dsp/reduction_lowpass.h"

constexpr int32_t kMaxFactorCount = kLargestReductionFactor - kSmallestReductionFactor + 1;

inline bool IsFactorOf(int32_t length, int32_t factor) {
  return length % factor == 0;
}

// Writes the factors `length` allows into `factors` (room for kMaxFactorCount), ascending;
// returns their count.
int32_t FactorsOf(int32_t length, int32_t* factors);
