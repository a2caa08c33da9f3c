// The input phase on the hostile decks the fuzz targets start from: huge repeat counts, counts
// that overflow, NUL bytes, lines longer than the reader's buffer, negative counts. Each must
// end, and end the way the deck rules say.
#include <gtest/gtest.h>

#include <string>

#include "input/cvi_run.h"
#include "model/run_end.h"
#include "model/store.h"
#include "support/text.h"
#include "textio/units.h"

namespace cvsim {
namespace {

using testing::first_line;

// The three-node deck with line `n` (1-based) replaced.
std::vector<std::string> with_line(int n, std::string line) {
  std::vector<std::string> deck = three_node_deck();
  deck[static_cast<std::size_t>(n - 1)] = std::move(line);
  return deck;
}

// A repeat count as large as the largest int, or larger (a count is no stored integer), gives
// its value to every target left and then ends with the record: it must not go on counting
// down its copies over later records.
TEST(HostileInput, HugeRepeatCountFillsTheRecordAndEnds) {
  for (const std::string count : {"2147483647", "2147483648", "99999999999999999999"}) {
    SCOPED_TRACE(count);
    const CviRun run =
        run_cvi({.deck = {"0", "repeats", "10 1", count + "*3", "0.01", "1", "1 1",
                          "1 1 2 1.0 2.0 0.5 0.0 20.0", "2 2 3 1.0 2.0 0.5 0.0 20.0",
                          "3 3 1 " + count + "*1.0", "1 1.0 100.0 1000.0 500.0 0.0 0.0",
                          "2 1.0 10.0 950.0 500.0 0.0 0.0", "3 1.0 100.0 900.0 500.0 0.0 0.0"}});
    EXPECT_EQ(run.status, -1) << run.console << run.stderr_text;
    EXPECT_EQ(store.nvols, 3);
    EXPECT_EQ(store.links, 3);
    EXPECT_EQ(store.tooo(3), 1);
    EXPECT_EQ(store.xi(3), 1.0f);
    EXPECT_EQ(store.pvol(3), 900.0f);  // the node records after it were read as they stand
  }
}

// A null value repeated 2147483647 times leaves nbnd at 0: no boundary record is read, and
// the first link record, which now starts on the boundary lines, spreads over three lines.
TEST(HostileInput, LargestNullRepeatLeavesTheTargetAsItWas) {
  const CviRun run = run_cvi({.deck = with_line(6, "2147483647*")});
  EXPECT_EQ(run.status, -1) << run.stderr_text;
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(store.ipf(i), 0) << i;
  EXPECT_EQ(store.from(1), 1);
  EXPECT_EQ(store.tooo(1), 3);
  EXPECT_EQ(store.xi(1), 1.0f);
}

TEST(HostileInput, ValuesBeyondTheirRangeAreErrors) {
  struct Case {
    int line;
    const char* text;
    int number;
  } cases[] = {
      {4, "0*3", err_syntax},               // a repeat count of zero
      {4, "2147483648 2", err_conversion},  // an integer beyond the range
      {4, "3 -2147483649", err_conversion},
      {5, "1.0e39", err_conversion},  // a float beyond the float range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CviRun run = run_cvi({.deck = with_line(c.line, c.text)});
    EXPECT_EQ(run.status, exit_io_error);
    EXPECT_EQ(
        first_line(run.stderr_text),
        "cvsim: severe (" + std::to_string(c.number) + "): " +
            (c.number == err_syntax ? "list-directed I/O syntax error" : "input conversion error") +
            ", unit 9, file t.deck");
  }
}

// A NUL byte is a character like any other: in a number it does not convert, in the title
// it is kept.
TEST(HostileInput, NulBytes) {
  const CviRun in_number = run_cvi({.deck = with_line(4, std::string("3\0 2", 4))});
  EXPECT_EQ(in_number.status, exit_io_error);
  EXPECT_EQ(first_line(in_number.stderr_text),
            "cvsim: severe (64): input conversion error, unit 9, file t.deck");

  const CviRun in_title = run_cvi({.deck = with_line(2, std::string("a\0b", 3))});
  EXPECT_EQ(in_title.status, -1) << in_title.stderr_text;
  EXPECT_NE(in_title.cv_out.find(std::string("a\0b", 3)), std::string::npos);
}

// Lines longer than the reader's 64 KiB buffer: a title is cut to 70 characters, a number
// of 100,000 digits does not convert.
TEST(HostileInput, LinesLongerThanTheBuffer) {
  const CviRun title = run_cvi({.deck = with_line(2, std::string(200000, 't'))});
  EXPECT_EQ(title.status, -1) << title.stderr_text;
  EXPECT_NE(title.cv_out.find(std::string(70, 't')), std::string::npos);
  EXPECT_EQ(title.cv_out.find(std::string(71, 't')), std::string::npos);

  const CviRun number = run_cvi({.deck = with_line(3, std::string(100000, '9'))});
  EXPECT_EQ(number.status, exit_io_error);
  EXPECT_EQ(first_line(number.stderr_text),
            "cvsim: severe (64): input conversion error, unit 9, file t.deck");
}

// Negative sizes and counts read no records and loop over no element; the phase runs to its
// end on an empty network.
TEST(HostileInput, NegativeCounts) {
  const CviRun run =
      run_cvi({.deck = {"1", "negative", "10 1", "-5 -2147483648", "0.01", "-2147483648"}});
  EXPECT_EQ(run.status, -1) << run.stderr_text;
  EXPECT_EQ(store.nvols, -5);
  EXPECT_EQ(store.links, -2147483647 - 1);
  EXPECT_EQ(store.intn, -5);
  EXPECT_EQ(store.inlinks, -2147483647 - 1);
  EXPECT_EQ(store.hbw, 1);
  EXPECT_TRUE(run.has_set);
}

}  // namespace
}  // namespace cvsim
