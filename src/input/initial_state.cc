// The initial thermodynamic state of every node from its deck pressure and enthalpy: quality
// first for all nodes, then density, mixture density and temperature by regime.
#include "input/initial_state.h"

#include "model/store.h"
#include "props/saturation.h"
#include "props/single_phase.h"

namespace cvsim {
namespace {

// Pass 1 for node i: reads hvol(i); writes xvol(i), limited to 0.0..1.0. HSVSP comes first so
// that pvol(i) is within 1.0..3180.0 psia before anything else sees it, which also keeps the
// latent heat positive.
void node_quality(int i) {
  Store& s = store;
  const real hg = HSVSP(s.pvol(i));
  const real hf = HWVSP(s.pvol(i));
  const real hfg = double(hg) - double(hf);
  real x = (double(s.hvol(i)) - double(HWVSP(s.pvol(i)))) / double(hfg);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  s.xvol(i) = x;
}

// Two-phase density from the mixture volume v = vf (1 - x) + x vg, the vapour volume first.
void two_phase_state(int i) {
  Store& s = store;
  const real a = double(s.xvol(i)) * double(SVSVSP(s.pvol(i)));
  const real b = 1.0 - double(s.xvol(i));
  const real v = double(SVWVSP(s.pvol(i))) * double(b) + double(a);
  s.dvol(i) = 1.0 / double(v);
  s.dvolm(i) = s.dvol(i);
  s.tvol(i) = TVSP(s.pvol(i));
}

// Pass 2 for node i, by the quality of pass 1: vapour when not below 1.0, two-phase above 0.0,
// liquid otherwise. Writes dvol(i), dvolm(i), tvol(i); alpha(i) stays as the reader left it.
void node_state(int i) {
  Store& s = store;
  if (!(s.xvol(i) < 1.0f)) {
    s.dvol(i) = EXTVVVHP(s.hvol(i), s.pvol(i));
    s.dvol(i) = 1.0 / double(s.dvol(i));
    s.dvolm(i) = s.dvol(i);
    s.tvol(i) = EXTTTVHP(s.pvol(i), s.hvol(i));
  } else if (s.xvol(i) > 0.0f) {
    two_phase_state(i);
  } else {
    s.dvol(i) = EXTVVWHP(s.hvol(i), s.pvol(i));
    s.dvol(i) = 1.0 / double(s.dvol(i));
    s.dvolm(i) = s.dvol(i);
    s.tvol(i) = EXTTTWHP(s.pvol(i), s.hvol(i));
  }
}

}  // namespace

// Reads nvols, pvol, hvol; writes xvol, dvol, dvolm, tvol of nodes 1..nvols and limits pvol in
// place through the saturation functions. Boundary nodes are treated like all others.
void initial_state() {
  Store& s = store;
  for (int i = 1; i <= s.nvols; ++i) node_quality(i);
  for (int i = 1; i <= s.nvols; ++i) node_state(i);
}

}  // namespace cvsim
