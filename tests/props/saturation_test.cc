// Saturation properties of pressure: reference values, in-place pressure limits and the
// steps where the fits change branch.
#include "props/saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "props/digits.h"
#include "props/pressures.h"

namespace cvsim {
namespace {

using saturation_fn = real (*)(real&);

// A reference value twice: to five significant digits, and to the seven "cv.set" prints, so
// that a change in the last digit of any coefficient shows. The seven-digit values are the
// fits' formulas evaluated as written, each named intermediate rounded to a float (ts, tk, uf,
// rhof; ug, gam, rhog).
struct reference {
  const char* five;
  const char* seven;
};

struct reference_row {
  real p;
  reference ts, hf, hg, vf, vg;
};

::testing::AssertionResult agrees(real value, const reference& r) {
  const ::testing::AssertionResult five = agrees_to_digits(value, r.five);
  return five ? agrees_to_digits(value, r.seven) : five;
}

// Each function is called on its own variable, as a caller passing pvol(i) would, and leaves
// a pressure within its range as it was.
TEST(Saturation, ReferenceValues) {
  const reference_row rows[] = {
      {1.0f,
       {"116.78", "116.7752"},
       {"84.827", "84.82705"},
       {"1135.0", "1135.050"},
       {"0.016179", "0.01617876"},
       {"383.10", "383.0958"}},
      {14.696f,
       {"212.64", "212.6357"},
       {"180.76", "180.7635"},
       {"1150.2", "1150.166"},
       {"0.016599", "0.01659893"},
       {"26.763", "26.76331"}},
      {100.0f,
       {"326.10", "326.1000"},
       {"296.07", "296.0685"},
       {"1185.1", "1185.130"},
       {"0.017495", "0.01749522"},
       {"4.3220", "4.322040"}},
      {1000.0f,
       {"544.94", "544.9426"},
       {"542.95", "542.9521"},
       {"1193.2", "1193.200"},
       {"0.021542", "0.02154165"},
       {"0.44752", "0.4475248"}},
      {2000.0f,
       {"636.03", "636.0342"},
       {"668.73", "668.7258"},
       {"1132.6", "1132.578"},
       {"0.025606", "0.02560571"},
       {"0.18448", "0.1844797"}},
      {3180.0f,
       {"705.33", "705.3295"},
       {"837.41", "837.4120"},
       {"993.16", "993.1570"},
       {"0.036719", "0.03671880"},
       {"0.066090", "0.06609014"}},
  };
  for (const reference_row& row : rows) {
    SCOPED_TRACE(row.p);
    real p1 = row.p, p2 = row.p, p3 = row.p, p4 = row.p, p5 = row.p;
    EXPECT_TRUE(agrees(TVSP(p1), row.ts));
    EXPECT_TRUE(agrees(HWVSP(p2), row.hf));
    EXPECT_TRUE(agrees(HSVSP(p3), row.hg));
    EXPECT_TRUE(agrees(SVWVSP(p4), row.vf));
    EXPECT_TRUE(agrees(SVSVSP(p5), row.vg));
    for (real p : {p1, p2, p3, p4, p5}) EXPECT_EQ(p, row.p);
  }
}

// Below 1.0 psia (zero, negative, NaN) every function works at 1.0 and leaves 1.0 behind.
TEST(Saturation, LowPressureIsRaisedToOneInPlace) {
  const saturation_fn fns[] = {TVSP, HWVSP, HSVSP, SVWVSP, SVSVSP};
  const real lows[] = {0.5f, 0.0f, -20.0f, std::numeric_limits<real>::quiet_NaN()};
  for (saturation_fn f : fns) {
    real one = 1.0f;
    const real at_one = f(one);
    for (real low : lows) {
      real p = low;
      EXPECT_EQ(f(p), at_one) << low;
      EXPECT_EQ(p, 1.0f) << low;
    }
  }
}

// Only the vapour functions have the upper limit; the liquid ones extrapolate above 3180.0.
TEST(Saturation, HighPressureIsLoweredByTheVapourFunctionsOnly) {
  real top = 3180.0f;
  const real hg_top = HSVSP(top);
  const real vg_top = SVSVSP(top);
  real p = 3200.0f;
  EXPECT_EQ(HSVSP(p), hg_top);
  EXPECT_EQ(p, 3180.0f);
  p = 3200.0f;
  EXPECT_EQ(SVSVSP(p), vg_top);
  EXPECT_EQ(p, 3180.0f);

  p = 3200.0f;
  EXPECT_TRUE(agrees_to_digits(HWVSP(p), "840.48"));
  EXPECT_EQ(p, 3200.0f);
  EXPECT_TRUE(agrees_to_digits(SVWVSP(p), "0.037031"));
  EXPECT_EQ(p, 3200.0f);
  EXPECT_TRUE(agrees_to_digits(TVSP(p), "706.32"));
  EXPECT_EQ(p, 3200.0f);
}

// The fit's factor 0.0689655 is not 1/14.5, so 14.5 psia falls one unit short of 212.0.
TEST(Saturation, AtmosphericTemperatureIsWithinOneUlpOf212) {
  real p = 14.5f;
  const real ts = TVSP(p);
  EXPECT_TRUE(ts == 212.0f || ts == std::nextafter(212.0f, 0.0f) ||
              ts == std::nextafter(212.0f, 1000.0f))
      << ts;
}

// Saturated-vapour internal energy and energy ratio recovered from hg = p vg 0.18504 + ug and
// gam - 1 = 0.18507 p vg / ug.
struct vapour_energy {
  double ug;
  double gam_minus_1;
};

vapour_energy vapour_of(real p) {
  real a = p, b = p;
  const double hg = HSVSP(a);
  const double vg = SVSVSP(b);
  const double ug = hg - double(p) * vg * 0.18504;
  return {ug, 0.18507 * double(p) * vg / ug};
}

// Exactly 290.0 psia takes the upper vapour fits: ug steps from about 1116.826 to 1116.840
// while gam is continuous to seven digits.
TEST(Saturation, VapourFitsSwitchAtExactly290) {
  real p = 290.0f;
  HSVSP(p);
  EXPECT_EQ(p, 290.0f);
  const vapour_energy at = vapour_of(290.0f);
  const vapour_energy below = vapour_of(std::nextafter(290.0f, 0.0f));
  EXPECT_TRUE(agrees_to_digits(below.ug, "1116.826"));
  EXPECT_TRUE(agrees_to_digits(at.ug, "1116.840"));
  EXPECT_NEAR(at.gam_minus_1 / below.gam_minus_1, 1.0, 5.0e-7);
}

// Absolute temperature tk of the liquid chain, from the saturation temperature.
real liquid_tk(real p) {
  const real ts = TVSP(p);
  const real tk = double(ts) * double(0.5555f) + double(255.224f);
  return tk;
}

// Saturated-liquid internal energy recovered from hf = p vf 0.18504 + uf.
double liquid_uf(real p) {
  real a = p, b = p;
  const double hf = HWVSP(a);
  const double vf = SVWVSP(b);
  return hf - double(p) * vf * 0.18504;
}

// At tk = 573.15 itself the upper cubic applies; uf steps down by about 0.07 Btu/lbm there.
TEST(Saturation, LiquidFitSwitchesAtTk57315) {
  real p = 1245.0f;
  while (liquid_tk(p) < 573.15f) p = std::nextafter(p, 2000.0f);
  ASSERT_EQ(liquid_tk(p), 573.15f) << "no float pressure lands on the branch point";
  EXPECT_TRUE(agrees_to_digits(p, "1245.88"));
  const real below = std::nextafter(p, 0.0f);
  ASSERT_LT(liquid_tk(below), 573.15f);
  EXPECT_TRUE(agrees_to_digits(liquid_uf(p) - liquid_uf(below), "-0.07"));
  // Away from the branch point neighbouring pressures differ by far less.
  const real next = std::nextafter(p, 2000.0f);
  EXPECT_LT(std::fabs(liquid_uf(next) - liquid_uf(p)), 0.001);
}

// The two fits stay ordered over the whole limited range, which keeps the quality finite.
TEST(Saturation, VapourAboveLiquidOverTheRange) {
  for (real p0 = 1.0f; p0 <= 3180.0f; p0 += 1.0f) {
    real a = p0, b = p0, c = p0, d = p0;
    ASSERT_GT(HSVSP(a), HWVSP(b)) << p0;
    ASSERT_GT(SVSVSP(c), SVWVSP(d)) << p0;
  }
}

// One fit serves both the saturated and the compressed liquid.
TEST(Saturation, LiquidDensityFit) {
  EXPECT_TRUE(agrees_to_digits(liquid_density(0.0f, 0.0f), "62.42"));
  EXPECT_TRUE(agrees_to_digits(liquid_density(0.0f, 1000.0f), "62.7028"));
  EXPECT_TRUE(agrees_to_digits(liquid_density(100.0f, 0.0f), "61.6230"));
}

// A saturation state holds what the five functions return at the pressure HSVSP has limited,
// bit for bit, and writes that pressure back; a state kept from an earlier call at the same
// pressure is the same, one kept at another pressure (1.0 psi away, as DPROPS asks) is
// evaluated again.
TEST(SaturationState, EachValueIsItsFunctionsBitForBit) {
  SaturationState kept{};
  for (int pass = 0; pass < 2; ++pass) {
    for (const real p0 : test_pressures()) {
      SCOPED_TRACE(p0);
      real q = p0;
      const real hg = HSVSP(q);
      real a = q, b = q, c = q, d = q;
      const real hf = HWVSP(a);
      const real vg = SVSVSP(b);
      const real vf = SVWVSP(c);
      const real ts = TVSP(d);
      // The second pass asks each pressure twice, and in between the pressure 1.0 psi above it.
      for (int again = 0; again <= pass; ++again) {
        if (again == 1) {
          real above = double(q) + 1.0;
          saturation_state(above, kept);
        }
        real p = p0;
        const SaturationState& s = saturation_state(p, kept);
        EXPECT_TRUE(same_bits(p, q));
        EXPECT_TRUE(same_bits(s.p, q));
        EXPECT_TRUE(same_bits(s.hg, hg));
        EXPECT_TRUE(same_bits(s.hf, hf));
        EXPECT_TRUE(same_bits(s.vg, vg));
        EXPECT_TRUE(same_bits(s.vf, vf));
        EXPECT_TRUE(same_bits(s.ts, ts));
      }
    }
  }
}

}  // namespace
}  // namespace cvsim
