// The initial state: quality limits, the regime of each node, and the in-place pressure limits
// that leave every node within 1.0 to 3180.0 psia.
#include "input/initial_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "model/store.h"
#include "props/digits.h"
#include "props/saturation.h"
#include "props/single_phase.h"

namespace cvsim {
namespace {

real saturated_liquid_enthalpy(real p) {
  return HWVSP(p);
}
real saturated_vapour_enthalpy(real p) {
  return HSVSP(p);
}

// A fresh store with the given nodes, as the deck reader leaves it (alpha cleared).
void set_nodes(std::initializer_list<std::pair<real, real>> nodes) {
  reset_store();
  int i = 0;
  for (const auto& [p, h] : nodes) {
    ++i;
    store.pvol(i) = p;
    store.hvol(i) = h;
  }
  store.nvols = i;
}

// Every node leaves with dvolm = dvol and alpha = 0.0, whatever its regime.
void expect_common_invariants() {
  for (int i = 1; i <= store.nvols; ++i) {
    EXPECT_EQ(store.dvolm(i), store.dvol(i)) << i;
    EXPECT_EQ(store.alpha(i), 0.0f) << i;
    EXPECT_GE(store.xvol(i), 0.0f) << i;
    EXPECT_LE(store.xvol(i), 1.0f) << i;
  }
}

// One node of each regime, against the property reference values.
TEST(InitialState, EachRegime) {
  const real hf = saturated_liquid_enthalpy(1000.0f);
  const real hg = saturated_vapour_enthalpy(1000.0f);
  const real mid = 0.5 * (double(hf) + double(hg));
  set_nodes({{100.0f, 1300.0f}, {1000.0f, mid}, {2000.0f, 500.0f}});
  initial_state();
  expect_common_invariants();

  EXPECT_EQ(store.xvol(1), 1.0f);
  EXPECT_TRUE(agrees_to_digits(1.0 / store.dvol(1), "5.8524"));
  EXPECT_TRUE(agrees_to_digits(store.tvol(1), "545.85"));

  EXPECT_TRUE(agrees_to_digits(store.xvol(2), "0.50000"));
  EXPECT_TRUE(agrees_to_digits(store.dvol(2), "4.264"));
  EXPECT_TRUE(agrees_to_digits(store.tvol(2), "544.94"));

  EXPECT_EQ(store.xvol(3), 0.0f);
  EXPECT_TRUE(agrees_to_digits(1.0 / store.dvol(3), "0.020463"));
  EXPECT_TRUE(agrees_to_digits(store.tvol(3), "511.03"));

  EXPECT_EQ(store.pvol(1), 100.0f);
  EXPECT_EQ(store.pvol(2), 1000.0f);
  EXPECT_EQ(store.pvol(3), 2000.0f);
}

// The density is the reciprocal of the single-phase volume, rounded once it is stored, and
// the temperatures take (pressure, enthalpy): checked bit for bit.
TEST(InitialState, SinglePhaseNodesUseTheirFitsBitForBit) {
  set_nodes({{100.0f, 1300.0f}, {2000.0f, 500.0f}});
  initial_state();
  const real v_vapour = EXTVVVHP(1300.0f, 100.0f);
  const real v_liquid = EXTVVWHP(500.0f, 2000.0f);
  EXPECT_EQ(store.dvol(1), real(1.0 / double(v_vapour)));
  EXPECT_EQ(store.tvol(1), EXTTTVHP(100.0f, 1300.0f));
  EXPECT_EQ(store.dvol(2), real(1.0 / double(v_liquid)));
  EXPECT_EQ(store.tvol(2), EXTTTWHP(2000.0f, 500.0f));
}

// Enthalpy exactly at hf gives quality 0.0 and the liquid fits, not the two-phase mixture;
// enthalpies beyond hg or below hf are limited to 1.0 and 0.0.
TEST(InitialState, QualityLimitsChooseTheSinglePhaseFits) {
  const real p = 500.0f;
  const real hf = saturated_liquid_enthalpy(p);
  const real hg = saturated_vapour_enthalpy(p);
  set_nodes({{p, hf}, {p, hg + 50.0f}, {p, hf - 100.0f}, {p, std::nextafter(hf, 2000.0f)}});
  initial_state();
  expect_common_invariants();

  EXPECT_EQ(store.xvol(1), 0.0f);
  EXPECT_EQ(store.tvol(1), EXTTTWHP(p, hf));
  EXPECT_EQ(store.dvol(1), real(1.0 / double(EXTVVWHP(hf, p))));

  EXPECT_EQ(store.xvol(2), 1.0f);
  EXPECT_EQ(store.tvol(2), EXTTTVHP(p, real(hg + 50.0f)));

  EXPECT_EQ(store.xvol(3), 0.0f);
  EXPECT_EQ(store.tvol(3), EXTTTWHP(p, real(hf - 100.0f)));

  // One unit above hf is already two-phase: saturation temperature, independent of h.
  EXPECT_GT(store.xvol(4), 0.0f);
  real q = p;
  EXPECT_EQ(store.tvol(4), TVSP(q));
}

// Deck pressures outside 1.0..3180.0 psia are replaced in the store during the quality pass,
// and every later value is that of the replaced pressure.
TEST(InitialState, DeckPressuresOutsideTheRangeAreReplaced) {
  const real hf_low = saturated_liquid_enthalpy(1.0f);
  const real hf_top = saturated_liquid_enthalpy(3180.0f);
  const real hg_top = saturated_vapour_enthalpy(3180.0f);
  const real mid_top = 0.5 * (double(hf_top) + double(hg_top));
  set_nodes({{0.5f, 500.0f}, {-3.0f, hf_low}, {3200.0f, mid_top}, {5000.0f, 500.0f}});
  initial_state();
  expect_common_invariants();

  EXPECT_EQ(store.pvol(1), 1.0f);
  EXPECT_EQ(store.pvol(2), 1.0f);
  EXPECT_EQ(store.pvol(3), 3180.0f);
  EXPECT_EQ(store.pvol(4), 3180.0f);

  // At 1.0 psia, 500 Btu/lbm is a mixture.
  EXPECT_GT(store.xvol(1), 0.0f);
  EXPECT_LT(store.xvol(1), 1.0f);
  EXPECT_TRUE(agrees_to_digits(store.tvol(1), "116.78"));
  EXPECT_EQ(store.xvol(2), 0.0f);
  EXPECT_EQ(store.tvol(2), EXTTTWHP(1.0f, hf_low));

  EXPECT_TRUE(agrees_to_digits(store.xvol(3), "0.50000"));
  EXPECT_TRUE(agrees_to_digits(store.tvol(3), "705.33"));
  EXPECT_EQ(store.xvol(4), 0.0f);
  EXPECT_EQ(store.tvol(4), EXTTTWHP(3180.0f, 500.0f));
}

// Two-phase density from v = vf (1 - x) + x vg at the node's own quality.
TEST(InitialState, TwoPhaseDensityFollowsTheMixtureVolume) {
  const real p = 100.0f;
  const real hf = saturated_liquid_enthalpy(p);
  const real hg = saturated_vapour_enthalpy(p);
  const real h = double(hf) + 0.25 * (double(hg) - double(hf));
  set_nodes({{p, h}});
  initial_state();
  expect_common_invariants();
  EXPECT_TRUE(agrees_to_digits(store.xvol(1), "0.25000"));
  // vf = 0.017495, vg = 4.3220 at 100.0 psia.
  EXPECT_TRUE(agrees_to_digits(store.dvol(1), "0.9144"));
  EXPECT_TRUE(agrees_to_digits(store.tvol(1), "326.10"));
}

TEST(InitialState, NoNodesWritesNothing) {
  reset_store();
  store.pvol(1) = 0.5f;
  initial_state();
  EXPECT_EQ(store.pvol(1), 0.5f);
  EXPECT_EQ(store.dvol(1), 0.0f);
}

}  // namespace
}  // namespace cvsim
