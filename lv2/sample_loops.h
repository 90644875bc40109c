// The plug-in's per-sample loops around the decimator: the port's floats into the doubles the
// filters take, and held samples out into the port. Each instruction set's version lives in a
// source file of its own, compiled for it; they are chosen with the decimator's width,
// so that tests which force a width exercise these loops at it too. Conversions between float
// and double round the same way at every width, so every version gives the same bits.
#pragma once

#include <cstdint>

namespace lv2plugin {

struct SampleLoops {
  // out[i] = in[i] for i < count; exact.
  void (*toDoubles)(const float* in, int32_t count, double* out);
  // Each of `groups` kept samples, rounded to float once, repeated `factor` times into out.
  void (*repeatGroups)(const double* kept, int32_t groups, int32_t factor, float* out);
};

// The loops of the width the decimator uses now.
const SampleLoops& SampleLoopsInUse();

}  // namespace lv2plugin
