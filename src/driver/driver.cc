// DRIVER: the run's owner and the batch dialogue.
//
// Connects "cv.out" (unit 10), runs the input phase, sets `time` to 0.0, then asks for batches
// of steps until a step count of zero or less. Reads and writes `time`, `dt`, `mprt`. Every end
// of the run arrives here as a RunEnd, and so does an exhausted allocation (reported as 41,
// status 1); the driver closes every unit and returns the status.
#include "driver/driver.h"

#include <new>

#include "input/cvi.h"
#include "model/run_end.h"
#include "model/store.h"
#include "solver/pattern_gauss.h"
#include "step/cv.h"
#include "textio/list_input.h"
#include "textio/records.h"
#include "textio/stop.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// The batch dialogue. `nsteps` is the batch's step count: it starts at 0 and, since a null
// answer keeps a target's value, keeps its value from batch to batch.
void run_batches() {
  Store& s = store;
  int nsteps = 0;
  bool done = false;
  while (!done) {
    write_list(console_out, {" "});
    write_list(console_out, {" input # time steps , dt , mprt  "});
    read_list(console_in, {nsteps, s.dt, s.mprt});
    if (nsteps <= 0) {
      done = true;
      continue;
    }
    repeat_steps(nsteps, [](int) {
      advance_time();
      CV();
      end_of_step();
    });
  }
}

}  // namespace

void input_phase() {
  connect_old(report_unit, "cv.out");
  CVI();
  // The link set is final: the pressure system's pattern is found once for the whole run.
  find_system_pattern();
  // The end of the input phase is a flush point: the model report is on disk before the
  // first prompt.
  flush_units();
}

int DRIVER() {
  int status = exit_normal;
  try {
    input_phase();
    store.time = 0.0f;
    run_batches();
  } catch (const RunEnd& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    // Reported like a fatal input/output error, so that the files are closed with every
    // record written so far.
    report_no_memory();
    status = exit_io_error;
  }
  if (!close_units() && status == exit_normal) status = exit_io_error;
  report_stop();
  return status;
}

}  // namespace cvsim
