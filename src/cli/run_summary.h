// The summary of a command-line run on standard error, after its last batch: steps and end
// time, the pressure extremes, the mass of the nodes, and a warning for each thing that
// silently limited the run.
#pragma once

#include <string>

#include "cli/run_figures.h"
#include "cli/run_position.h"

namespace cvsim {

// The text, each line ending in a line end.
std::string summary_text(const RunFigures& f, const RunPosition& at);

}  // namespace cvsim
