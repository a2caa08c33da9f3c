// The node's regime from its quality, and the quality from the saturation enthalpies.
#include "props/regime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace cvsim
