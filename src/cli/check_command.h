// cvsim check: reads a deck with the run's reader and checks and lists every problem in it.
#pragma once

#include <CLI/CLI.hpp>

namespace cvsim {

// Adds `check` to the commands of `app`; when the arguments choose it, its callback checks the
// deck and stores the exit status in `status`.
void add_check_command(CLI::App& app, int& status);

}  // namespace cvsim
