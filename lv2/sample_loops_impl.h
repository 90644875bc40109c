// The loops of sample_loops.h, written once and included by each instruction set's source file
// inside an unnamed namespace: every instantiation then has internal linkage, so code compiled
// for one instruction set can never stand in for another's at link time. So it includes
// nothing itself: its includers bring <algorithm> and <cstdint> before their namespace.

void ToDoubles(const float* in, int32_t count, double* out) {
  for (int32_t i = 0; i < count; ++i)
    out[i] = in[i];
}

// A factor known at compile time lets each group become a few vector stores, not a loop.
template <int kFactor>
void RepeatFixed(const double* kept, int32_t groups, float* out) {
  for (int32_t k = 0; k < groups; ++k) {
    const float value = static_cast<float>(kept[k]);
    for (int j = 0; j < kFactor; ++j)
      out[k * kFactor + j] = value;
  }
}

void RepeatGroups(const double* kept, int32_t groups, int32_t factor, float* out) {
  switch (factor) {
    case 2:
      return RepeatFixed<2>(kept, groups, out);
    case 3:
      return RepeatFixed<3>(kept, groups, out);
    case 4:
      return RepeatFixed<4>(kept, groups, out);
    case 5:
      return RepeatFixed<5>(kept, groups, out);
    case 6:
      return RepeatFixed<6>(kept, groups, out);
    case 8:
      return RepeatFixed<8>(kept, groups, out);
    default:
      break;
  }
  for (int32_t k = 0; k < groups; ++k) {
    float* group = out + static_cast<int64_t>(k) * factor;
    std::fill(group, group + factor, static_cast<float>(kept[k]));
  }
}
