// A run saved after N steps and continued from its restart file for N more gives, byte for
// byte, the "cv.out" step reports, the console reports and the final state of the run of 2N
// steps: over 200 networks of the regression generator (tools/regress), in every regime and
// with its batches, with and without a schedule.
#include <gtest/gtest.h>

#include <charconv>

#include "cli/restart.h"
#include "cli/save_restart.h"
#include "cli/schedule.h"
#include "driver/driver.h"
#include "props/regime.h"
#include "regress/case_text.h"
#include "regress/network.h"
#include "step/cv.h"
#include "support/sandbox.h"
#include "textio/units.h"

namespace cvsim {
namespace {

using namespace regress;
using testing::Sandbox;

// What a run leaves: its status, its outputs, and the whole state of the process that a later
// step reads. The Courant values are not part of it: COUROUT computes them for a report alone,
// so they are those of the last report, which the report lines show (cv_out, console).
struct Outcome {
  int status = -1;  // -1: the run came to its last step
  std::string cv_out, console;
  std::string state;  // the store and cvi_vars, every bit, as a restart file holds them
};

// One case: the deck, the batches that run it, and now and then a schedule.
struct Case {
  std::string deck;
  std::vector<Batch> batches;
  std::string schedule;  // CSV text, or empty
  int steps = 0;         // of all the batches
};

// The boundary flag a node ends with: the last boundary record that names it.
int flag_of(const Network& net, int j) {
  int flag = 0;
  for (const BoundaryRecord& b : net.boundary) flag = b.j == j ? b.flag : flag;
  return flag;
}

// A schedule over `seconds`: a valve of an open link closing, a boundary pressure ramp and a
// heater switched on, as far as the network has such a link and such nodes.
std::string schedule_for(Draws& r, const Network& net, double seconds) {
  std::string rows[3] = {"0", std::to_string(seconds * 0.3), std::to_string(seconds * 0.7)};
  std::string head = "time";
  auto add = [&](const std::string& name, double v0, double v1, double v2) {
    head += "," + name;
    const double v[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) rows[k] += "," + std::to_string(v[k]);
  };
  for (const LinkRecord& l : net.link) {
    if (l.a.m != 0 && l.i.m != 0) {
      add("rlink_" + std::to_string(l.j), 1.0, r.uniform(0.0, 1.0), 0.005);
      break;
    }
  }
  for (const NodeRecord& n : net.node) {
    if (net.held(n.j) && value_of(n.p) >= 1.0 && value_of(n.p) <= 3180.0) {
      add("p_" + std::to_string(n.j), value_of(n.p),
          std::min(3180.0, value_of(n.p) * r.uniform(0.9, 1.1)), value_of(n.p));
      break;
    }
  }
  for (const NodeRecord& n : net.node) {
    if (flag_of(net, n.j) == 0) {
      add("q_" + std::to_string(n.j), 0.0, 0.0, r.uniform(0.0, 5000.0));
      break;
    }
  }
  return head + "\n" + rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n";
}

// Case k, drawn as the regression cases are, with its batches cut to at most 80 steps each so
// that the 200 cases run in seconds.
Case make_case(std::uint32_t k) {
  Draws r(12 * 2654435761u + k);
  Case c;
  c.batches = make_batches(r);
  for (Batch& b : c.batches) {
    b.nsteps = std::min(b.nsteps, 80);
    c.steps += b.nsteps;
  }
  const Network net = make_network(r, run_time(c.batches));
  const Style style = make_style(r);
  c.deck = render(r, style, deck_records(r, net), style.crlf);
  if (r.chance(0.3)) c.schedule = schedule_for(r, net, run_time(c.batches));
  return c;
}

// A batch's time step as the batch answer holds it, rounded to a real as the reader rounds it.
real time_step(const Decimal& dt) {
  const std::string text = std::to_string(dt.m) + "e-" + std::to_string(dt.d);
  real v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The schedule checked against the network now in the store.
Schedule checked_schedule(const Case& c) {
  Schedule schedule;
  if (!c.schedule.empty()) {
    auto problem = read_schedule(c.schedule, "s.csv", schedule);
    if (!problem) problem = check_schedule(schedule, "s.csv");
    EXPECT_FALSE(problem) << problem->message;
  }
  return schedule;
}

// Steps `from` + 1 to `to` of the run, counted over all batches, as `cvsim run` takes each:
// the batch's time step and print interval, the time advance, the scheduled values at the
// step's new time, the step.
void run_steps(const Case& c, const Schedule& schedule, int from, int to) {
  int first = 0;  // steps before the batch in hand
  for (const Batch& b : c.batches) {
    for (int k = std::max(from, first) + 1; k <= std::min(to, first + b.nsteps); ++k) {
      store.dt = time_step(b.dt);
      store.mprt = b.mprt;
      advance_time();
      apply_schedule(schedule, store.time);
      CV();
    }
    first += b.nsteps;
  }
}

// Closes the units and adds what the run wrote and left to `o`.
void collect(const Sandbox& sb, Outcome& o) {
  close_units();
  o.cv_out += sb.read_file("cv.out");
  o.console += sb.console();
  o.state = restart_text({});
}

// The deck's input phase and steps 1 to `steps`; with `save`, the restart file after them.
Outcome first_run(const Case& c, int steps, std::string* save) {
  Sandbox sb("t.deck\n");
  sb.write_file("t.deck", c.deck);
  sb.write_file("cv.out", "");
  Outcome o;
  o.status = testing::run_end_status([&] {
    input_phase();
    store.time = 0.0f;
    const Schedule schedule = checked_schedule(c);
    run_steps(c, schedule, 0, steps);
    if (save) {
      const auto problem = save_restart("r.cvr", {steps, 0, column_names(schedule)}, false);
      ASSERT_FALSE(problem) << problem->message;
    }
  });
  collect(sb, o);
  if (save && o.status == -1) *save = sb.read_file("r.cvr");
  return o;
}

// A fresh process state that reads the restart file and takes the rest of the steps; its
// "cv.out" holds only the step reports of those steps.
void continuation(const Case& c, const std::string& restart, Outcome& o) {
  Sandbox sb;
  sb.write_file("r.cvr", restart);
  sb.write_file("cv.out", "");
  o.status = testing::run_end_status([&] {
    RestartInfo position;
    const auto problem = load_restart("r.cvr", position);
    ASSERT_FALSE(problem) << problem->message;
    connect_old(report_unit, "cv.out");
    const Schedule schedule = checked_schedule(c);
    EXPECT_EQ(position.scheduled, column_names(schedule));
    run_steps(c, schedule, int(position.steps), c.steps);
  });
  collect(sb, o);
}

void expect_same(const Outcome& whole, const Outcome& split) {
  EXPECT_EQ(whole.status, split.status);
  EXPECT_EQ(whole.cv_out, split.cv_out);
  EXPECT_EQ(whole.console, split.console);
  EXPECT_EQ(whole.state, split.state);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Continuation, IsByteIdenticalToTheUninterruptedRun) {
  int reports_on_both_sides = 0, scheduled = 0, regimes[3] = {0, 0, 0};
  for (std::uint32_t k = 1; k <= 200; ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const Case c = make_case(k);
    const Outcome whole = first_run(c, c.steps, nullptr);
    std::string restart;
    Outcome split = first_run(c, c.steps / 2, &restart);
    const int reports_before = count(split.cv_out, "time(seconds)");
    if (split.status == -1) continuation(c, restart, split);
    expect_same(whole, split);

    reports_on_both_sides +=
        reports_before > 0 && count(split.cv_out, "time(seconds)") > reports_before;
    scheduled += !c.schedule.empty();
    for (int i = 1; i <= store.nvols; ++i) ++regimes[int(regime_of(store.xvol(i)))];
  }
  // The cases reach what the test is for: reports before and after the cut, schedules, and
  // nodes of every regime at the end.
  EXPECT_GE(reports_on_both_sides, 80);
  EXPECT_GE(scheduled, 30);
  for (int n : regimes) EXPECT_GE(n, 50);
}

}  // namespace
}  // namespace cvsim
