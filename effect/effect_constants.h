// The defaults and limits the module chooses for its settings, stated once: the code uses them
// and the tests take them as the truth to compare against. The lowpass's own limits (the
// fewest and most taps it designs, the factors) are the recipe's, in dsp/reduction_lowpass.h;
// a host or a saved project may set any tap count from 1 to kMostDesignedTaps.
#pragma once

#include <cstdint>

#include "dsp/reduction_lowpass.h"

// The module's choice of taps for a new effect's lowpass, also what a tap count of 0 or below
// becomes: what a host has always been given for a new effect. The renderer and the LV2
// plug-in choose their own (64).
constexpr int32_t kDefaultTaps = 16;

// What the tap count edit takes from the user.
constexpr int32_t kFewestTypedTaps = 16;
constexpr int32_t kMostTypedTaps = 65536;

// The shortest vector input, also what an unusable length text becomes, and the longest the
// vector length edit takes, with the characters it holds.
constexpr int32_t kShortestVector = 2;
constexpr int32_t kLongestTypedVector = 999999;
constexpr int kVectorLengthTextLimit = 7;
// The vector length a new view offers, before the user or the host sets one.
constexpr int32_t kInitialVectorLength = 16;
