// Placeholder until the step report lands.
#include "textio/courout.h"

namespace cvsim {

void COUROUT() {}

}  // namespace cvsim
