// The initial thermodynamic state of every node (quality, density, mixture density,
// temperature) from its deck pressure and enthalpy; a stage of CVI.
#pragma once

namespace cvsim {

void initial_state();

}  // namespace cvsim
