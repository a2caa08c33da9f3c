// Single-phase properties of pressure and enthalpy. Arguments are read only; note the orders:
// (enthalpy, pressure) for the specific volumes, (pressure, enthalpy) for the temperatures.
#pragma once

#include "model/store.h"

namespace cvsim {

real EXTVVWHP(const real& h, const real& p);  // compressed-liquid specific volume, ft3/lbm
real EXTVVVHP(const real& h, const real& p);  // superheated-vapour specific volume, ft3/lbm
real EXTTTWHP(const real& p, const real& h);  // compressed-liquid temperature, degF
real EXTTTVHP(const real& p, const real& h);  // superheated-vapour temperature, degF

}  // namespace cvsim
