// GAUSS: solves cmat x = rhs over the leading nvols block in place, without exchanges; and the
// pivot test and singular stop it shares with the solve on the network's pattern.
#pragma once

#include <cmath>

#include "model/store.h"

namespace cvsim {

void GAUSS();

// True when pivot p is too small to divide by: |p| - 1.0e-05 is not greater than 0.0, which
// holds for p = 0 and for a NaN pivot too. The threshold is absolute.
inline constexpr real pivot_threshold = 1.0e-05f;

inline bool pivot_fails(real p) {
  return !(std::fabs(double(p)) - double(pivot_threshold) > 0.0);
}

// The singular stop: " singularity for row" with row k on the console, the row and its
// failed pivot noted for the command line's message, then the end of the run with status 3.
[[noreturn]] void singular_stop(int k, real pivot);

}  // namespace cvsim
