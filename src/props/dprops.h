// DPROPS: density derivatives drhodh and drhodp of every node for the pressure equation.
#pragma once

namespace cvsim {

void DPROPS();

}  // namespace cvsim
