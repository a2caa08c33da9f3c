// Before the first step and after the last: the schedule, the restart file continued from,
// the restart file saved.
#include "cli/continuation.h"

#include <unistd.h>

#include <algorithm>

#include "cli/network_check.h"
#include "cli/run_files.h"
#include "cli/save_restart.h"
#include "input/cvi.h"
#include "input/cvi_vars.h"
#include "input/deck_selection.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// Says what is wrong on standard error and ends the run.
[[noreturn]] void refuse(const FileProblem& problem) {
  write_error_text(problem.message + "\n");
  end_run(problem.status);
}

void refuse_if(const std::optional<FileProblem>& problem) {
  if (problem) refuse(*problem);
}

// The input phase of a run from the deck has put its model report and settings dump in the
// units' buffers, and created "cv.set" for `iset` 1; a refusal now drops both, so that the
// refused run leaves the files as it found them.
void drop_input_phase_output(const RunFiles& files) {
  discard_output(report_unit);
  discard_output(set_unit);
  if (cvi_vars.iset == 1) ::unlink(files.settings.c_str());
}

// A continuation that names a deck: the deck's network, read as the input phase reads it with
// no settings dump, against the restored one. Its reports and warnings are dropped.
void check_deck(const RunRequest& request, const RunSources& sources) {
  const Store restored = store;
  const CviVars restored_vars = cvi_vars;
  cvi_vars = CviVars{};
  open_deck(request.deck);
  cvi_vars.iset = 0;
  read_model();
  const Store deck = store;
  discard_output(report_unit);
  discard_output(console_out);
  store = restored;
  cvi_vars = restored_vars;
  refuse_if(
      check_same_network(deck, restored, sources.saved.scheduled, request.deck, request.restart));
}

}  // namespace

void start_run(const RunRequest& request, RunSources& sources, Trend& trend) {
  if (!request.schedule.empty()) refuse_if(load_schedule(request.schedule, sources.schedule));
  if (!request.save.empty()) refuse_if(check_save_target(request.save, request.overwrite));
  const RunFiles files = files_of(request);
  if (request.restart.empty()) {
    run_input_phase(files, request.overwrite, trend, request.every, [&] {
      if (auto problem = check_schedule(sources.schedule, request.schedule)) {
        drop_input_phase_output(files);
        refuse(*problem);
      }
    });
    store.time = 0.0f;
    sources.saved.deck_mprt = store.mprt;
    if (trend.is_open()) trend.start();
    return;
  }
  refuse_if(load_restart(request.restart, sources.saved));
  refuse_if(check_schedule(sources.schedule, request.schedule));
  connect_report(files, trend, request.every);
  if (!request.deck.empty()) check_deck(request, sources);
  if (trend.is_open()) trend.go_on();
}

std::optional<FileProblem> save_run(const RunRequest& request, const RunSources& sources,
                                    std::int64_t steps_taken) {
  // What any run up to here scheduled stays scheduled: its values are no longer the deck's.
  RestartInfo info{sources.saved.steps + steps_taken, sources.saved.deck_mprt,
                   sources.saved.scheduled};
  for (const std::string& name : column_names(sources.schedule)) {
    if (std::find(info.scheduled.begin(), info.scheduled.end(), name) == info.scheduled.end()) {
      info.scheduled.push_back(name);
    }
  }
  return save_restart(request.save, info, request.overwrite);
}

}  // namespace cvsim
