// The files of a run besides its deck: the schedule it follows, the restart file it continues
// from and the restart file it saves; what they need before the first step and after the last.
#pragma once

#include <cstdint>
#include <optional>

#include "cli/file_problem.h"
#include "cli/restart.h"
#include "cli/run_request.h"
#include "cli/schedule.h"
#include "cli/trend.h"

namespace cvsim {

struct RunSources {
  Schedule schedule;  // empty without --schedule
  RestartInfo saved;  // of the restart file continued from; for a run from the deck, its
                      // deck_mprt alone
};

// Everything before the first step. First, with nothing written: the schedule is read, the
// restart file to save is checked (check_save_target) and the restart file to continue from
// is read. Then the model: the deck's input phase with the schedule checked against the deck
// before anything reaches a file; or the restored model, with "cv.out" connected and, when a
// deck is named too, the deck read and checked to describe the same network (its reports are
// dropped: a continuation's "cv.out" holds step reports only). `time` is 0.0 after the deck,
// the saved time after a restart. The trend, for --trend, is opened with the run's other
// files and started: with the initial row after the deck, with its header alone after a
// restart. A refusal says why on standard error and ends the run
// (status 1 for a file that cannot be read or written, 65 for one refused); no file is
// written then.
void start_run(const RunRequest& request, RunSources& sources, Trend& trend);

// After the last batch, for --save: the restart file, its step count `steps_taken` more than
// the saved run's. Returns the problem when it could not be written.
std::optional<FileProblem> save_run(const RunRequest& request, const RunSources& sources,
                                    std::int64_t steps_taken);

}  // namespace cvsim
