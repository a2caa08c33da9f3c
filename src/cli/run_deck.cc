// The owner of a command-line run: the input phase, the batches and every end of the run.
//
// Every end arrives here as a RunEnd, as in DRIVER. The console's own message of the end (a
// rejection, the singularity record) stays on standard output; here the status line is
// cleared, every unit closed, and the end said on standard error.
#include "cli/run_deck.h"

#include "cli/continuation.h"
#include "cli/run_files.h"
#include "cli/run_loop.h"
#include "cli/run_messages.h"
#include "cli/run_summary.h"
#include "cli/trend.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/stop.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// The end said on standard error, after the units are closed so that standard output is
// complete first.
void report_end(int status, const std::string& message, const RunRequest& request, RunWatch& w,
                bool stepping) {
  if (!message.empty()) write_error_text(message);
  if (!request.summary || !stepping) return;
  if (status != exit_normal && status != exit_singular) return;
  write_error_text(summary_text(w.figures, w.at));
}

// What the end of the run says besides the fatal reports textio has written already. Made
// before the units close, while the console's records of the input phase are still in its
// buffer. A deck the input phase rejected, or could not read (a failure of unit 9), is said
// by the deck checker's first error.
std::string end_message(const RunEnd& end, const RunRequest& request, const RunWatch& w,
                        bool stepping) {
  const int status = end.status;
  const bool deck_failed =
      status == exit_deck_rejected || (status == exit_io_error && end.unit == deck_unit);
  if (deck_failed && !request.deck.empty()) {
    return rejected_deck_message(request.deck, pending_records(console_out));
  }
  if (status == exit_singular) return singular_message(w.at);
  if (status == exit_io_error && stepping && w.at.run_step > 0) return stopped_message(w.at);
  return {};
}

}  // namespace

int run_deck(const RunRequest& request) {
  RunWatch w{.at = {},
             .figures = {},
             .progress = Progress(error_terminal_width() > 0),
             .live_console = console_is_terminal(),
             .reports_shown = 0};
  Trend trend;
  if (!request.trend.empty()) w.trend = &trend;
  RunEnd end{exit_normal};
  bool stepping = false;
  RunSources sources;
  std::optional<FileProblem> not_saved;
  try {
    start_run(request, sources, trend);
    w.steps_before = sources.saved.steps;
    note_start(w.figures, static_cast<int>(request.batches.size()));
    // A batch without --print takes the deck's print interval, which a restart file keeps.
    stepping = true;
    run_batches(request.batches, sources.saved.deck_mprt, sources.schedule, w);
    if (!request.save.empty()) not_saved = save_run(request, sources, w.at.run_step);
  } catch (const RunEnd& e) {
    end = e;
  }
  int status = end.status;
  if (stepping) {
    if (w.at.batch > 0 && status != exit_normal) note_batch_end(w.figures, w.at.step - 1);
    w.figures.end_mass = network_mass();
  }
  w.progress.clear();
  const std::string message = end_message(end, request, w, stepping);
  // The trend's rows are complete whatever ended the run; a failure to write them out is the
  // run's failure.
  if (!trend.close() && status == exit_normal) status = exit_io_error;
  if (!close_units() && status == exit_normal) status = exit_io_error;
  report_stop();
  report_end(status, message, request, w, stepping);
  if (!request.save.empty() && stepping && status != exit_normal && !not_saved) {
    not_saved =
        file_problem(request.save, "not written: the run ended before its last step", status);
  }
  if (not_saved) {
    write_error_text(not_saved->message + "\n");
    if (status == exit_normal) status = not_saved->status;
  }
  return status;
}

}  // namespace cvsim
