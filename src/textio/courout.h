// COUROUT: every mprt-th step, the step report with the Courant value of every link.
#pragma once

#include "model/store.h"

namespace cvsim {

void COUROUT();

// Returns every Courant value to 0.0, as at process start; for reset_run_state.
void reset_courant();

// The Courant value of link l (1..maxlinks) from the last report, s; for tests.
real courant_of(int l);

}  // namespace cvsim
