// The node's quality from the saturation enthalpies of its pressure.
#include "props/regime.h"

#include "props/saturation.h"

namespace cvsim {

real quality_of(const SaturationState& sat, real h) {
  const real hfg = double(sat.hg) - double(sat.hf);
  real x = (double(h) - double(sat.hf)) / double(hfg);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  return x;
}

real quality_of(real& p, real h) {
  SaturationState sat{};
  return quality_of(saturation_state(p, sat), h);
}

}  // namespace cvsim
