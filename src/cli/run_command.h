// cvsim run: a whole run of a deck in batches of steps, without the console dialogue.
#pragma once

#include <CLI/CLI.hpp>

namespace cvsim {

// Adds `run` to the commands of `app`; when the arguments choose it, its callback forms the
// batches, runs the deck and stores the run's exit status in `status`. A batch the options
// cannot form is a usage error (CLI::ValidationError).
void add_run_command(CLI::App& app, int& status);

}  // namespace cvsim
