// The single throw point of every end of the run; only the driver catches RunEnd.
#include "model/run_end.h"

namespace cvsim {

void end_run(int status, int unit) {
  throw RunEnd{status, unit};
}

}  // namespace cvsim
