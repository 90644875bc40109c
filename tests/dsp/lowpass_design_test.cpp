/*
 * Checks DesignLowpassFir against a second, slower computation of the same taps, against exact
 * start values and against a stored table. Design runs the function under test and hands its taps
 * to the tests, while ClosedFormDesign and WindowAt build the expected ones independently. Results
 * are compared within a small tolerance where rounding may differ, and bit for bit where the value
 * is fixed. A table of refused arguments also checks that a failed call leaves the output buffer
 * as it was.
 */
#include "dsp/lowpass_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The exact comparisons below divide by this constant, so digits that round to another double
// would break them.
constexpr double kPi = 3.141592653589793;

// Comparing bits tells +0.0 from -0.0, which compare equal as doubles.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The window from its closed formula at tap j (j counted from the nearer end).
double WindowAt(int32_t window, int32_t n, int32_t j) {
  // n must be at least 2. Since j counts from the nearer end, theta runs from 0 at an end tap to
  // at most pi at the centre: for n = 5, j = 0, 1, 2 give 0, pi/2, pi.
  const double theta = 2.0 * kPi * j / (n - 1);
  switch (window) {
    case WindowBartlett:
      // The rising slope alone is enough, because j never passes the middle.
      return 2.0 * j / (n - 1);
    case WindowBlackman: {
      // This alpha depends on n and makes the window zero at j = 1 as well as at j = 0. For n = 5,
      // alpha = -(0.5 / 0.7071)^2 = -0.5, and the window is 0, 0, 1 for j = 0, 1, 2.
      const double alpha = -std::pow(0.5 / std::cos(kPi / (n - 1)), 2);
      return (alpha + 1) / 2 - 0.5 * std::cos(theta) - alpha / 2 * std::cos(2 * theta);
    }
    case WindowHamming:
      return 0.54 - 0.46 * std::cos(theta);
    case WindowHann:
      return 0.5 - 0.5 * std::cos(theta);
    default:
      return 1.0;
  }
}

// The same design from its closed formulas: one sine per tap and one window value per tap, no
// recurrence. Distances from the centre are whole for odd N and halves for even N.
std::vector<double> ClosedFormDesign(double cutoff, int32_t n, int32_t window, bool normalize) {
  std::vector<double> taps(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) {
    // Mirrored taps get the same fromEnd and so the same value: for n = 6 it is 0, 1, 2, 2, 1, 0,
    // with distances 2.5, 1.5, 0.5, 0.5, 1.5, 2.5.
    const int32_t fromEnd = std::min(j, n - 1 - j);
    const double distance = (n - 1) / 2.0 - fromEnd;
    // Only the centre of an odd count has distance 0, where the quotient would be 0 / 0; its limit
    // there is 2 * cutoff. The comparison is exact because whole and half numbers are.
    const double ideal =
        distance == 0 ? 2 * cutoff : std::sin(2 * kPi * cutoff * distance) / (kPi * distance);
    taps[static_cast<size_t>(j)] = ideal * WindowAt(window, n, fromEnd);
  }
  if (normalize) {
    double sum = 0;
    for (double t : taps)
      sum += t;
    // Dividing by the magnitude keeps each tap's sign even when the sum is negative, so the taps
    // then add up to 1 or -1.
    for (double& t : taps)
      t /= std::fabs(sum);
  }
  return taps;
}

std::vector<double> Design(double cutoff, int32_t n, int32_t window, int32_t normalize) {
  std::vector<double> taps(static_cast<size_t>(n), -1.0);
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void; after a
  // failure the caller still gets the vector.
  EXPECT_EQ(DesignLowpassFir(cutoff, taps.data(), n, window, normalize), StatusOk)
      << "cutoff " << cutoff << " N " << n;
  return taps;
}

const int32_t kTapCounts[] = {5, 6, 7, 16, 17, 32, 63};
// Includes the cutoffs just below 0.25 and 0.5 whose start phase rounds up to a full turn.
const double kCutoffs[] = {0.0025,     0.05,
                           0.125,      0.5 / 3,
                           0.24999999, std::nextafter(0.25, 0.0),
                           0.25,       0.3,
                           0.4999,     std::nextafter(0.5, 0.0)};

class LowpassDesignByWindow : public testing::TestWithParam<int32_t> {};

TEST_P(LowpassDesignByWindow, MatchesTheClosedFormsAndIsExactlySymmetric) {
  const int32_t window = GetParam();
  for (int32_t normalize : {0, 1}) {
    for (int32_t n : kTapCounts) {
      for (double cutoff : kCutoffs) {
        SCOPED_TRACE(testing::Message()
                     << "N " << n << " cutoff " << cutoff << " normalize " << normalize);
        const std::vector<double> taps = Design(cutoff, n, window, normalize);
        const std::vector<double> expected = ClosedFormDesign(cutoff, n, window, normalize != 0);
        double sum = 0;
        for (int32_t k = 0; k < n; ++k) {
          const size_t j = static_cast<size_t>(k);
          EXPECT_NEAR(taps[j], expected[j], 1e-14) << "tap " << k;
          // Stricter than the tolerance above: mirrored taps must agree even in the sign of a
          // zero.
          EXPECT_EQ(Bits(taps[j]), Bits(taps[static_cast<size_t>(n - 1 - k)])) << "tap " << k;
          sum += taps[j];
        }
        if (normalize) {
          EXPECT_NEAR(std::fabs(sum), 1.0, 1e-14);
        }
        // The centre tap is never windowed.
        if (n % 2 != 0 && !normalize) {
          // Exact equality would expose a multiplication by a window value that rounds to slightly
          // less than 1. Normalised taps are left out because the centre is scaled too.
          EXPECT_EQ(taps[static_cast<size_t>(n / 2)], 2 * cutoff);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllWindowsAndNone, LowpassDesignByWindow,
                         testing::Values(WindowBartlett, WindowBlackman, WindowHamming, WindowHann,
                                         4, -1));

TEST(DesignLowpassFir, HannAndBartlettZeroTheEndTaps) {
  for (int32_t n : kTapCounts) {
    for (int32_t normalize : {0, 1}) {
      const std::vector<double> hann = Design(0.2, n, WindowHann, normalize);
      EXPECT_EQ(hann.front(), 0.0);
      EXPECT_EQ(hann.back(), 0.0);
      const std::vector<double> bartlett = Design(0.2, n, WindowBartlett, normalize);
      // Multiplying by a zero window would not do: with 17 taps at cutoff 0.2 the unwindowed end
      // tap is sin(3.2 pi) / (8 pi), which is negative, and its product with 0 is -0.0.
      EXPECT_EQ(Bits(bartlett.front()), Bits(0.0)) << "a stored +0.0";
      EXPECT_EQ(Bits(bartlett.back()), Bits(0.0));
    }
  }
}

TEST(DesignLowpassFir, UnknownWindowCodesAllMeanNoWindow) {
  const std::vector<double> unwindowed = Design(0.2, 17, 4, 0);
  for (int32_t code : {-1, 5, INT32_MAX, INT32_MIN}) {
    const std::vector<double> taps = Design(0.2, 17, code, 0);
    for (size_t k = 0; k < taps.size(); ++k)
      EXPECT_EQ(Bits(taps[k]), Bits(unwindowed[k]));
  }
}

// The library's cosine at run time: the compiler folds a cosine of a constant with its own
// exact arithmetic, which the i686 runtime does not match near zeros of the cosine.
double RuntimeCos(double x) {
  // The volatile read hides the value from the compiler, so the cosine is computed when the test
  // runs.
  volatile double argument = x;
  return std::cos(argument);
}

// The first numerators show the start phase: x0 = cos(phi0), x1 = cos(phi0 + 2 pi cutoff).
TEST(DesignLowpassFir, OddCountUsesStartPhaseZeroAtCutoffOneQuarter) {
  const std::vector<double> taps = Design(0.25, 17, 4, 0);
  // Of 17 taps the centre is index 8, so tap 7 lies at distance 1 and tap 6 at distance 2, giving
  // the denominators pi and 2 pi.
  EXPECT_EQ(taps[7], 1.0 / kPi);
  // The argument is pi/2 rounded to a double, so the expected tap is tiny but not zero.
  EXPECT_EQ(taps[6], RuntimeCos(1.5707963267948966) / (kPi + kPi));

  const double cutoff = 0.24999999;
  const std::vector<double> below = Design(cutoff, 17, 4, 0);
  // A sine is a cosine moved on by three quarters of a turn, hence the 0.75. Here the sum is
  // 0.99999999 of a turn, still short of a full one.
  EXPECT_EQ(below[7], RuntimeCos((cutoff + 0.75) * 6.283185307179586) / kPi);
}

// Within a rounding unit below 0.25 (odd N) or 0.5 (even N) the start phase rounds up to 2 pi
// and is taken as 0, so the second numerator is cos(omega) itself.
TEST(DesignLowpassFir, StartPhaseOfAFullTurnIsTakenAsZero) {
  // This is 0.25 - 2^-55. Adding 0.75 gives 1 - 2^-55, which rounds to 1 because doubles just
  // below 1 are 2^-53 apart.
  const double oddCutoff = std::nextafter(0.25, 0.0);
  const std::vector<double> odd = Design(oddCutoff, 17, 4, 0);
  EXPECT_EQ(odd[7], 1.0 / kPi);
  EXPECT_EQ(odd[6], RuntimeCos(6.283185307179586 * oddCutoff) / (kPi + kPi));

  const double evenCutoff = std::nextafter(0.5, 0.0);
  const std::vector<double> even = Design(evenCutoff, 16, 4, 0);
  // With 16 taps the centre falls between indices 7 and 8, so tap 7 is at distance 0.5 and tap 6
  // at 1.5: denominators pi/2 and pi/2 + pi.
  EXPECT_EQ(even[7], 1.0 / 1.5707963267948966);
  EXPECT_EQ(even[6], RuntimeCos(6.283185307179586 * evenCutoff) / (1.5707963267948966 + kPi));
}

TEST(DesignLowpassFir, FailsInCheckOrderLeavingTheTaps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    bool nullTaps;
    double cutoff;
    int32_t tapCount;
    int32_t expected;
  } cases[] = {
      {"null taps", true, 0.2, 16, StatusNullPointer},
      {"null taps before N", true, 0.2, 4, StatusNullPointer},
      {"null taps before cutoff", true, 0.5, 16, StatusNullPointer},
      {"N 4", false, 0.2, 4, StatusBadSize},
      {"N 0", false, 0.2, 0, StatusBadSize},
      {"N negative", false, 0.2, -16, StatusBadSize},
      {"cutoff 0", false, 0.0, 16, StatusBadSize},
      {"cutoff negative", false, -0.1, 16, StatusBadSize},
      {"cutoff 0.5", false, 0.5, 16, StatusBadSize},
      {"cutoff above 0.5", false, 0.7, 16, StatusBadSize},
      {"cutoff NaN", false, nan, 16, StatusBadSize},
      {"scratch of 2^31 bytes", false, 0.2, 536870910, StatusBadSize},
      {"N INT32_MAX", false, 0.2, INT32_MAX, StatusBadSize},
      {"N 5", false, 0.2, 5, StatusOk},
      {"cutoff 0.4999", false, 0.4999, 16, StatusOk},
      {"tiny cutoff", false, 1e-300, 6, StatusOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Longer than any accepted count in the table, so writes past the last tap show up. The huge
    // counts get this same small buffer and must be refused before anything is written.
    std::vector<double> buffer(40, 12345.0);
    EXPECT_EQ(DesignLowpassFir(c.cutoff, c.nullTaps ? nullptr : buffer.data(), c.tapCount,
                               WindowHamming, 0),
              c.expected);
    const int32_t written = c.expected == StatusOk ? c.tapCount : 0;
    for (int32_t k = 0; k < 40; ++k) {
      if (k < written) {
        EXPECT_NE(buffer[static_cast<size_t>(k)], 12345.0) << "tap " << k << " not written";
      } else {
        EXPECT_EQ(buffer[static_cast<size_t>(k)], 12345.0) << "element " << k << " written";
      }
    }
  }
}

// The effect's designs at 16 taps (Hamming, no normalisation), for factors 2, 3, 4 and 200, as
// made by the native build. Both builds must agree with them; the i686 cosine reduces its
// argument differently near zeros of the cosine and may move the last bits.
struct ReferenceDesign {
  double cutoff;
  double taps[16];
};

// Hexadecimal literals give each double exactly, which the bit comparison needs. The cutoffs are
// 0.5 / factor, such as 0.5 / 200 = 0.0025, except for factor 2, which sits just below 0.25.
const ReferenceDesign kEffectDesigns[] = {
    {0.24999999,
     {-0x1.3aaefa6ecbed3p-9, -0x1.0fcc4a70734ebp-8, 0x1.3760280b9f349p-7, 0x1.4608f3708d36p-6,
      -0x1.35cf6e3ab0abbp-5, -0x1.1bf3d848b599cp-4, 0x1.184f711f044fbp-3, 0x1.c8540b9cc883ap-2,
      0x1.c8540b9cc883ap-2, 0x1.184f711f044fbp-3, -0x1.1bf3d848b599cp-4, -0x1.35cf6e3ab0abbp-5,
      0x1.4608f3708d36p-6, 0x1.3760280b9f349p-7, -0x1.0fcc4a70734ebp-8, -0x1.3aaefa6ecbed3p-9}},
    {0.5 / 3,
     {0x1.bd078bc2078dbp-9, 0x1.80616e5b4a074p-9, -0x1.b859f9479b19ap-8, -0x1.cd154c895c9f4p-6,
      -0x1.b62346af85b47p-6, 0x1.9191cf1c14d1p-5, 0x1.8c6b2a9735ee3p-3, 0x1.42ac3fb487c16p-2,
      0x1.42ac3fb487c16p-2, 0x1.8c6b2a9735ee3p-3, 0x1.9191cf1c14d1p-5, -0x1.b62346af85b47p-6,
      -0x1.cd154c895c9f4p-6, -0x1.b859f9479b19ap-8, 0x1.80616e5b4a074p-9, 0x1.bd078bc2078dbp-9}},
    {0.125,
     {-0x1.549c5e5ed2d42p-10, -0x1.631f1171f4609p-8, -0x1.96d4ea5abdf95p-7, -0x1.60e5d6621dbcap-7,
      0x1.4f560e13138f1p-6, 0x1.73007cbd1f555p-4, 0x1.6e3e3865cf354p-3, 0x1.eded1c22ff5bp-3,
      0x1.eded1c22ff5bp-3, 0x1.6e3e3865cf354p-3, 0x1.73007cbd1f555p-4, 0x1.4f560e13138f1p-6,
      -0x1.60e5d6621dbcap-7, -0x1.96d4ea5abdf95p-7, -0x1.631f1171f4609p-8, -0x1.549c5e5ed2d42p-10}},
    {0.0025,
     {0x1.a275fa5ccaea5p-12, 0x1.396c193734fap-11, 0x1.2ff87a5ee1b96p-10, 0x1.0484f300c035fp-9,
      0x1.81364675bda34p-9, 0x1.f87f5cd4bddeap-9, 0x1.2add6cd3134e2p-8, 0x1.4461fea362af1p-8,
      0x1.4461fea362af1p-8, 0x1.2add6cd3134e2p-8, 0x1.f87f5cd4bddeap-9, 0x1.81364675bda34p-9,
      0x1.0484f300c035fp-9, 0x1.2ff87a5ee1b96p-10, 0x1.396c193734fap-11, 0x1.a275fa5ccaea5p-12}},
};

TEST(DesignLowpassFir, EffectDesignsAgreeAcrossBuilds) {
  for (const ReferenceDesign& reference : kEffectDesigns) {
    SCOPED_TRACE(testing::Message() << "cutoff " << reference.cutoff);
    const std::vector<double> taps = Design(reference.cutoff, 16, WindowHamming, 0);
    for (size_t k = 0; k < 16; ++k) {
      EXPECT_NEAR(taps[k], reference.taps[k], 1e-15) << "tap " << k;
#if VANTRELL_DSP_REFERENCE_COSINE
      // If the macro is not defined, the preprocessor reads it as 0 and only the tolerance check
      // remains.
      EXPECT_EQ(Bits(taps[k]), Bits(reference.taps[k])) << "tap " << k;
#endif
    }
  }
}

}  // namespace
