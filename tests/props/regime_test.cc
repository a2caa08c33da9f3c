// The node's regime from its quality, and the quality from the saturation enthalpies.
#include "props/regime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "props/pressures.h"
#include "props/saturation.h"

namespace cvsim {
namespace {

TEST(Regime, ThresholdsAreStrictBetweenZeroAndOne) {
  const struct {
    real x;
    Regime regime;
  } cases[] = {
      {1.0f, Regime::vapour},
      {std::numeric_limits<real>::quiet_NaN(), Regime::vapour},
      {std::nextafter(1.0f, 0.0f), Regime::two_phase},
      {std::numeric_limits<real>::denorm_min(), Regime::two_phase},
      {0.0f, Regime::liquid},
      {-0.0f, Regime::liquid},
      {-1.0f, Regime::liquid},
  };
  for (const auto& c : cases) EXPECT_EQ(regime_of(c.x), c.regime) << c.x;
}

// At 100 psia hf = 296.07 and hg = 1185.1: a mixture halfway between has x = 0.5 to rounding;
// the saturated-liquid enthalpy itself is liquid; beyond either end the quality is limited.
TEST(Regime, QualityIsLimitedAndLimitsThePressure) {
  real p = 100.0f;
  const real hf = HWVSP(p);
  const real hg = HSVSP(p);
  EXPECT_NEAR(quality_of(p, real(0.5 * (double(hf) + double(hg)))), 0.5, 1.0e-6);
  EXPECT_EQ(quality_of(p, hf), 0.0f);
  EXPECT_EQ(quality_of(p, 100.0f), 0.0f);
  EXPECT_EQ(quality_of(p, 1400.0f), 1.0f);
  EXPECT_EQ(p, 100.0f);
  real low = 0.5f;
  real one = 1.0f;
  EXPECT_EQ(quality_of(low, 500.0f), quality_of(one, 500.0f));
  EXPECT_EQ(low, 1.0f);
  real high = 3200.0f;
  quality_of(high, 900.0f);
  EXPECT_EQ(high, 3180.0f);  // HSVSP comes first, with its upper limit
}

// quality_of evaluates hf once: the same bits as HSVSP, HWVSP and HWVSP again, in that order,
// over every pressure and enthalpies on both sides of the saturation line and between.
TEST(Regime, QualityIsTheThreeCallsBitForBit) {
  for (const real p0 : test_pressures()) {
    for (const real h : {-50.0f, 0.0f, 69.0f, 300.0f, 542.0f, 700.0f, 905.0f, 1100.0f, 1400.0f}) {
      real q = p0;
      const real hg = HSVSP(q);
      const real hf = HWVSP(q);
      const real hfg = double(hg) - double(hf);
      real x = (double(h) - double(HWVSP(q))) / double(hfg);
      if (x < 0.0f) x = 0.0f;
      if (x > 1.0f) x = 1.0f;
      real p = p0;
      EXPECT_TRUE(same_bits(quality_of(p, h), x)) << p0 << " " << h;
      EXPECT_TRUE(same_bits(p, q)) << p0;
    }
  }
}

// The bounds phase 14 decides a single-phase node's quality by: between any two pressures hf
// moves by less than 0.5 + 40 |p - p0| / sqrt(min(p, p0)) and hg by less than 0.5 + 3 |p - p0|.
// Sampled over the whole range, near and far apart, and across the branch changes of the fits.
TEST(Regime, SaturationEnthalpiesStayWithinTheirReach) {
  std::mt19937 gen(7);
  auto unit = [&] { return double(gen()) / 4294967296.0; };
  const real near_branches[] = {1.0f, 290.0f, 1245.9f, 1246.0f, 1250.0f, 3180.0f};
  for (int c = 0; c < 400000; ++c) {
    real p0 = c % 5 == 0 ? near_branches[c % 6] : real(std::pow(3180.0, unit()));
    const double spread = c % 3 == 0 ? 1.0e-3 : c % 3 == 1 ? 0.1 : 2.0;
    real p = std::clamp(real(double(p0) * (1.0 + spread * (unit() - 0.5))), 1.0f, 3180.0f);
    real a = p0, b = p0, c1 = p, d = p;
    const double dhf = std::fabs(double(HWVSP(a)) - double(HWVSP(c1)));
    const double dhg = std::fabs(double(HSVSP(b)) - double(HSVSP(d)));
    const double dp = std::fabs(double(p) - double(p0));
    ASSERT_LT(dhf, 0.5 + 40.0 * dp / std::sqrt(double(std::min(p0, p)))) << p0 << " " << p;
    ASSERT_LT(dhg, 0.5 + 3.0 * dp) << p0 << " " << p;
  }
}

// Phase 14's quality with a kept state is quality_of bit for bit, whether the state decides it
// or a new one is evaluated: states kept at one pressure, asked at another near or far, with
// enthalpies just inside, on and beyond the reach of either saturation enthalpy.
TEST(Regime, QualityWithAKeptStateIsQualityOf) {
  std::mt19937 gen(11);
  auto unit = [&] { return double(gen()) / 4294967296.0; };
  int decided = 0;
  for (int c = 0; c < 200000; ++c) {
    real p0 = real(std::pow(3180.0, unit()));
    SaturationState kept{};
    saturation_state(p0, kept);
    real p = real(double(p0) * (1.0 + (c % 2 ? 0.02 : 0.5) * (unit() - 0.5)));
    const bool liquid = c % 4 < 2;
    const double line = liquid ? kept.hf : kept.hg;
    const real h = real(line + (liquid ? -1.0 : 1.0) * (c % 8 < 4 ? 3.0 : 200.0) * unit());
    real q = p;
    const real want = quality_of(q, h);
    const real p_before = p;
    const SaturationState before = kept;
    const real got = quality_of(p, h, kept);
    ASSERT_TRUE(same_bits(got, want)) << p0 << " " << p_before << " " << h;
    ASSERT_TRUE(same_bits(p, q));
    if (kept.p == before.p) ++decided;  // no new state was evaluated
  }
  EXPECT_GT(decided, 50000);  // the bounds decide a good share, not none
}

}  // namespace
}  // namespace cvsim
