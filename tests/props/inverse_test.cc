// Inverse saturation functions: table reference values, segment choice at breakpoints and
// extrapolation beyond the tables.
#include "props/inverse.h"

#include <gtest/gtest.h>

#include "props/digits.h"

namespace cvsim {
namespace {

struct inverse_case {
  const char* name;
  real (*fn)(const real&);
  real argument;
  const char* expected;
};

TEST(Inverse, ReferenceValues) {
  const inverse_case cases[] = {
      {"TVSHW(8.0)", TVSHW, 8.0f, "40.0"},
      {"TVSHW(68.0)", TVSHW, 68.0f, "100.0"},
      {"TVSHW(180.0)", TVSHW, 180.0f, "212.75"},
      // Segment 2 ends at 575.6 and is the one used there; segment 3 would give 570.0.
      {"TVSHW(575.6)", TVSHW, 575.6f, "570.0021"},
      {"TVSHW(905.4)", TVSHW, 905.4f, "705.48"},
      {"TVSHW(1000.0)", TVSHW, 1000.0f, "697.75"},
      {"PVSHW(8.0)", PVSHW, 8.0f, "0.12168"},
      {"PVSHW(180.0)", PVSHW, 180.0f, "14.649"},
      {"PVSHW(905.2)", PVSHW, 905.2f, "3208.2"},
      {"PVST(40.0)", PVST, 40.0f, "0.12168"},
      {"PVST(212.0)", PVST, 212.0f, "14.568"},
      {"PVST(544.6)", PVST, 544.6f, "1004.9"},
      {"SWVVSH(8.0)", SWVVSH, 8.0f, "0.01601"},
      {"SWVVSH(98.0)", SWVVSH, 98.0f, "0.01625"},
      {"SWVVSH(180.0)", SWVVSH, 180.0f, "0.016836"},
      {"SWVVSH(905.2)", SWVVSH, 905.2f, "0.05078"},
  };
  for (const inverse_case& c : cases) {
    real x = c.argument;
    EXPECT_TRUE(agrees_to_digits(c.fn(x), c.expected)) << c.name;
    EXPECT_EQ(x, c.argument) << c.name;
  }
}

// At every interior breakpoint the segment that ends there is used, and its end value meets
// the next segment's start value d to within the tables' rounding.
TEST(Inverse, InteriorBreakpointsJoinTheSegments) {
  struct joint {
    real (*fn)(const real&);
    real at;
    real next_d;
    double tolerance;
  };
  const joint joints[] = {
      {TVSHW, 68.0f, 100.0f, 0.01},     {TVSHW, 575.6f, 570.0f, 0.01},
      {TVSHW, 823.4f, 700.0f, 0.01},    {PVSHW, 28.1f, 0.25621f, 1e-4},
      {PVSHW, 368.6f, 230.83f, 0.05},   {PVSHW, 823.4f, 3093.8f, 0.5},
      {SWVVSH, 646.9f, 0.02467f, 1e-5}, {SWVVSH, 98.0f, 0.01625f, 1e-5},
  };
  for (const joint& j : joints) {
    EXPECT_NEAR(j.fn(j.at), j.next_d, j.tolerance) << j.at;
  }
}

TEST(Inverse, BothLiquidVolumeNamesAreOneFunction) {
  for (real h = -50.0f; h <= 1100.0f; h += 7.25f) EXPECT_EQ(SWVVSH(h), SVWVSH(h)) << h;
}

// Below the first breakpoint the first segment extrapolates.
TEST(Inverse, EndSegmentsExtrapolate) {
  real h = 0.0f;
  const real t0 = TVSHW(h);
  EXPECT_LT(t0, 40.0f);
  EXPECT_GT(t0, 30.0f);
  real t = 30.0f;
  EXPECT_LT(PVST(t), 0.12168f);
}

}  // namespace
}  // namespace cvsim
