// A run saved after N steps and continued from its restart file for N more gives, byte for
// byte, the "cv.out" step reports, the console reports and the final state of the run of 2N
// steps: over 200 generated networks in every regime, with and without a schedule.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>

#include "cli/random_deck.h"
#include "cli/restart.h"
#include "cli/schedule.h"
#include "driver/driver.h"
#include "input/cvi_vars.h"
#include "props/regime.h"
#include "step/cv.h"
#include "support/sandbox.h"
#include "textio/courout.h"
#include "textio/units.h"

namespace cvsim {
namespace {

using testing::Sandbox;

// What a run leaves: its status, its outputs, and the whole state of the process.
struct Outcome {
  int status = -1;  // -1: the run came to its last step
  std::string cv_out, console;
  Store state{};
  CviVars vars{};
  real courant[maxlinks] = {};
};

real parsed(const std::string& text) {
  real v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The steps of a run as `cvsim run` takes them: the time advance, the scheduled values at the
// step's new time, the step.
void run_steps(int n, const Schedule& schedule) {
  for (int k = 0; k < n; ++k) {
    advance_time();
    apply_schedule(schedule, store.time);
    CV();
  }
}

// The batch's controls, and the schedule checked against the network now in the store.
Schedule begin_steps(const RandomCase& c) {
  store.dt = parsed(c.dt);
  store.mprt = c.mprt;
  Schedule schedule;
  if (!c.schedule.empty()) {
    const auto problem = read_schedule(c.schedule, "s.csv", schedule);
    EXPECT_FALSE(problem) << problem->message;
  }
  return schedule;
}

// Closes the units and adds what the run wrote and left to `o`.
void collect(const Sandbox& sb, Outcome& o) {
  close_units();
  o.cv_out += sb.read_file("cv.out");
  o.console += sb.console();
  o.state = store;
  o.vars = cvi_vars;
  for (int l = 1; l <= maxlinks; ++l) o.courant[l - 1] = courant_of(l);
}

// The deck's input phase and then `steps` steps; with `save`, the restart file after them.
Outcome first_run(const RandomCase& c, int steps, std::string* save) {
  Sandbox sb("t.deck\n");
  sb.write_file("t.deck", c.deck);
  sb.write_file("cv.out", "");
  Outcome o;
  o.status = testing::run_end_status([&] {
    input_phase();
    store.time = 0.0f;
    const Schedule schedule = begin_steps(c);
    run_steps(steps, schedule);
    if (save) {
      const auto problem = save_restart("r.cvr", {steps, column_names(schedule)}, false);
      ASSERT_FALSE(problem) << problem->message;
    }
  });
  collect(sb, o);
  if (save && o.status == -1) *save = sb.read_file("r.cvr");
  return o;
}

// A fresh process state that reads the restart file and takes `steps` more steps; its
// "cv.out" holds only the step reports of those steps.
void continuation(const RandomCase& c, const std::string& restart, int steps, Outcome& o) {
  Sandbox sb;
  sb.write_file("r.cvr", restart);
  sb.write_file("cv.out", "");
  o.status = testing::run_end_status([&] {
    RunPosition position;
    const auto problem = load_restart("r.cvr", position);
    ASSERT_FALSE(problem) << problem->message;
    connect_old(report_unit, "cv.out");
    const Schedule schedule = begin_steps(c);
    EXPECT_EQ(position.scheduled, column_names(schedule));
    run_steps(steps, schedule);
  });
  collect(sb, o);
}

void expect_same(const Outcome& whole, const Outcome& split) {
  EXPECT_EQ(whole.status, split.status);
  EXPECT_EQ(whole.cv_out, split.cv_out);
  EXPECT_EQ(whole.console, split.console);
  EXPECT_EQ(std::memcmp(&whole.state, &split.state, sizeof(Store)), 0);
  EXPECT_EQ(std::memcmp(&whole.vars, &split.vars, sizeof(CviVars)), 0);
  EXPECT_EQ(std::memcmp(whole.courant, split.courant, sizeof whole.courant), 0);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Continuation, IsByteIdenticalToTheUninterruptedRun) {
  int reports_on_both_sides = 0, scheduled = 0, regimes[3] = {0, 0, 0};
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("random_case(" + std::to_string(seed) + ")");
    const RandomCase c = random_case(seed);
    const int half = c.steps / 2;
    const Outcome whole = first_run(c, c.steps, nullptr);
    std::string restart;
    Outcome split = first_run(c, half, &restart);
    const std::string before = split.cv_out;
    if (split.status == -1) continuation(c, restart, c.steps - half, split);
    expect_same(whole, split);

    reports_on_both_sides += count(before, "time(seconds)") > 0 &&
                             count(split.cv_out, "time(seconds)") > count(before, "time(seconds)");
    scheduled += !c.schedule.empty();
    for (int i = 1; i <= whole.state.nvols; ++i) {
      ++regimes[int(regime_of(whole.state.xvol(i)))];
    }
  }
  // The cases reach what the test is for: reports before and after the cut, schedules, and
  // nodes of every regime at the end.
  EXPECT_GE(reports_on_both_sides, 100);
  EXPECT_GE(scheduled, 30);
  for (int n : regimes) EXPECT_GE(n, 50);
}

}  // namespace
}  // namespace cvsim
