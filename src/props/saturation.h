// Saturation properties of pressure: TVSP, HWVSP, HSVSP, SVWVSP, SVSVSP.
//
// Each takes its pressure by reference, limits it (at least 1.0 psia; HSVSP and SVSVSP also at
// most 3180.0 psia) and writes the limited value back into the caller's cell on every call.
#pragma once

#include "model/store.h"

namespace cvsim {

// The pressures, psia, within which the saturation functions keep the cells they are given.
inline constexpr real lowest_pressure = 1.0f;
inline constexpr real highest_pressure = 3180.0f;

real TVSP(real& p);    // saturation temperature, degF
real HWVSP(real& p);   // saturated-liquid enthalpy hf, Btu/lbm
real HSVSP(real& p);   // saturated-vapour enthalpy hg, Btu/lbm
real SVWVSP(real& p);  // saturated-liquid specific volume vf, ft3/lbm
real SVSVSP(real& p);  // saturated-vapour specific volume vg, ft3/lbm

// The liquid density fit, lbm/ft3, of an energy argument (internal energy on the saturation
// line, enthalpy for compressed liquid) and a pressure.
real liquid_density(real e, real p);

}  // namespace cvsim
