// COUROUT: the Courant values of every link and, every mprt-th step, the step report.
#pragma once

#include "model/store.h"

namespace cvsim {

void COUROUT();

// Returns every Courant value to 0.0 and the reported-step flag to false, as at process
// start; for reset_run_state.
void reset_courant();

// The Courant value of link l (1..maxlinks) from the last call, s; for tests.
real courant_of(int l);

// True when the last call wrote a step report: what the trend of a run follows, so that its
// rows and the reports are the same steps. False before the first call.
bool reported_last_step();

}  // namespace cvsim
