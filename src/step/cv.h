// CV: one time step of the whole network, ending with the step report.
#pragma once

namespace cvsim {

void CV();

}  // namespace cvsim
