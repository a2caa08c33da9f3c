// COUROUT: Courant values at every call, the report schedule of mprtflg, and the report
// records on "cv.out" and the console.
#include "textio/courout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/run_notes.h"
#include "model/store.h"
#include "support/sandbox.h"
#include "textio/units.h"

namespace cvsim {
namespace {

long cvout_size() {
  struct stat st;
  return ::stat("cv.out", &st) == 0 ? long(st.st_size) : -1;
}

// Each test in a fresh sandbox with an old "cv.out" connected to unit 10 (its contents are gone
// after the first record) and the console on a file.
class Courout : public ::testing::Test {
 protected:
  void SetUp() override {
    sb_.write_file("cv.out", "x");
    connect_old(report_unit, "cv.out");
  }
  // Completes every unit and returns what the file holds.
  std::string contents(const char* name) {
    close_units();
    return sb_.read_file(name);
  }
  std::string console() {
    close_units();
    return sb_.console();
  }

  testing::Sandbox sb_;
};

// Nodes of the given masses (vol 1.0, dvol = mass), one link per pair.
void masses_and_links(std::initializer_list<real> m,
                      std::initializer_list<std::tuple<int, int, real>> l) {
  Store& s = store;
  for (real x : m) {
    const int i = ++s.nvols;
    s.vol(i) = 1.0f;
    s.dvol(i) = x;
  }
  for (const auto& [f, t, w] : l) {
    const int k = ++s.links;
    s.from(k) = f;
    s.tooo(k) = t;
    s.wlink(k) = w;
  }
}

TEST_F(Courout, CourantValuesOfEveryReportForAllSixtyLinks) {
  masses_and_links({0.4f, 0.4f, 2.0f, 2.0f, 6.0f, 10.0f},
                   {{1, 2, 0.0f}, {3, 4, 0.0f}, {5, 6, -4.0f}, {6, 5, 4.0f}});
  Store& s = store;
  for (int l = 5; l <= maxlinks; ++l) {
    s.links = l;
    s.from(l) = 5;
    s.tooo(l) = 6;
    s.wlink(l) = 0.5f;  // 8.0 / 0.5
  }
  s.wlink(maxlinks) = 1000.0f;
  s.mprt = 1;  // a report at every call
  COUROUT();
  EXPECT_NEAR(courant_of(1), 40.0, 1.0e-5);  // 0.4 / 0.01, the zero-flow divisor
  EXPECT_EQ(courant_of(2), 100.0f);          // 2.0 / 0.01 = 200, capped
  EXPECT_EQ(courant_of(3), 2.0f);            // |8.0 / -4.0|
  EXPECT_EQ(courant_of(4), 2.0f);
  EXPECT_EQ(courant_of(5), 16.0f);
  EXPECT_EQ(courant_of(maxlinks - 1), 16.0f);
  EXPECT_EQ(courant_of(maxlinks), real(8.0 / 1000.0));
  s.wlink(3) = 8.0f;
  COUROUT();
  EXPECT_EQ(courant_of(3), 1.0f);
  // The link lines show them: link 3 at 1.0000 s.
  EXPECT_NE(contents("cv.out").find(" 3            8.00          1.0000\r\n"), std::string::npos);
}

// The steps after which a report is written, read from the growth of "cv.out" (each report
// ends with a flush point); the count of step reports, which the command line's trend and
// figures follow, must grow by one exactly then.
std::vector<int> report_steps(int steps) {
  std::vector<int> seen;
  for (int n = 1; n <= steps; ++n) {
    const long before = cvout_size();
    const std::uint64_t reports = run_notes.step_reports;
    COUROUT();
    const bool grew = cvout_size() > before;
    if (grew) seen.push_back(n);
    EXPECT_EQ(run_notes.step_reports, reports + (grew ? 1 : 0)) << "step " << n;
  }
  return seen;
}

struct Schedule {
  const char* name;
  int mprtflg, mprt, steps;
  std::vector<int> reports;
  int flg_after;
};

class ReportSchedule : public Courout, public ::testing::WithParamInterface<Schedule> {};

TEST_P(ReportSchedule, FollowsTheCounter) {
  const Schedule& c = GetParam();
  masses_and_links({1.0f, 1.0f}, {{1, 2, 1.0f}});
  store.mprtflg = c.mprtflg;
  store.mprt = c.mprt;
  EXPECT_EQ(report_steps(c.steps), c.reports);
  EXPECT_EQ(store.mprtflg, c.flg_after);
}

INSTANTIATE_TEST_SUITE_P(
    Courout, ReportSchedule,
    ::testing::Values(Schedule{"EveryStep", 0, 1, 4, {1, 2, 3, 4}, 0},
                      Schedule{"DeckCounter2Interval5", 2, 5, 14, {3, 8, 13}, 1},
                      Schedule{"Interval0", 0, 0, 6, {}, 6},
                      Schedule{"NegativeInterval", 0, -3, 6, {}, 6},
                      Schedule{"IntervalLoweredBelowTheCounter", 3, 2, 6, {}, 9},
                      // The counter passes 0 after step 2 without a report: a counter of 0 does
                      // not mean the step reported.
                      Schedule{"CounterThroughZero", -2, 5, 8, {7}, 1},
                      // The counter wraps from the largest int to the least, as a 32-bit
                      // integer does, without undefined behaviour.
                      Schedule{"CounterWraps", 2147483646, -2147483647 - 1, 3, {2}, 1}),
    [](const ::testing::TestParamInfo<Schedule>& p) { return std::string(p.param.name); });

// One report of a two-node, two-link network, record by record.
TEST_F(Courout, ReportRecordsOnBothUnits) {
  Store& s = store;
  s.time = 0.5f;
  s.nvols = 2;
  s.links = 2;
  const real node[2][9] = {{1000.0f, 46.19f, 46.2f, 500.0f, 0.0f, 0.0f, 10.0f, 500.33f, 1.0f},
                           {14.7f, 0.04f, 0.04f, 1150.5f, 1.0f, 1.0f, -2.5f, 212.64f, 100.0f}};
  for (int i = 1; i <= 2; ++i) {
    const real* v = node[i - 1];
    s.pvol(i) = v[0];
    s.dvol(i) = v[1];
    s.dvolm(i) = v[2];
    s.hvol(i) = v[3];
    s.xvol(i) = v[4];
    s.alpha(i) = v[5];
    s.qvol(i) = v[6];
    s.tvol(i) = v[7];
    s.vol(i) = v[8];
  }
  s.from(1) = 1;  // masses 46.19 and 4.0: 25.095 / 5.0
  s.tooo(1) = 2;
  s.wlink(1) = -5.0f;
  s.from(2) = 2;  // 4.0 / 0.01, capped
  s.tooo(2) = 2;
  s.mprt = 1;
  COUROUT();
  EXPECT_EQ(s.mprtflg, 0);

  const std::string blanks29(29, ' ');
  const std::string time_field = blanks29 + "  0.5000000    ";
  const std::string header = " n    p      dc      dm   enth      x     alpha      qs  t    ";
  // Fields as the step node and step link formats lay them out: I2, 1X, 3(F7.2), 1X,
  // 3(F7.2), F10.2, 1X, F7.2 and I2, 6X, F10.2, 6X, F10.4.
  const std::string node1 = std::string(" 1") + " " + "1000.00" + "  46.19" + "  46.20" + " " +
                            " 500.00" + "   0.00" + "   0.00" + "     10.00" + " " + " 500.33";
  const std::string node2 = std::string(" 2") + " " + "  14.70" + "   0.04" + "   0.04" + " " +
                            "1150.50" + "   1.00" + "   1.00" + "     -2.50" + " " + " 212.64";
  const std::string six(6, ' ');
  const std::string link1 = " 1" + six + "     -5.00" + six + "    5.0190";
  const std::string link2 = " 2" + six + "      0.00" + six + "  100.0000";
  const std::string links_heading = " (jun.)  wlink(lbm/s)    courant    ";
  ASSERT_EQ(header.size(), 62u);
  ASSERT_EQ(node1.size(), 64u);
  ASSERT_EQ(link1.size(), 34u);

  const std::vector<std::string> cvout = {"  ",       " " + blanks29 + "time(seconds)  ",
                                          time_field, "  ",
                                          header,     "  ",
                                          node1,      node2,
                                          "  ",       links_heading,
                                          "  ",       link1,
                                          link2,      "   "};
  const std::vector<std::string> console = {" " + blanks29 + "time(seconds)",
                                            time_field,
                                            "  ",
                                            header,
                                            "   ",
                                            node1,
                                            node2,
                                            "  ",
                                            links_heading,
                                            "   ",
                                            link1,
                                            link2,
                                            "   "};
  std::string want_cvout, want_console;
  for (const std::string& r : cvout) want_cvout += r + "\r\n";
  for (const std::string& r : console) want_console += r + "\n";
  EXPECT_EQ(contents("cv.out"), want_cvout);
  EXPECT_EQ(Courout::console(), want_console);
}

}  // namespace
}  // namespace cvsim
