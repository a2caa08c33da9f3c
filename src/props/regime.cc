// The node's quality from the saturation enthalpies of its pressure.
#include "props/regime.h"

#include <algorithm>
#include <cmath>

#include "props/saturation.h"

namespace cvsim {

real quality_of(const SaturationState& sat, real h) {
  const real hfg = double(sat.hg) - double(sat.hf);
  real x = (double(h) - double(sat.hf)) / double(hfg);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  return x;
}

// Whether hf, or hg, stays short of h over every pressure between p0 and p (1.0..3180.0 psia):
// `gap` is how far h lies beyond the value at p0, Btu/lbm. The slopes of the fits fall with
// pressure: |dhf/dp| is at most 26.3 near 1 psia, 4.6 near 10 and 0.16 near 1000 psia, below
// 40 / sqrt(p) everywhere with a margin of 1.5 or more, and |dhg/dp| at most 1.6, below 3.0;
// the bound at the lower pressure holds over the whole interval. The 0.5 covers the steps where
// a fit changes branch (0.07 in hf at tk = 573.15 K, 0.015 in hg at 290.0 psia) and the rounding
// of each value. The hf test is gap - 0.5 > 40 dp / sqrt(p) squared, with no root to take.
// tests/props/regime_test.cc samples the fits against these bounds.
bool beyond_hf(double gap, real p0, real p) {
  const double dp = double(p) - double(p0);
  const double m = gap - 0.5;
  return m > 0.0 && m * m * double(std::min(p0, p)) > 1600.0 * dp * dp;
}

bool beyond_hg(double gap, real p0, real p) {
  return gap > 0.5 + 3.0 * std::fabs(double(p) - double(p0));
}

real quality_of(real& p, real h, SaturationState& kept) {
  const real q = limit_pressure(p);
  // The kept state is at a pressure of 1.0..3180.0 once it has been evaluated (0.0 before).
  // h below hf by more than the reach gives h - hf < 0 at p, so x < 0 and is limited to 0.0;
  // above hg by more than the reach, h - hf > hg - hf (its rounding included), so x > 1 and is
  // limited to 1.0. A NaN h compares false and takes the state.
  if (kept.p != 0.0f && kept.p != q) {
    if (beyond_hf(double(kept.hf) - double(h), kept.p, q)) return 0.0f;
    if (beyond_hg(double(h) - double(kept.hg), kept.p, q)) return 1.0f;
  }
  return quality_of(saturation_state_at(q, kept), h);
}

real quality_of(real& p, real h) {
  SaturationState sat{};
  return quality_of(saturation_state(p, sat), h);
}

}  // namespace cvsim
