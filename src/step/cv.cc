// CV: one time step. (Filled in by the step phases.)
#include "step/cv.h"

namespace cvsim {

void CV() {}

}  // namespace cvsim
