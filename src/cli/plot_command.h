// cvsim plot: pictures of a trend of `cvsim run --trend`, drawn by gnuplot.
#pragma once

#include <CLI/CLI.hpp>

namespace cvsim {

// Adds `plot` to the commands of `app`; when the arguments choose it, its callback draws the
// pictures and stores the exit status in `status`. A --nodes or --links value that is no list
// is a usage error (CLI::ValidationError).
void add_plot_command(CLI::App& app, int& status);

}  // namespace cvsim
