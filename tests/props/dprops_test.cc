// DPROPS: density derivatives of the four node states, the regime thresholds, and the
// in-place pressure limits of two-phase nodes.
#include "props/dprops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/store.h"
#include "props/digits.h"
#include "props/pressures.h"
#include "props/saturation.h"

namespace cvsim {
namespace {

// The half-and-half mixture density the step would hand over in dvol(i).
real half_mixture_density(real p) {
  real a = p, b = p;
  const real vf = SVWVSP(a);
  const real vg = SVSVSP(b);
  return 1.0 / (0.5 * double(vf) + 0.5 * double(vg));
}

void set_node(int i, real p, real h, real x, real d) {
  store.pvol(i) = p;
  store.hvol(i) = h;
  store.xvol(i) = x;
  store.dvol(i) = d;
}

struct node_case {
  const char* state;
  real p, h, x;
  const char* density;  // two-phase only
  const char* drhodh;
  const char* drhodp;
};

TEST(Dprops, ReferenceNodes) {
  const node_case cases[] = {
      {"liquid", 1000.0f, 400.0f, 0.0f, nullptr, "-0.0435", "0.00029"},
      {"vapour", 100.0f, 1300.0f, 1.0f, nullptr, "-0.000365", "0.00171"},
      {"two-phase", 100.0f, 700.0f, 0.5f, "0.4609", "-0.00103", "0.00469"},
      {"two-phase", 1000.0f, 870.0f, 0.5f, "4.264", "-0.0119", "0.00517"},
  };
  reset_store();
  store.nvols = 4;
  for (int i = 1; i <= 4; ++i) {
    const node_case& c = cases[i - 1];
    set_node(i, c.p, c.h, c.x, c.density ? half_mixture_density(c.p) : 0.0f);
    if (c.density) {
      EXPECT_TRUE(agrees_to_digits(store.dvol(i), c.density)) << i;
    }
  }
  DPROPS();
  for (int i = 1; i <= 4; ++i) {
    const node_case& c = cases[i - 1];
    SCOPED_TRACE(c.state);
    EXPECT_TRUE(agrees_to_digits(store.drhodh(i), c.drhodh)) << i;
    EXPECT_TRUE(agrees_to_digits(store.drhodp(i), c.drhodp)) << i;
    EXPECT_EQ(store.pvol(i), c.p) << i;
  }
}

// The two-phase formulas apply only strictly between 0.0 and 1.0: a quality of exactly 1.0
// or exactly 0.0 ignores dvol(i) and differences the single-phase fits.
TEST(Dprops, QualityLimitsTakeTheSinglePhaseFits) {
  reset_store();
  store.nvols = 2;
  set_node(1, 100.0f, 1300.0f, 1.0f, 99.0f);
  set_node(2, 1000.0f, 400.0f, 0.0f, 99.0f);
  DPROPS();
  const real vapour_h = store.drhodh(1);
  const real liquid_h = store.drhodh(2);
  set_node(1, 100.0f, 1300.0f, 1.0f, 1.0f);
  set_node(2, 1000.0f, 400.0f, 0.0f, 1.0f);
  DPROPS();
  EXPECT_EQ(store.drhodh(1), vapour_h);
  EXPECT_EQ(store.drhodh(2), liquid_h);
  EXPECT_TRUE(agrees_to_digits(vapour_h, "-0.000365"));
  EXPECT_TRUE(agrees_to_digits(liquid_h, "-0.0435"));
}

// A two-phase node at 0.5 psia is raised to 1.0 in the store and gets the derivatives there.
TEST(Dprops, TwoPhaseBelowOnePsiaIsRaisedInPlace) {
  reset_store();
  store.nvols = 2;
  const real d = half_mixture_density(1.0f);
  set_node(1, 0.5f, 500.0f, 0.5f, d);
  set_node(2, 1.0f, 500.0f, 0.5f, d);
  DPROPS();
  EXPECT_EQ(store.pvol(1), 1.0f);
  EXPECT_EQ(store.drhodh(1), store.drhodh(2));
  EXPECT_EQ(store.drhodp(1), store.drhodp(2));
  EXPECT_LT(store.drhodh(1), 0.0f);
  EXPECT_GT(store.drhodp(1), 0.0f);
}

// At 3180.0 psia (and above, lowered first) p1 is limited to 3180.0 by its first call, so every
// pressure difference vanishes; just below, the difference spans less than 1.0 psi.
TEST(Dprops, TwoPhaseAtTheUpperLimitHasNoPressureDerivative) {
  reset_store();
  store.nvols = 3;
  const real d = half_mixture_density(3180.0f);
  set_node(1, 3180.0f, 900.0f, 0.5f, d);
  set_node(2, 3200.0f, 900.0f, 0.5f, d);
  set_node(3, 3179.5f, 900.0f, 0.5f, d);
  DPROPS();
  EXPECT_EQ(store.pvol(1), 3180.0f);
  EXPECT_EQ(store.pvol(2), 3180.0f);
  EXPECT_EQ(store.pvol(3), 3179.5f);
  EXPECT_EQ(store.drhodp(1), 0.0f);
  EXPECT_EQ(store.drhodp(2), 0.0f);
  EXPECT_EQ(store.drhodh(2), store.drhodh(1));
  EXPECT_LT(store.drhodh(1), 0.0f);
  EXPECT_NE(store.drhodp(3), 0.0f);
}

// Single-phase nodes never touch pvol(i), even outside the limits; entries above nvols keep
// their values, and nvols = 0 writes nothing.
TEST(Dprops, SinglePhaseLeavesPressureAndUnusedEntries) {
  reset_store();
  store.nvols = 2;
  set_node(1, 0.5f, 1300.0f, 1.0f, 0.0f);
  set_node(2, 3500.0f, 400.0f, 0.0f, 0.0f);
  store.drhodh(3) = 7.0f;
  store.drhodp(3) = 8.0f;
  DPROPS();
  EXPECT_EQ(store.pvol(1), 0.5f);
  EXPECT_EQ(store.pvol(2), 3500.0f);
  EXPECT_EQ(store.drhodh(3), 7.0f);
  EXPECT_EQ(store.drhodp(3), 8.0f);

  store.nvols = 0;
  store.drhodh(1) = 5.0f;
  DPROPS();
  EXPECT_EQ(store.drhodh(1), 5.0f);
}

// A two-phase node's derivatives as the twelve saturation calls give them, in their order:
// SVSVSP, SVWVSP, HSVSP, HWVSP at p; then SVSVSP at p1 and p, SVWVSP, HSVSP and HWVSP likewise.
void two_phase_by_calls(real& p, real x, real rho, real& drhodh, real& drhodp) {
  const real vg = SVSVSP(p);
  const real vf = SVWVSP(p);
  const real vfg = double(vg) - double(vf);
  const real hg = HSVSP(p);
  const real hf = HWVSP(p);
  const real r = double(vfg) / (double(hg) - double(hf));
  drhodh = -(double(rho) * double(rho) * double(r));
  real p1 = 1.0 + double(p);
  auto difference = [&](real (*f)(real&)) {
    const real at_p1 = f(p1);
    const real at_p = f(p);
    return double(at_p1) - double(at_p);
  };
  const real liquid_share = 1.0 - double(x);
  real dvdp = difference(SVSVSP) * double(x) / 1.0;
  dvdp = difference(SVWVSP) * double(liquid_share) / 1.0 + double(dvdp);
  real dhdp = difference(HSVSP) * double(x) / 1.0;
  dhdp = difference(HWVSP) * double(liquid_share) / 1.0 + double(dhdp);
  const real t = double(dvdp) - double(dhdp) * double(r);
  drhodp = -(double(rho) * double(rho) * double(t));
}

// DPROPS takes the two saturation states of a two-phase node, kept from step to step, and gives
// a held node (ipf 1, here every other one) whose values have not changed its derivatives of
// the last step again: over every pressure (the limits and within 1.0 psi of 3180.0 included),
// three rounds in which some nodes keep their state, some move in pressure and some in density,
// the derivatives and the limited pressure are those of the twelve calls bit for bit.
TEST(Dprops, TwoPhaseIsTheTwelveCallsBitForBit) {
  const std::vector<real> pressures = test_pressures();
  std::mt19937 gen(14);
  auto unit = [&] { return double(gen()) / 4294967296.0; };
  for (std::size_t first = 0; first < pressures.size(); first += maxnodes) {
    reset_store();
    Store& s = store;
    s.nvols = int(std::min<std::size_t>(maxnodes, pressures.size() - first));
    for (int i = 1; i <= s.nvols; ++i) {
      set_node(i, pressures[first + std::size_t(i) - 1], 0.0f, real(0.001 + 0.998 * unit()),
               real(0.01 + 60.0 * unit()));
      s.ipf(i) = i % 2;
    }
    for (int round = 0; round < 3; ++round) {
      const Store before = s;
      DPROPS();
      for (int i = 1; i <= s.nvols; ++i) {
        real p = before.pvol(i);
        real drhodh, drhodp;
        two_phase_by_calls(p, before.xvol(i), before.dvol(i), drhodh, drhodp);
        EXPECT_TRUE(same_bits(s.pvol(i), p)) << before.pvol(i);
        EXPECT_TRUE(same_bits(s.drhodh(i), drhodh)) << before.pvol(i);
        EXPECT_TRUE(same_bits(s.drhodp(i), drhodp)) << before.pvol(i);
      }
      for (int i = 1; i <= s.nvols; i += 3) {
        s.pvol(i) = double(s.pvol(i)) * (0.999 + 0.002 * unit());
      }
      for (int i = 2; i <= s.nvols; i += 3) s.dvol(i) = double(s.dvol(i)) * 1.001;
    }
  }
}

}  // namespace
}  // namespace cvsim
