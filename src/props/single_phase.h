// Single-phase properties of pressure and enthalpy. Arguments are read only; note the orders:
// (enthalpy, pressure) for the specific volumes, (pressure, enthalpy) for the temperatures.
#pragma once

#include "model/store.h"

namespace cvsim {

real EXTVVWHP(const real& h, const real& p);  // compressed-liquid specific volume, ft3/lbm
real EXTVVVHP(const real& h, const real& p);  // superheated-vapour specific volume, ft3/lbm
real EXTTTWHP(const real& p, const real& h);  // compressed-liquid temperature, degF
real EXTTTVHP(const real& p, const real& h);  // superheated-vapour temperature, degF

// The node enthalpies the fits describe, Btu/lbm. The liquid fits give 32.8 degF at 0.0 (at
// 1 psia): below it lies ice. The vapour temperature fit follows the steam tables to about
// 1500 degF, near 1800 Btu/lbm at every pressure, and turns beyond 1880 Btu/lbm at 3180 psia.
// Outside this range the fits extrapolate; the run summary warns of a node there.
inline constexpr real fit_enthalpy_low = 0.0f;
inline constexpr real fit_enthalpy_high = 1800.0f;

// An enthalpy the fits do not describe; a NaN is one too.
inline bool enthalpy_outside_fits(real h) {
  return !(h >= fit_enthalpy_low && h <= fit_enthalpy_high);
}

}  // namespace cvsim
