// Link momentum of the step: donor density, friction, closed links, reversal, elevation.
#include <gtest/gtest.h>

#include <cmath>

#include "model/store.h"
#include "step/phases.h"

namespace cvsim {
namespace {

// Two liquid nodes joined by link 1 from node 1 to node 2, with values chosen so that the
// link factor is exact: d = (0.25 * 0.5 * 2 * 12) / (1 * 48 * 1 * 0.5 * 0.5) + 0.75 = 1.
class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_store();
    Store& s = store;
    s.nvols = 2;
    s.links = 1;
    s.dt = 0.25f;
    s.gc = 32.2f;
    s.pconv = 144.0f;
    for (int i = 1; i <= 2; ++i) {
      s.vol(i) = 2.0f;
      s.pvol(i) = 100.0f;
      s.hvol(i) = 300.0f;
    }
    s.dvol(1) = 48.0f;
    s.dvol(2) = 52.0f;
    s.from(1) = 1;
    s.tooo(1) = 2;
    s.rlink(1) = 1.0f;
    s.xk(1) = 2.0f;
    s.xa(1) = 0.5f;
    s.xi(1) = 0.75f;
  }
  // Phases 3, 4, 5 and 7 at the state in the store.
  void coefficients() {
    clear_system(w);
    start_balances(w);
    start_flows(w);
    link_terms(w);
  }
  // dt * c * gc * pconv for a link factor c.
  static real dwdp_of(double c) { return 0.25 * c * double(32.2f) * 144.0; }
  StepWork w{};
};

TEST_F(Links, AtRestHasNoFrictionAndTheMeanDensity) {
  coefficients();
  Store& s = store;
  EXPECT_EQ(w.wsign(1), 0.0f);
  EXPECT_EQ(s.dlink(1), 50.0f);
  // d = xi, so c = 1 / 0.75 rounded to a float.
  const real c = 1.0 / double(0.75f);
  EXPECT_EQ(s.dwdp(1), dwdp_of(c));
  EXPECT_EQ(w.wexp(1), 0.0f);
  const real t = 0.25 * double(s.dwdp(1));
  EXPECT_EQ(s.cmat(1, 1), t);
  EXPECT_EQ(s.cmat(2, 2), t);
  EXPECT_EQ(s.cmat(1, 2), -t);
  EXPECT_EQ(s.cmat(2, 1), -t);
  EXPECT_EQ(s.rhs(1), 0.0f);
  EXPECT_EQ(s.rhs(2), 0.0f);
}

TEST_F(Links, ForwardFlowUsesTheFromNodeAndFriction) {
  store.wlink(1) = 12.0f;
  coefficients();
  Store& s = store;
  EXPECT_EQ(w.wsign(1), 1.0f);
  EXPECT_EQ(s.dlink(1), 48.0f);
  EXPECT_EQ(s.dwdp(1), dwdp_of(1.0));  // c = 1
  EXPECT_EQ(w.wexp(1), 9.0f);          // c * xi * w
  EXPECT_EQ(s.rhs(2), 0.25f * 9.0f);   // the explicit flow enters node 2
  EXPECT_EQ(s.rhs(1), -0.25f * 9.0f);
}

// A flow that reverses within the step keeps the start direction's donor density and friction;
// the next step takes the new direction's.
TEST_F(Links, ReversalWithinAStepKeepsTheStartDirection) {
  Store& s = store;
  s.wlink(1) = 12.0f;
  coefficients();
  s.pvol(2) = 101.0f;
  new_flows(w);
  const real reversed = (100.0 - 101.0) * double(dwdp_of(1.0)) + 9.0;
  EXPECT_EQ(s.wlink(1), reversed);
  ASSERT_LT(s.wlink(1), 0.0f);
  coefficients();
  EXPECT_EQ(w.wsign(1), -1.0f);
  EXPECT_EQ(s.dlink(1), 52.0f);
  const double dw = std::fabs(double(reversed));
  const real d = (0.25 * 0.5 * 2.0 * dw) / (1.0 * 52.0 * 1.0 * 0.5 * 0.5) + 0.75;
  EXPECT_EQ(s.dwdp(1), dwdp_of(real(1.0 / double(d))));
}

TEST_F(Links, ElevationDrivesFlowDownhill) {
  Store& s = store;
  s.zdh(1) = 10.0f;  // node 2 higher
  coefficients();
  new_flows(w);
  const double c = real(1.0 / double(0.75f));
  const real expected = -c * 0.25 * 50.0 * double(32.2f) * 10.0;
  EXPECT_EQ(w.wexp(1), expected);
  EXPECT_EQ(s.wlink(1), expected);
  EXPECT_LT(s.wlink(1), 0.0f);  // from node 2 towards node 1
  // Its explicit part enters node 1's row and leaves node 2's.
  EXPECT_EQ(s.rhs(1), real(-0.25 * double(expected)));
  EXPECT_EQ(s.rhs(2), real(0.25 * double(expected)));
}

TEST_F(Links, AreaFactorAtMostOneHundredthClosesTheLink) {
  struct Case {
    real rlink;
    bool open;
  } cases[] = {
      {0.01f, false},
      {std::nextafter(0.01f, 1.0f), true},
      {0.0f, false},
      {-1.0f, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Store& s = store;
    s.rlink(1) = c.rlink;
    s.wlink(1) = 12.0f;
    s.zdh(1) = 10.0f;
    coefficients();
    s.pvol(1) = 500.0f;
    new_flows(w);
    if (c.open) {
      EXPECT_GT(s.dwdp(1), 0.0f) << c.rlink;
      EXPECT_NE(s.wlink(1), 0.0f) << c.rlink;
      continue;
    }
    EXPECT_EQ(s.dwdp(1), 0.0f) << c.rlink;
    EXPECT_EQ(w.wexp(1), 0.0f) << c.rlink;
    EXPECT_EQ(s.wlink(1), 0.0f) << c.rlink;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(s.rhs(i), 0.0f) << c.rlink;
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(s.cmat(i, k), 0.0f) << c.rlink;
    }
  }
}

}  // namespace
}  // namespace cvsim
