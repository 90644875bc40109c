/*
 * Collects divisors by trial: 12 gives 2, 3, 4, 6 and 12.
 */
#include "effect/factor_rule.h"

int32_t FactorsOf(int32_t length, int32_t* factors) {
  int32_t count = 0;
  for (int32_t d = kSmallestReductionFactor; d <= kLargestReductionFactor; ++d) {
    if (IsFactorOf(length, d)) factors[count++] = d;
  }
  return count;
}
