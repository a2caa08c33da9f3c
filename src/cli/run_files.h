// The files of a command-line run: the deck as given, "cv.out" and "cv.set" in the output
// folder, the checks made before anything is written, and the input phase on them.
#pragma once

#include <functional>
#include <string>

#include "cli/run_request.h"
#include "cli/trend.h"

namespace cvsim {

struct RunFiles {
  std::string deck;      // as given
  std::string dir;       // as given; empty for the current folder
  std::string report;    // "cv.out" in dir
  std::string settings;  // "cv.set" in dir
  std::string trend;     // the trend file as given; empty for none
};

RunFiles files_of(const RunRequest& request);

// The input phase of a command-line run, up to where a console run writes its first batch
// prompt. First, with nothing written yet: the paths fit, the deck opens and gives `iset`, the
// deck is neither output file, a "cv.set" the deck would need is not left from an earlier run
// (or `overwrite` replaces it), the folder is one. Then the folder is made if missing,
// "cv.out" is connected (created when missing), "cv.set" created for `iset` 1, the rest of the
// input phase runs as at the console, and the files are flushed. Ends the run as the
// console's input phase does (statuses 1 and 2); a refusal says why on standard error and
// ends the run with status 1, or 64 for a deck that is an output file. A trend file, when
// there is one, must be none of the others; it is opened into `trend` (every `every`-th step)
// once the folder is made, before "cv.out" is connected. `before_flush` runs after the deck is
// read and before anything of the input phase reaches a file, for the checks that need the
// network (a schedule's columns); it may end the run.
void run_input_phase(const RunFiles& files, bool overwrite, Trend& trend, int every,
                     const std::function<void()>& before_flush = {});

// For a continuation, which reads no deck: the checks of the paths, the folder and the trend
// as above, the folder made if missing, the trend opened, and "cv.out" connected (created when
// missing).
void connect_report(const RunFiles& files, Trend& trend, int every);

}  // namespace cvsim
