// An allocation that fails inside a run is reported (41) and ends the run like a fatal
// input/output error, with every record written so far in the files; it never aborts: in the
// console program, and anywhere in a run of the command line.
//
// This test program replaces the global operator new, so that a test can make every
// allocation from some point on fail, or one allocation alone; it is a program of its own so
// that no other test runs with the replacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_run.h"
#include "driver/driver.h"
#include "input/cvi_run.h"
#include "model/run_end.h"
#include "support/sandbox.h"
#include "support/text.h"
#include "textio/units.h"

namespace {

bool fail_allocations = false;

// Allocations counted while `counting`; with `fail_at` set, the allocation of that number
// fails, and with `and_after` every later one too.
bool counting = false;
std::uint64_t allocations = 0;
std::uint64_t fail_at = UINT64_MAX;
bool and_after = false;

bool this_one_fails() {
  if (fail_allocations) return true;
  if (!counting) return false;
  const std::uint64_t k = allocations++;
  return k == fail_at || (and_after && k > fail_at);
}

}  // namespace

void* operator new(std::size_t n) {
  if (!this_one_fails()) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace cvsim {
namespace {

using testing::count_of;
using testing::Sandbox;

// The three-node network with every line shorter than a string holds without allocating, so
// that the input phase runs without an allocation; the first long line read is the one that
// needs memory.
constexpr const char* short_lines_deck =
    "0\nthree nodes\n10 0\n3 2\n0.01\n2\n1 1\n3 1\n"
    "1 1 2 1.0 2.0\n0.5 0.0 20.0\n2 2 3 1.0 2.0\n0.5 0.0 20.0\n"
    "1 1.0 100.0\n1000.0 500.0\n0.0 0.0\n2 1.0 10.0\n950.0 500.0\n0.0 0.0\n"
    "3 1.0 100.0\n900.0 500.0\n0.0 0.0\n";

struct ProgramRun {
  int status = -1;
  std::string cv_out, console, errors;
};

ProgramRun run_program(const std::string& answers, bool fail) {
  Sandbox sb("t.deck\n" + answers);
  sb.write_file("t.deck", short_lines_deck);
  sb.write_file("cv.out", "");
  fail_allocations = fail;
  ProgramRun run;
  run.status = DRIVER();
  fail_allocations = false;
  run.cv_out = sb.read_file("cv.out");
  run.console = sb.console();
  run.errors = sb.errors();
  return run;
}

// The answer after the first batch is a line too long to hold without memory.
TEST(MemoryExhausted, IsReportedAndEveryRecordWrittenIsKept) {
  const ProgramRun normal = run_program("3 0.01 1\n0 0 0\n", false);
  ASSERT_EQ(normal.status, exit_normal) << normal.errors;
  const ProgramRun failed = run_program("3 0.01 1\n0 0 0                    and a comment\n", true);
  EXPECT_EQ(failed.status, exit_io_error);
  EXPECT_EQ(failed.errors, "cvsim: severe (41): insufficient virtual memory\n");
  EXPECT_EQ(failed.cv_out, normal.cv_out);
  EXPECT_EQ(failed.console, normal.console);
}

// A command-line run that uses every file a run can have: a deck asking for "cv.set", a
// schedule, a trend, a restart file saved, step reports; and a continuation from that file.
struct CommandCase {
  const char* what;
  std::vector<std::string> args;
};

const std::vector<CommandCase> command_cases = {
    {"a run from the deck",
     {"run",     "d.deck",  "--steps", "6",     "--dt",  "0.01",       "--print",
      "2",       "--steps", "4",       "--dt",  "0.02",  "--schedule", "s.csv",
      "--trend", "t.csv",   "--save",  "r.cvr", "--dir", "out"}},
    {"a continuation",
     {"run", "d.deck", "--restart", "saved.cvr", "--steps", "5", "--dt", "0.01", "--print", "2",
      "--trend", "t2.csv", "--dir", "more"}},
};

struct CommandEnd {
  int status = -1;
  std::string errors;
  bool units_closed = false;
};

// One command in a fresh folder with the deck, the schedule and a restart file of the deck's
// run after 3 steps; the allocations counted, and failing as `fail_at` and `and_after` say.
CommandEnd run_command_case(const CommandCase& c, const std::string& saved) {
  Sandbox sb;
  sb.write_file("d.deck", testing::text_of(three_node_deck(1)));
  sb.write_file("s.csv", "time,q_2\n0,0\n0.05,20\n");
  sb.write_file("saved.cvr", saved);
  std::vector<const char*> argv{"cvsim"};
  for (const std::string& a : c.args) argv.push_back(a.c_str());
  allocations = 0;
  counting = true;
  CommandEnd end;
  end.status = command_line(int(argv.size()), argv.data());
  counting = false;
  end.errors = sb.errors();
  end.units_closed = !out_unit(report_unit).connected && !out_unit(set_unit).connected;
  return end;
}

std::string saved_after_three_steps() {
  Sandbox sb;
  sb.write_file("d.deck", testing::text_of(three_node_deck(1)));
  EXPECT_EQ(testing::run_command({"run", "d.deck", "--steps", "3", "--dt", "0.01", "--save",
                                  "r.cvr", "--no-summary"}),
            exit_normal);
  return sb.read_file("r.cvr");
}

// Every allocation of the command, failing alone or with every one after it: the failure is
// reported once, as the console program reports it, the run ends with status 1 and every unit
// is closed; nothing aborts. (The counts of the two cases are some thousands; every allocation
// is tried.)
TEST(MemoryExhausted, AnywhereInACommandLineRunIsReportedNeverAnAbort) {
  const std::string saved = saved_after_three_steps();
  for (const CommandCase& c : command_cases) {
    SCOPED_TRACE(c.what);
    const CommandEnd normal = run_command_case(c, saved);
    ASSERT_EQ(normal.status, exit_normal) << normal.errors;
    const std::uint64_t total = allocations;
    ASSERT_GT(total, 100u);
    for (const bool after : {false, true}) {
      for (std::uint64_t k = 0; k < total; ++k) {
        fail_at = k;
        and_after = after;
        const CommandEnd failed = run_command_case(c, saved);
        fail_at = UINT64_MAX;
        and_after = false;
        SCOPED_TRACE("allocation " + std::to_string(k) + (after ? " and after" : " alone"));
        ASSERT_EQ(failed.status, exit_io_error) << failed.errors;
        ASSERT_EQ(count_of(failed.errors, "cvsim: severe (41): insufficient virtual memory\n"), 1)
            << failed.errors;
        ASSERT_TRUE(failed.units_closed);
      }
    }
  }
}

}  // namespace
}  // namespace cvsim
