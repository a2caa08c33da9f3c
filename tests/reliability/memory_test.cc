// An allocation that fails inside a run is reported (41) and ends the run like a fatal
// input/output error, with every record written so far in the files; it never aborts.
//
// This test program replaces the global operator new, so that a test can make every
// allocation from some point on fail; it is a program of its own so that no other test runs
// with the replacement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "driver/driver.h"
#include "model/run_end.h"
#include "support/sandbox.h"

namespace {

bool fail_allocations = false;

}  // namespace

void* operator new(std::size_t n) {
  if (!fail_allocations) {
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

}  // namespace
}  // namespace cvsim
