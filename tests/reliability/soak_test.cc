// Soak test of the step: random networks, built straight in the store, advanced 10,000 steps.
//
// Each network has up to 25 nodes and 60 links: liquid, two-phase and vapour nodes, boundary
// nodes, nodes whose enthalpy is held, heated and cooled nodes, open and closed links. After
// every step every node's quality must lie in 0 to 1 and its pressure at or above 0.1 psia
// (a NaN fails both). A singular pressure system ends the run inside GAUSS (status 3): that
// is a valid end, counted, but every seed must run one of its networks through all its steps
// (about one network in twenty turns singular). The seeds are fixed,
// so every run draws the same networks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "input/initial_state.h"
#include "model/run_end.h"
#include "model/store.h"
#include "props/regime.h"
#include "props/saturation.h"
#include "step/cv.h"
#include "support/sandbox.h"

namespace cvsim {
namespace {

constexpr int steps_per_network = 10000;
constexpr int networks_per_seed = 3;

// Draws from a fixed generator; the conversions are written out so that every library draws
// the same numbers.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : gen_(seed) {}
  double unit() { return double(gen_()) / 4294967296.0; }  // [0, 1)
  real between(double lo, double hi) { return real(lo + (hi - lo) * unit()); }
  int integer(int lo, int hi) { return lo + int(gen_() % std::uint32_t(hi - lo + 1)); }
  bool chance(double p) { return unit() < p; }

 private:
  std::mt19937 gen_;
};

// A node's enthalpy in the regime drawn for it at pressure p: below hf, between hf and hg,
// or above hg.
real enthalpy_in_regime(Draw& d, real p) {
  const real hf = HWVSP(p);
  const real hg = HSVSP(p);
  switch (d.integer(0, 2)) {
    case 0:
      return real(double(hf) - double(d.between(5.0, 150.0)));
    case 1:
      return real(double(hf) + double(d.between(0.05, 0.95)) * (double(hg) - double(hf)));
    default:
      return real(double(hg) + double(d.between(5.0, 150.0)));
  }
}

// The full capacities on the first network of the first seed, random sizes after that.
void build_network(Draw& d, bool full) {
  reset_store();
  Store& s = store;
  s.gc = 32.2f;
  s.pconv = 144.0f;
  // Steps of 0.02 to 0.1 s: with much shorter steps the link terms no longer dominate the
  // pressure rows, and random networks turn singular within a few hundred steps.
  s.dt = d.between(0.02, 0.1);
  s.mprt = 0;  // the step report never prints
  s.mprtflg = 0;
  s.nvols = full ? maxnodes : d.integer(2, maxnodes);
  s.links = full ? maxlinks : d.integer(1, maxlinks);
  // Pressures within a few percent of the network's own level: links between nodes far
  // apart in pressure drive the network to its pressure limits within a few steps.
  const double base = d.between(50.0, 2000.0);
  for (int i = 1; i <= s.nvols; ++i) {
    s.ipf(i) = d.chance(0.2) ? 1 : (d.chance(0.05) ? 2 : 0);
    s.vol(i) = d.between(10.0, 200.0);
    s.avol(i) = d.between(0.5, 5.0);
    s.zvol(i) = d.between(0.0, 30.0);
    s.qvol(i) = d.chance(0.3) ? d.between(-20.0, 50.0) : 0.0f;
    s.pvol(i) = real(base * double(d.between(0.97, 1.03)));
    s.hvol(i) = enthalpy_in_regime(d, s.pvol(i));
  }
  for (int l = 1; l <= s.links; ++l) {
    s.from(l) = d.integer(1, s.nvols);
    do {
      s.tooo(l) = d.integer(1, s.nvols);
    } while (s.tooo(l) == s.from(l));
    s.rlink(l) = d.chance(0.15) ? d.between(0.0, 0.01) : d.between(0.5, 2.0);
    s.xk(l) = d.between(0.5, 10.0);
    s.xa(l) = d.between(0.01, 0.5);
    s.xi(l) = d.between(100.0, 1000.0);
    s.wlink(l) = d.chance(0.5) ? d.between(-5.0, 5.0) : 0.0f;
    s.zdh(l) = real(double(s.zvol(s.tooo(l))) - double(s.zvol(s.from(l))));
  }
  initial_state();
}

// The first node outside the limits after a step, or 0.
int node_out_of_limits() {
  const Store& s = store;
  for (int i = 1; i <= s.nvols; ++i) {
    if (!(s.xvol(i) >= 0.0f && s.xvol(i) <= 1.0f)) return i;
    if (!(s.pvol(i) >= 0.1f)) return i;
  }
  return 0;
}

// Counts the nodes of the network in each regime, in the order of Regime.
void count_regimes(int (&regimes)[3]) {
  for (int i = 1; i <= store.nvols; ++i) {
    ++regimes[static_cast<int>(regime_of(store.xvol(i)))];
  }
}

class Soak : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Soak, EveryStepKeepsQualityAndPressureWithinTheirLimits) {
  // The console on files, for the singularity record GAUSS writes.
  testing::Sandbox sandbox;
  Draw d(GetParam());
  int singular = 0;
  int regimes[3] = {0, 0, 0};
  for (int n = 1; n <= networks_per_seed; ++n) {
    build_network(d, GetParam() == 1 && n == 1);
    count_regimes(regimes);
    SCOPED_TRACE(::testing::Message() << "network " << n << ", " << store.nvols << " nodes, "
                                      << store.links << " links");
    int step = 0;
    const int status = testing::run_end_status([&] {
      for (step = 1; step <= steps_per_network; ++step) {
        advance_time();
        CV();
        const int bad = node_out_of_limits();
        ASSERT_EQ(bad, 0) << "step " << step << ": node " << bad << " p " << store.pvol(bad)
                          << " x " << store.xvol(bad);
      }
    });
    if (::testing::Test::HasFatalFailure()) return;
    if (status == exit_singular) {
      ++singular;
    } else {
      EXPECT_EQ(status, -1) << "the step ended the run at step " << step;
    }
  }
  // Most networks are far from singular; a generator that makes only singular systems
  // would test nothing.
  EXPECT_LT(singular, networks_per_seed) << singular << " singular networks";
  for (int r : regimes) EXPECT_GT(r, 0) << "a regime without nodes";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace cvsim
