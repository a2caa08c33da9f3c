// CVI: the input phase. (Filled in by the input stages.)
#include "input/cvi.h"

namespace cvsim {

void CVI() {}

}  // namespace cvsim
