// The program's version and the precision of its build, for `cvsim --version`.
#pragma once

#include <string_view>

#include "model/store.h"

namespace cvsim {

// The console program as released is 1.0; 1.1 adds the command line beside it.
inline constexpr std::string_view cvsim_version = "1.1.0";

// "single" or "double": the precision of `real`, every model quantity's type, in this build.
inline constexpr std::string_view precision_name =
    sizeof(real) == sizeof(float) ? "single" : "double";

}  // namespace cvsim
