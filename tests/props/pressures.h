// Pressures for the bit-for-bit checks of the kept saturation states: the whole range of the
// fits and beyond it on both sides.
#pragma once

#include <cmath>
#include <limits>
#include <vector>

#include "model/store.h"

namespace cvsim {

// Below 1.0 (zero, negative, NaN), the limits 1.0 and 3180.0 and their neighbours, both sides
// of 290.0 psia where the vapour fits change, past 3180.0, and a geometric sweep in between.
inline std::vector<real> test_pressures() {
  std::vector<real> p = {0.5f,
                         0.0f,
                         -0.0f,
                         -20.0f,
                         std::numeric_limits<real>::quiet_NaN(),
                         1.0f,
                         std::nextafter(1.0f, 2.0f),
                         290.0f,
                         std::nextafter(290.0f, 0.0f),
                         std::nextafter(290.0f, 1000.0f),
                         3179.0f,
                         3179.5f,
                         std::nextafter(3180.0f, 0.0f),
                         3180.0f,
                         std::nextafter(3180.0f, 4000.0f),
                         3500.0f,
                         std::numeric_limits<real>::infinity()};
  for (double q = 1.0; q < 3200.0; q *= 1.0137) p.push_back(real(q));
  return p;
}

}  // namespace cvsim
