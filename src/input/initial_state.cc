// Placeholder until the property functions land.
#include "input/initial_state.h"

namespace cvsim {

void initial_state() {}

}  // namespace cvsim
