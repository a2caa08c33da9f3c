// Single-phase properties of pressure and enthalpy: reference values, argument order, and the
// mismatch with the saturation fits at the saturation line.
#include "props/single_phase.h"

#include <gtest/gtest.h>

#include "props/digits.h"
#include "props/saturation.h"

namespace cvsim {
namespace {

// Each call's value to five significant digits and to the seven "cv.set" prints (tvol, and
// dvol as the reciprocal of a volume), so that a change in the last digit of any coefficient
// shows. The seven-digit values are the fits' formulas evaluated as written, each named
// intermediate rounded to a float; one of them, the liquid temperature at 1000 psia and
// 300 Btu/lbm, is what "cv.set" prints for a one-node deck there, 327.6989.
struct reference_case {
  const char* name;
  real (*fn)(const real&, const real&);
  real first;  // enthalpy for the volumes, pressure for the temperatures
  real second;
  const char* five;  // nullptr where only the seven digits are given
  const char* seven;
};

TEST(SinglePhase, ReferenceValues) {
  const reference_case cases[] = {
      {"EXTVVWHP(180.0, 14.7)", EXTVVWHP, 180.0f, 14.7f, "0.016595", "0.01659474"},
      {"EXTTTWHP(14.7, 180.0)", EXTTTWHP, 14.7f, 180.0f, "211.76", "211.7627"},
      {"EXTVVWHP(500.0, 2000.0)", EXTVVWHP, 500.0f, 2000.0f, "0.020463", "0.02046304"},
      {"EXTTTWHP(2000.0, 500.0)", EXTTTWHP, 2000.0f, 500.0f, "511.03", "511.0345"},
      {"EXTTTWHP(1000.0, 300.0)", EXTTTWHP, 1000.0f, 300.0f, nullptr, "327.6989"},
      {"EXTVVVHP(1150.5, 14.7)", EXTVVVHP, 1150.5f, 14.7f, "26.754", "26.75441"},
      {"EXTTTVHP(14.7, 1150.5)", EXTTTVHP, 14.7f, 1150.5f, "212.64", "212.6440"},
      {"EXTVVVHP(1300.0, 100.0)", EXTVVVHP, 1300.0f, 100.0f, "5.8524", "5.852376"},
      {"EXTTTVHP(100.0, 1300.0)", EXTTTVHP, 100.0f, 1300.0f, "545.85", "545.8513"},
  };
  for (const reference_case& c : cases) {
    real first = c.first;
    real second = c.second;
    const real value = c.fn(first, second);
    if (c.five != nullptr) {
      EXPECT_TRUE(agrees_to_digits(value, c.five)) << c.name;
    }
    EXPECT_TRUE(agrees_to_digits(value, c.seven)) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
  }
}

// At the saturation line the single-phase fits and the saturation fits do not coincide: at
// 1000.0 psia they miss vf, vg and ts, so a node changing phase sees small steps.
TEST(SinglePhase, SaturationLineMismatchAt1000Psia) {
  real p = 1000.0f;
  const real hf = HWVSP(p);
  const real hg = HSVSP(p);
  EXPECT_TRUE(agrees_to_digits(EXTVVWHP(hf, p), "0.021649"));
  EXPECT_TRUE(agrees_to_digits(EXTTTWHP(p, hf), "544.49"));
  EXPECT_TRUE(agrees_to_digits(EXTVVVHP(hg, p), "0.44932"));
  EXPECT_TRUE(agrees_to_digits(EXTTTVHP(p, hg), "544.98"));
  EXPECT_TRUE(agrees_to_digits(SVWVSP(p), "0.021542"));
  EXPECT_TRUE(agrees_to_digits(SVSVSP(p), "0.44752"));
  EXPECT_TRUE(agrees_to_digits(TVSP(p), "544.94"));
}

// Out-of-range arguments are neither limited nor changed: the fits simply extrapolate.
TEST(SinglePhase, ArgumentsAreNeverLimited) {
  real h = 100.0f;
  real low = 0.5f;
  real one = 1.0f;
  EXPECT_NE(EXTVVVHP(h, low), EXTVVVHP(h, one));
  EXPECT_NE(EXTTTWHP(low, h), EXTTTWHP(one, h));
  EXPECT_EQ(low, 0.5f);
  real high = 4000.0f;
  EXPECT_NE(EXTVVWHP(h, high), 0.0f);
  EXPECT_EQ(high, 4000.0f);
}

// The compressed-liquid volume is the saturated-liquid density fit with h in place of uf.
TEST(SinglePhase, LiquidVolumeSharesTheDensityFit) {
  const real h = 400.0f;
  const real p = 1000.0f;
  const real rho = liquid_density(h, p);
  EXPECT_EQ(EXTVVWHP(h, p), real(1.0 / double(rho)));
}

}  // namespace
}  // namespace cvsim
