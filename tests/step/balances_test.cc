// Node balances and state update: heat, pressure work, boundary and ipf 2 nodes, the regimes,
// the pressure limits, and the node masses on the carried-in density.
#include <gtest/gtest.h>

#include <cstring>

#include "input/initial_state.h"
#include "model/store.h"
#include "props/saturation.h"
#include "props/single_phase.h"
#include "step/phases.h"

namespace cvsim {
namespace {

// Nodes at (p, h) with the state of the input phase; no links; dt 0.1 s.
void nodes(std::initializer_list<std::pair<real, real>> ph) {
  reset_store();
  Store& s = store;
  s.dt = 0.1f;
  s.gc = 32.2f;
  s.pconv = 144.0f;
  for (const auto& [p, h] : ph) {
    const int i = ++s.nvols;
    s.vol(i) = 2.0f;
    s.pvol(i) = p;
    s.pold(i) = p;
    s.hvol(i) = h;
  }
  initial_state();
}

TEST(NodeBalances, HeatAloneRaisesEnthalpyByHeatOverMass) {
  nodes({{1000.0f, 500.0f}});
  Store& s = store;
  s.qvol(1) = 100.0f;
  const double rho = s.dvol(1);
  update_nodes();
  EXPECT_NEAR(s.hvol(1), 500.0 + 0.1 * 100.0 / (2.0 * rho), 1.0e-4);
  EXPECT_GT(s.hvol(1), 500.0f);
}

TEST(NodeBalances, PressureWorkAloneRaisesEnthalpy) {
  nodes({{1000.0f, 500.0f}});
  Store& s = store;
  const double rho = s.dvol(1);
  s.pvol(1) = 1010.0f;  // new pressure; pold stays 1000
  update_nodes();
  EXPECT_NEAR(s.hvol(1), 500.0 + 144.0 * 10.0 / (778.0 * rho), 1.0e-4);
  EXPECT_EQ(s.pvol(1), 1010.0f);
}

// Link 1 carries 5 lbm/s from node 1 (hot) into node 2; node 2 is internal, a boundary node
// or an ipf 2 node. Only the internal node takes the mixed enthalpy; the others keep theirs
// and take dvolm from their property density.
TEST(NodeBalances, InflowMixesIntoInternalNodesOnly) {
  for (int ipf : {0, 1, 2}) {
    nodes({{1000.0f, 500.0f}, {1000.0f, 300.0f}});
    Store& s = store;
    s.ipf(2) = ipf;
    s.links = 1;
    s.from(1) = 1;
    s.tooo(1) = 2;
    s.wlink(1) = 5.0f;
    const double m2 = 2.0 * double(s.dvol(2));
    const double dvolm2 = s.dvolm(2);
    update_nodes();
    SCOPED_TRACE(ipf);
    EXPECT_EQ(s.hvol(1), 500.0f);  // outflow leaves at the node's own enthalpy
    if (ipf == 0) {
      EXPECT_NEAR(s.hvol(2), (m2 * 300.0 + 0.5 * 500.0) / (m2 + 0.5), 1.0e-3);
      EXPECT_NEAR(s.dvolm(2), (dvolm2 * 2.0 + 0.5) / 2.0, 1.0e-5);
    } else {
      EXPECT_EQ(s.hvol(2), 300.0f);
      EXPECT_EQ(s.dvolm(2), s.dvol(2));
    }
    EXPECT_NEAR(s.dvolm(1), (double(s.dvol(1)) * 2.0 - 0.5) / 2.0, 1.0e-5);
  }
}

// The node mass of the end of the step rests on the carried-in dvolm, not on the new property
// density: a node whose dvolm differs from its dvol keeps that difference.
TEST(NodeBalances, NodeMassesRestOnTheCarriedInDensity) {
  nodes({{1000.0f, 500.0f}, {1000.0f, 500.0f}});
  Store& s = store;
  s.links = 1;
  s.from(1) = 1;
  s.tooo(1) = 2;
  s.wlink(1) = -3.0f;
  s.dvolm(1) = 40.0f;
  s.dvolm(2) = 41.0f;
  update_nodes();
  EXPECT_EQ(s.dvolm(1), real((40.0 * 2.0 + 0.3) / 2.0));
  EXPECT_EQ(s.dvolm(2), real((41.0 * 2.0 - 0.3) / 2.0));
}

TEST(NodeBalances, NegativeMixtureDensityFallsBackToPropertyDensity) {
  nodes({{1000.0f, 500.0f}, {1000.0f, 500.0f}});
  Store& s = store;
  s.links = 1;
  s.from(1) = 1;
  s.tooo(1) = 2;
  s.wlink(1) = 2000.0f;  // 200 lbm out of a node of about 92 lbm
  s.ipf(1) = 1;          // held, so its enthalpy stays defined
  s.ipf(2) = 1;
  update_nodes();
  s.ipf(1) = 0;
  node_masses();
  mixture_density();
  EXPECT_EQ(s.dvolm(1), s.dvol(1));
}

// Quality limited to exactly 0.0 and 1.0 selects the liquid and vapour correlations; a mixture
// gets alpha = dvol * x * vg, the vapour volume fraction x vg / v.
TEST(NodeBalances, RegimeFollowsTheLimitedQuality) {
  nodes({{100.0f, 200.0f}, {100.0f, 1400.0f}, {100.0f, 700.0f}});
  Store& s = store;
  for (int i = 1; i <= 3; ++i) s.ipf(i) = 1;  // enthalpy held at the values above
  update_nodes();
  EXPECT_EQ(s.xvol(1), 0.0f);
  EXPECT_EQ(s.alpha(1), 0.0f);
  EXPECT_EQ(s.xvol(2), 1.0f);
  EXPECT_EQ(s.alpha(2), 1.0f);
  ASSERT_GT(s.xvol(3), 0.0f);
  ASSERT_LT(s.xvol(3), 1.0f);
  real p = 100.0f;
  const double vg = SVSVSP(p);
  const double vf = SVWVSP(p);
  const double x = s.xvol(3);
  const double v = (1.0 - x) * vf + vg * x;
  EXPECT_NEAR(s.dvol(3), 1.0 / v, 1.0e-6);
  EXPECT_NEAR(s.alpha(3), x * vg / v, 1.0e-6);
  EXPECT_EQ(s.tvol(3), TVSP(p));
  EXPECT_GT(s.tvol(2), s.tvol(3));  // superheated above saturation
  EXPECT_LT(s.tvol(1), s.tvol(3));  // subcooled below
}

// A solved pressure below 0.1 psia is floored to 0.1 for the new flows, then raised to 1.0 by
// the first saturation call; one above 3180.0 psia is lowered to 3180.0 the same way.
TEST(NodeBalances, FloorThenSaturationLimits) {
  nodes({{50.0f, 200.0f}, {50.0f, 200.0f}, {50.0f, 200.0f}});
  Store& s = store;
  s.links = 1;
  s.from(1) = 1;
  s.tooo(1) = 2;
  s.dwdp(1) = 1.0f;
  StepWork w{};
  s.rhs(1) = 0.05f;
  s.rhs(2) = 50.0f;
  s.rhs(3) = 3500.0f;
  new_pressures();
  new_flows(w);
  EXPECT_EQ(s.pvol(1), 0.1f);
  EXPECT_EQ(s.wlink(1), real(double(0.1f) - 50.0));
  update_nodes();
  EXPECT_EQ(s.pvol(1), 1.0f);
  EXPECT_EQ(s.pvol(2), 50.0f);
  EXPECT_EQ(s.pvol(3), 3180.0f);
}

// Phases 14 and 15 (node by node, as CV runs them) take each node's saturation state once: the
// quality, and for a two-phase node the density, void fraction and temperature, are those of
// HSVSP, HWVSP, HWVSP, then SVSVSP, SVWVSP and TVSP, bit for bit, also in the next steps of
// these held nodes at an unchanged state (given again) and at a changed pressure or enthalpy.
// Pressures from the bottom of the range to beyond the top.
TEST(NodeBalances, StateFromRegimeIsTheSaturationCallsBitForBit) {
  const real pressures[] = {0.5f, 1.0f, 14.7f, 289.9f, 290.0f, 1000.0f, 3000.0f, 3179.5f, 3400.0f};
  reset_store();
  Store& s = store;
  for (real p : pressures) {
    const int i = ++s.nvols;
    s.pvol(i) = p;
    s.ipf(i) = 1;  // enthalpy held
    real q = p;
    s.hvol(i) = 0.5 * (double(HWVSP(q)) + double(HSVSP(q)));
  }
  auto same = [](real a, real b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (int step = 0; step < 3; ++step) {
    const Store before = s;
    node_states();
    for (int i = 1; i <= s.nvols; ++i) {
      real q = before.pvol(i);
      const real hg = HSVSP(q);
      const real hf = HWVSP(q);
      const real hfg = double(hg) - double(hf);
      const real x = (double(s.hvol(i)) - double(HWVSP(q))) / double(hfg);
      ASSERT_TRUE(x > 0.0f && x < 1.0f);
      const real vg = SVSVSP(q);
      const real vf = SVWVSP(q);
      const real v = (1.0 - double(x)) * double(vf) + double(vg) * double(x);
      const real dvol = 1.0 / double(v);
      EXPECT_TRUE(same(s.pvol(i), q)) << before.pvol(i);
      EXPECT_TRUE(same(s.xvol(i), x)) << before.pvol(i);
      EXPECT_TRUE(same(s.dvol(i), dvol)) << before.pvol(i);
      EXPECT_TRUE(same(s.alpha(i), real(double(dvol) * double(x) * double(vg))));
      EXPECT_TRUE(same(s.tvol(i), TVSP(q))) << before.pvol(i);
    }
    if (step == 1) {
      for (int i = 1; i <= s.nvols; i += 3) s.pvol(i) = double(s.pvol(i)) * 0.9995;
      for (int i = 2; i <= s.nvols; i += 3) s.hvol(i) = double(s.hvol(i)) + 0.5;
    }
  }
}

// A held single-phase node is given its last density and temperature again (phases 14 and 15,
// node by node) only while its pressure and enthalpy stay; a new enthalpy, at the same
// quality, gives new ones.
TEST(NodeBalances, HeldSinglePhaseNodeFollowsItsEnthalpy) {
  nodes({{1000.0f, 400.0f}, {100.0f, 1300.0f}});
  Store& s = store;
  s.ipf(1) = 1;
  s.ipf(2) = 2;
  for (int step = 0; step < 4; ++step) {
    if (step == 2) {
      s.hvol(1) = 410.0f;
      s.hvol(2) = 1310.0f;
    }
    node_states();
    EXPECT_EQ(s.xvol(1), 0.0f);
    EXPECT_EQ(s.dvol(1), real(1.0 / double(EXTVVWHP(s.hvol(1), s.pvol(1))))) << step;
    EXPECT_EQ(s.tvol(1), EXTTTWHP(s.pvol(1), s.hvol(1))) << step;
    EXPECT_EQ(s.xvol(2), 1.0f);
    EXPECT_EQ(s.dvol(2), real(1.0 / double(EXTVVVHP(s.hvol(2), s.pvol(2))))) << step;
    EXPECT_EQ(s.tvol(2), EXTTTVHP(s.pvol(2), s.hvol(2))) << step;
  }
}

}  // namespace
}  // namespace cvsim
