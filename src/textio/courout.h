// COUROUT: the Courant values of every link and, every mprt-th step, the step report.
#pragma once

#include "model/store.h"

namespace cvsim {

void COUROUT();

// The Courant value of link l (1..maxlinks) from the last call, s; for tests.
real courant_of(int l);

}  // namespace cvsim
