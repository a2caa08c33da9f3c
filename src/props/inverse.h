// Inverse saturation functions: piecewise interpolation in short tables.
#pragma once

#include "model/store.h"

namespace cvsim {

real TVSHW(const real& h);   // saturation temperature of saturated-liquid enthalpy, degF
real PVSHW(const real& h);   // saturation pressure of saturated-liquid enthalpy, psia
real PVST(const real& t);    // saturation pressure of temperature, psia
real SWVVSH(const real& h);  // saturated-liquid specific volume of its enthalpy, ft3/lbm
real SVWVSH(const real& h);  // the same function as SWVVSH

}  // namespace cvsim
