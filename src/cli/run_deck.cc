// The owner of a command-line run: the input phase, the batches and every end of the run.
//
// Every end arrives here as a RunEnd, as in DRIVER. The console's own message of the end (a
// rejection, the singularity record) stays on standard output; here the status line is
// cleared, every unit closed, and the end said on standard error.
#include "cli/run_deck.h"

#include "cli/run_files.h"
#include "cli/run_loop.h"
#include "cli/run_messages.h"
#include "cli/run_summary.h"
#include "cli/trend.h"
#include "model/run_end.h"
#include "model/store.h"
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
// buffer.
std::string end_message(int status, const RunRequest& request, const RunWatch& w, bool stepping) {
  if (status == exit_deck_rejected) {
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
  int status = exit_normal;
  bool stepping = false;
  try {
    run_input_phase(files_of(request), request.overwrite, trend, request.every);
    store.time = 0.0f;
    if (w.trend != nullptr) trend.start();
    note_start(w.figures, static_cast<int>(request.batches.size()));
    const int deck_mprt = store.mprt;
    stepping = true;
    run_batches(request.batches, deck_mprt, w);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  if (stepping) {
    if (w.at.batch > 0 && status != exit_normal) note_batch_end(w.figures, w.at.step - 1);
    w.figures.end_mass = network_mass();
  }
  w.progress.clear();
  const std::string message = end_message(status, request, w, stepping);
  // The trend's rows are complete whatever ended the run; a failure to write them out is the
  // run's failure.
  if (!trend.close() && status == exit_normal) status = exit_io_error;
  if (!close_units() && status == exit_normal) status = exit_io_error;
  report_end(status, message, request, w, stepping);
  return status;
}

}  // namespace cvsim
