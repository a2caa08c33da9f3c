// Single-phase properties of pressure and enthalpy: compressed-liquid and superheated-vapour
// specific volume and temperature. No argument is limited or changed; the caller picks the phase.
#include "props/single_phase.h"

#include "props/saturation.h"

namespace cvsim {
namespace {

// One row of the vapour temperature table: a quartic in p, constant first.
real quartic_in_p(double p, real e0, real e1, real e2, real e3, real e4) {
  const real c =
      (((double(e4) * p + double(e3)) * p + double(e2)) * p + double(e1)) * p + double(e0);
  return c;
}

}  // namespace

// EXTVVWHP: the saturated-liquid density fit with the enthalpy in place of uf.
real EXTVVWHP(const real& h, const real& p) {
  const real rho = liquid_density(h, p);
  return 1.0 / double(rho);
}

// EXTVVVHP: v = A0(h)/p + A1(h) + A2(h) p + A3(h) p^2; p must not be zero.
real EXTVVVHP(const real& h, const real& p) {
  const double hd = h;
  const double pd = p;
  const real a0 =
      ((hd * double(-0.00020972792f) + double(1.8025948f)) * hd + double(-1403.0862f)) / pd;
  const real a1 = (hd * double(1.8552036e-07f) + double(-0.0005394445f)) * hd + double(0.3817195f);
  const real a2 =
      (hd * double(-2.713755e-11f) + double(8.4376374e-08f)) * hd + double(-6.449501e-05f);
  const real a3 =
      (hd * double(3.629591e-15f) + double(-1.0538346e-11f)) * hd + double(7.823818e-09f);
  return (pd * double(a3) + double(a2)) * pd + (double(a1) + double(a0));
}

// EXTTTWHP: a cubic in h whose coefficients are linear in p; b0 is not stored on its own.
real EXTTTWHP(const real& p, const real& h) {
  const double pd = p;
  const double hd = h;
  const real b1 = pd * double(-5.5952816e-05f) + double(0.9763617f);
  const real b2 = pd * double(1.618596e-07f) + double(0.0001857226f);
  const real b3 = pd * double(-1.1802044e-10f) + double(-4.6826744e-07f);
  return ((double(b3) * hd + double(b2)) * hd + double(b1)) * hd +
         (pd * double(0.0033608803f) + double(32.762756f));
}

// EXTTTVHP: a quartic in h whose coefficients are quartics in p, evaluated c0 first.
real EXTTTVHP(const real& p, const real& h) {
  const double pd = p;
  const double hd = h;
  const real c0 =
      quartic_in_p(pd, -11791.009f, 125.61609f, -0.10837134f, 3.2780717e-05f, -3.425565e-09f);
  const real c1 =
      quartic_in_p(pd, 28.292744f, -0.33334488f, 0.00029281777f, -8.9709594e-08f, 9.527693e-12f);
  const real c2 = quartic_in_p(pd, -0.026781816f, 0.00033269014f, -2.9724364e-07f, 9.246248e-11f,
                               -1.001409e-14f);
  const real c3 = quartic_in_p(pd, 1.2187427e-05f, -1.4778904e-07f, 1.342639e-10f, -4.2491553e-14f,
                               4.7039143e-18f);
  const real c4 = quartic_in_p(pd, -2.0920332e-09f, 2.4632584e-11f, -2.2755857e-14f, 7.338317e-18f,
                               -8.315045e-22f);
  return (((double(c4) * hd + double(c3)) * hd + double(c2)) * hd + double(c1)) * hd + double(c0);
}

}  // namespace cvsim
