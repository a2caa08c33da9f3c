// DPROPS: the density derivatives drhodh and drhodp of every node, which the pressure equation
// of the step linearises its mass balance with.
#include "props/dprops.h"

#include "model/store.h"
#include "props/regime.h"
#include "props/saturation.h"
#include "props/single_phase.h"

namespace cvsim {
namespace {

using volume_fit = real (*)(const real& h, const real& p);

// Single-phase node: one-sided differences of density over 1.0 Btu/lbm and 1.0 psi, not
// divided by their steps. Reads pvol(i), hvol(i); writes drhodh(i), drhodp(i).
void single_phase_derivatives(int i, volume_fit v) {
  Store& s = store;
  const real h1 = double(s.hvol(i)) + double(1.0f);
  const real rho_h = 1.0 / double(v(h1, s.pvol(i)));
  const real rho0 = 1.0 / double(v(s.hvol(i), s.pvol(i)));
  s.drhodh(i) = double(rho_h) - double(rho0);
  const real p1 = double(s.pvol(i)) + double(1.0f);
  const real rho_p = 1.0 / double(v(s.hvol(i), p1));
  s.drhodp(i) = double(rho_p) - double(rho0);
}

// A 1.0 psi difference f(p1) - f(p) of a saturation function, the call at p1 first. Each call
// limits its own argument in place: the node's first call has already limited p (pvol(i)) to
// 1.0..3180.0 psia, and the first call on p1 (SVSVSP) lowers p1 to at most 3180.0, which every
// later call on p1 then sees; so within 1.0 psi of 3180.0 the difference spans less than
// 1.0 psi, and at 3180.0 none. The difference is part of its formula and is not rounded on its
// own.
double difference(real (*f)(real&), real& p1, real& p) {
  const real at_p1 = f(p1);
  const real at_p = f(p);
  return double(at_p1) - double(at_p);
}

// Two-phase node: derivatives of v = vf + x (vg - vf) with x = (h - hf) / (hg - hf), with the
// stored dvol(i) as density. Passes pvol(i) itself, so it is limited to 1.0..3180.0 psia by the
// first call. Reads xvol(i), dvol(i); writes pvol(i), drhodh(i), drhodp(i).
void two_phase_derivatives(int i) {
  Store& s = store;
  real& p = s.pvol(i);
  const real x = s.xvol(i);
  const real vg = SVSVSP(p);
  const real vf = SVWVSP(p);
  const real vfg = double(vg) - double(vf);
  const real hg = HSVSP(p);
  const real hf = HWVSP(p);
  const real r = double(vfg) / (double(hg) - double(hf));
  const double rho = s.dvol(i);
  s.drhodh(i) = -(rho * rho * double(r));

  const real dp = 1.0f;
  real p1 = double(dp) + double(s.pvol(i));
  const real liquid_share = 1.0 - double(x);
  real dvdp = difference(SVSVSP, p1, p) * double(x) / double(dp);
  dvdp = difference(SVWVSP, p1, p) * double(liquid_share) / double(dp) + double(dvdp);
  real dhdp = difference(HSVSP, p1, p) * double(x) / double(dp);
  dhdp = difference(HWVSP, p1, p) * double(liquid_share) / double(dp) + double(dhdp);
  const real t = double(dvdp) - double(dhdp) * double(r);
  s.drhodp(i) = -(rho * rho * double(t));
}

}  // namespace

// DPROPS: for i = 1 to nvols, by the regime of xvol(i). Writes drhodh(i), drhodp(i); for
// two-phase nodes it also limits pvol(i) in place.
void DPROPS() {
  Store& s = store;
  const int n = s.nvols;
  for (int i = 1; i <= n; ++i) {
    switch (regime_of(s.xvol(i))) {
      case Regime::vapour:
        single_phase_derivatives(i, EXTVVVHP);
        break;
      case Regime::two_phase:
        two_phase_derivatives(i);
        break;
      case Regime::liquid:
        single_phase_derivatives(i, EXTVVWHP);
        break;
    }
  }
}

}  // namespace cvsim
