// The node's regime: its quality from the saturation enthalpies, and the regime (subcooled
// liquid, two-phase mixture, superheated vapour) that the quality selects.
#pragma once

#include "model/store.h"
#include "props/saturation.h"

namespace cvsim {

enum class Regime { liquid, two_phase, vapour };

// Vapour when x is not below 1.0 (a NaN included), two-phase strictly between 0.0 and 1.0,
// liquid otherwise. Every reader of a node's regime (the initial state, DPROPS, the step's
// state update) asks it here, so the thresholds are one.
inline Regime regime_of(real x) {
  if (!(x < 1.0f)) return Regime::vapour;
  if (x > 0.0f) return Regime::two_phase;
  return Regime::liquid;
}

// x = (h - hf) / (hg - hf), limited to 0.0..1.0, at pressure p, which the saturation calls
// limit in place: HSVSP first, so p lies in 1.0..3180.0 psia before anything else reads it
// and the latent heat hg - hf is positive. hf is used twice, once for the latent heat and once
// for the numerator (the second HWVSP at the same limited pressure returns the same value and
// leaves p as it is, so it is evaluated once); h - hf is not rounded before the division.
// Callers pass the node's own cell pvol(i).
real quality_of(real& p, real h);

// The same from the saturation values at the node's pressure, already limited.
real quality_of(const SaturationState& sat, real h);

// The same for a node whose saturation state is kept from step to step (phase 14): p is limited
// in place as HSVSP limits it; x is taken from the state at p, which `kept` then holds; but when
// h lies so far below hf, or above hg, of the kept state's pressure that no pressure between it
// and p brings the saturation line to h, x is 0.0 or 1.0 without evaluating a new state.
real quality_of(real& p, real h, SaturationState& kept);

}  // namespace cvsim
