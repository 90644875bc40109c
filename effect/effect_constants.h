// The effect's settings rules, stated once: the code uses them and the tests take them as the
// truth to compare against.
#pragma once

#include <cstdint>

#include "dsp/reduction_lowpass.h"

// Taps of a new effect's lowpass, and what a tap count of 0 or below becomes.
constexpr int32_t kDefaultTaps = 16;
// The most taps a host or a saved project may set: bounds what a processing start allocates.
constexpr int32_t kMaxTaps = kMostDesignedTaps;

// What the tap count edit takes from the user (other paths take any count from 1 to kMaxTaps).
constexpr int32_t kFewestTypedTaps = 16;
constexpr int32_t kMostTypedTaps = 65536;

// The shortest vector input, also what an unusable length text becomes, and the longest the
// vector length edit takes, with the characters it holds.
constexpr int32_t kShortestVector = 2;
// The vector length a new view offers, before the user or the host sets one.
constexpr int32_t kInitialVectorLength = 16;
constexpr int32_t kLongestTypedVector = 999999;
constexpr int kVectorLengthTextLimit = 7;
