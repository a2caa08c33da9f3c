// The run driver in-process: the batch dialogue, time summed step by step, and every end.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/cvi_run.h"
#include "model/run_end.h"
#include "model/store.h"
#include "support/sandbox.h"
#include "support/text.h"

namespace cvsim {
namespace {

using testing::count_of;
using testing::Sandbox;

// The three-node deck with a time step of 0.5 s, which no batch uses.
std::string deck() {
  std::vector<std::string> lines = three_node_deck();
  lines[4] = "0.5";
  return testing::text_of(lines);
}

const std::string prompt = "  \n  input # time steps , dt , mprt  \n";

// Runs the whole program on the deck above with the given answers after the deck name.
struct ProgramRun {
  explicit ProgramRun(const std::string& answers) : sb("t.deck\n" + answers) {
    sb.write_file("t.deck", deck());
    sb.write_file("cv.out", "");
    status = DRIVER();
  }
  Sandbox sb;
  int status = -1;
};

// Console text after the deck dialogue: the batch prompts and the step reports.
std::string after_dialogue(const std::string& console) {
  const std::string head = "Provide name of the input file:\n \n";
  EXPECT_EQ(console.substr(0, head.size()), head);
  return console.substr(head.size());
}

TEST(Driver, ZeroStepsEndsAtOnce) {
  ProgramRun run("0 0.01 1\n");
  EXPECT_EQ(run.status, exit_normal);
  EXPECT_EQ(after_dialogue(run.sb.console()), prompt);
  EXPECT_EQ(store.time, 0.0f);
  // cv.out holds the model report and no step report.
  const std::string out = run.sb.read_file("cv.out");
  EXPECT_NE(out.find("title"), std::string::npos);
  EXPECT_EQ(out.find("time(seconds)"), std::string::npos);
  EXPECT_EQ(run.sb.errors(), "");
}

TEST(Driver, NegativeCountIsLikeZero) {
  ProgramRun run("-4 0.01 1\n");
  EXPECT_EQ(run.status, exit_normal);
  EXPECT_EQ(after_dialogue(run.sb.console()), prompt);
  EXPECT_EQ(store.time, 0.0f);
}

TEST(Driver, TimeIsSummedStepByStepInSinglePrecision) {
  ProgramRun run("10 0.01 100\n5 0.02 100\n0/\n");
  EXPECT_EQ(run.status, exit_normal);
  real want = 0.0f;
  for (int k = 0; k < 10; ++k) want = want + 0.01f;
  for (int k = 0; k < 5; ++k) want = want + 0.02f;
  EXPECT_EQ(store.time, want);
  EXPECT_NE(store.time, 0.2f);  // the step-by-step sum is not the decimal 0.2
  // The deck's dt never governs a step: the last batch's answer is in the store.
  EXPECT_EQ(store.dt, 0.02f);
  EXPECT_EQ(store.mprt, 100);
  // The blank record and the prompt come before every batch, the first included.
  EXPECT_EQ(after_dialogue(run.sb.console()), prompt + prompt + prompt);
}

TEST(Driver, NullAnswerKeepsTheStepCount) {
  // A slash ends the read at once: the count, dt and mprt keep their values.
  ProgramRun run("3 0.01 100\n/\n0/\n");
  EXPECT_EQ(run.status, exit_normal);
  real want = 0.0f;
  for (int k = 0; k < 6; ++k) want = want + 0.01f;
  EXPECT_EQ(store.time, want);
}

TEST(Driver, ReportsFollowTheCounterAcrossBatches) {
  // mprtflg starts at 1 from the deck: with mprt 2 the reports follow steps 1, 3 and 5.
  ProgramRun run("2 0.01 2\n3 0.01 2\n0/\n");
  EXPECT_EQ(run.status, exit_normal);
  EXPECT_EQ(count_of(run.sb.console(), "time(seconds)"), 3);
  EXPECT_EQ(count_of(run.sb.read_file("cv.out"), "time(seconds)"), 3);
}

TEST(Driver, EndOfConsoleInputAtTheBatchPrompt) {
  ProgramRun run("3 0.01 2\n");
  EXPECT_EQ(run.status, exit_io_error);
  EXPECT_EQ(run.sb.first_error_line(),
            "cvsim: severe (24): end-of-file during read, unit 5, file stdin");
  // Everything written before the failure is in the files and on the console.
  const std::string out = run.sb.read_file("cv.out");
  EXPECT_EQ(count_of(out, "time(seconds)"), 2);
  EXPECT_EQ(out.substr(out.size() - 5), "   \r\n");
  EXPECT_EQ(count_of(run.sb.console(), "input # time steps"), 2);
}

// The batch answer by the list rules: a repeat count of any size, and quotes that delimit
// nothing in a number (an open one does not run on into the lines after it).
TEST(Driver, BatchAnswerForms) {
  struct Case {
    const char* answers;
    int status;
    const char* first_error;
  } cases[] = {
      {"2147483648*0\n", exit_normal, ""},
      {"0 0 '0\n", exit_io_error, "cvsim: severe (64): input conversion error, unit 5, file stdin"},
      {"0 0 '0'x\n", exit_io_error,
       "cvsim: severe (64): input conversion error, unit 5, file stdin"},
      {"0 0 '(1'\n", exit_io_error,
       "cvsim: severe (59): list-directed I/O syntax error, unit 5, file stdin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    ProgramRun run(c.answers);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.sb.first_error_line(), c.first_error);
    EXPECT_EQ(after_dialogue(run.sb.console()), prompt);
  }
}

// A batch of N steps takes exactly N, up to the largest count; the counter never overflows
// (the sanitizer build stops at an int overflow).
TEST(Driver, BatchTakesExactlyItsStepCount) {
  for (const int nsteps : {-2147483647 - 1, -1, 0, 1, 2, 1000, 2147483647}) {
    std::int64_t steps = 0;
    int last = 0;
    repeat_steps(nsteps, [&](int k) {
      ++steps;
      last = k;
    });
    EXPECT_EQ(steps, nsteps < 0 ? 0 : nsteps);
    EXPECT_EQ(last, nsteps < 0 ? 0 : nsteps);
  }
}

TEST(Driver, MissingReportFileEndsBeforeAnyPrompt) {
  Sandbox sb("t.deck\n0\n");
  sb.write_file("t.deck", deck());
  EXPECT_EQ(DRIVER(), exit_io_error);
  EXPECT_EQ(sb.console(), "");
  EXPECT_EQ(sb.first_error_line(), "cvsim: severe (29): file not found, unit 10, file cv.out");
  EXPECT_FALSE(sb.exists("cv.out"));
}

TEST(Driver, BadAnswerAtTheBatchPrompt) {
  ProgramRun run("ten 0.01 1\n");
  EXPECT_EQ(run.status, exit_io_error);
  EXPECT_EQ(run.sb.first_error_line(),
            "cvsim: severe (64): input conversion error, unit 5, file stdin");
  EXPECT_NE(run.sb.read_file("cv.out").find("title"), std::string::npos);
}

}  // namespace
}  // namespace cvsim
