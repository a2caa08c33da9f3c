// GAUSS: solves cmat x = rhs over the leading nvols block in place, without exchanges.
#pragma once

namespace cvsim {

void GAUSS();

}  // namespace cvsim
