// COUROUT: the Courant values of every link and, every mprt-th step, the step report.
#pragma once

namespace cvsim {

void COUROUT();

}  // namespace cvsim
