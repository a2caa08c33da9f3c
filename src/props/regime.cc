// The node's quality from the saturation enthalpies of its pressure.
#include "props/regime.h"

#include "props/saturation.h"

namespace cvsim {

real quality_of(real& p, real h) {
  const real hg = HSVSP(p);
  const real hf = HWVSP(p);
  const real hfg = double(hg) - double(hf);
  const real hf_again = HWVSP(p);
  real x = (double(h) - double(hf_again)) / double(hfg);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  return x;
}

}  // namespace cvsim
