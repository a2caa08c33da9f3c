// GAUSS: elimination without exchanges, the factors left in cmat, the absolute pivot threshold.
#include "solver/gauss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/run_end.h"
#include "model/store.h"
#include "support/sandbox.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// Loads the leading n by n block of cmat row by row, and rhs.
void load(int n, std::initializer_list<real> rows, std::initializer_list<real> b) {
  reset_store();
  store.nvols = n;
  auto a = rows.begin();
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) store.cmat(i, k) = *a++;
  }
  auto r = b.begin();
  for (int i = 1; i <= n; ++i) store.rhs(i) = *r++;
}

// Runs GAUSS; the status of the run's end, or -1 when it returned.
int singular_status() {
  return testing::run_end_status(GAUSS);
}

TEST(Gauss, TwoByTwoLeavesSolutionAndFactors) {
  load(2, {4.0f, 2.0f, 2.0f, 3.0f}, {10.0f, 8.0f});
  // Cells beyond the block must come back exactly as they were.
  for (int i = 1; i <= maxnodes; ++i) {
    for (int k = 1; k <= maxnodes; ++k) {
      if (i > 2 || k > 2) store.cmat(i, k) = real(100 * i + k);
    }
    if (i > 2) store.rhs(i) = real(-i);
  }
  GAUSS();
  EXPECT_EQ(store.rhs(1), 1.75f);
  EXPECT_EQ(store.rhs(2), 1.5f);
  EXPECT_EQ(store.cmat(1, 1), 4.0f);  // pivot kept
  EXPECT_EQ(store.cmat(1, 2), 0.5f);  // normalised row
  EXPECT_EQ(store.cmat(2, 1), 2.0f);  // factor not cleared
  EXPECT_EQ(store.cmat(2, 2), 2.0f);  // last pivot
  for (int i = 1; i <= maxnodes; ++i) {
    for (int k = 1; k <= maxnodes; ++k) {
      if (i > 2 || k > 2) {
        EXPECT_EQ(store.cmat(i, k), real(100 * i + k)) << i << "," << k;
      }
    }
    if (i > 2) {
      EXPECT_EQ(store.rhs(i), real(-i)) << i;
    }
  }
}

TEST(Gauss, OneNodeIsTheLastPivotAlone) {
  load(1, {4.0f}, {2.0f});
  store.cmat(2, 1) = 5.0f;
  store.cmat(1, 2) = 6.0f;
  GAUSS();
  EXPECT_EQ(store.rhs(1), 0.5f);
  EXPECT_EQ(store.cmat(1, 1), 4.0f);
  EXPECT_EQ(store.cmat(2, 1), 5.0f);
  EXPECT_EQ(store.cmat(1, 2), 6.0f);
}

// The full 25-node block: a lower-triangle-heavy matrix with an integer solution, checked
// against the solution to float rounding (catches a wrong order of elimination or back
// substitution).
TEST(Gauss, FullBlockSolvesToRounding) {
  reset_store();
  const int n = maxnodes;
  store.nvols = n;
  real x[n + 1];
  for (int i = 1; i <= n; ++i) x[i] = real(i % 7 - 3);
  for (int i = 1; i <= n; ++i) {
    double b = 0.0;
    for (int k = 1; k <= n; ++k) {
      const real a = i == k ? real(30 + i) : real(((i * 3 + k * 5) % 11) - 5);
      store.cmat(i, k) = a;
      b += double(a) * double(x[k]);
    }
    store.rhs(i) = real(b);
  }
  GAUSS();
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(store.rhs(i), x[i], 1.0e-5) << i;
}

struct PivotCase {
  const char* name;
  int n;
  real a11, a12, a21, a22;
  int row;  // 0: solves
};

TEST(Gauss, PivotThresholdIsAbsoluteAndNotGreaterThan) {
  const real thr = 1.0e-05f;
  const real above = std::nextafter(thr, 1.0f);
  const real nan = std::numeric_limits<real>::quiet_NaN();
  const PivotCase cases[] = {
      {"one node at the threshold", 1, thr, 0, 0, 0, 1},
      {"one node at minus the threshold", 1, -thr, 0, 0, 0, 1},
      {"one node just above it", 1, above, 0, 0, 0, 0},
      {"one node at -2.0e-05", 1, -2.0e-05f, 0, 0, 0, 0},
      {"one node zero", 1, 0.0f, 0, 0, 0, 1},
      {"one node NaN", 1, nan, 0, 0, 0, 1},
      {"first pivot at the threshold", 2, thr, 1.0f, 1.0f, 1.0f, 1},
      {"first pivot at -2.0e-05", 2, -2.0e-05f, 0.0f, 0.0f, 1.0f, 0},
      {"zero first pivot, solvable system", 2, 0.0f, 1.0f, 1.0f, 0.0f, 1},
      {"last pivot cancels", 2, 1.0f, 1.0f, 1.0f, 1.0f, 2},
  };
  for (const PivotCase& c : cases) {
    if (c.n == 1) {
      load(1, {c.a11}, {1.0f});
    } else {
      load(2, {c.a11, c.a12, c.a21, c.a22}, {1.0f, 1.0f});
    }
    if (c.row == 0) {
      EXPECT_EQ(singular_status(), -1) << c.name;
    } else {
      EXPECT_EQ(singular_status(), exit_singular) << c.name;
    }
  }
}

// The singular end writes one console record and nothing on "cv.out", which keeps the records
// written before it.
TEST(Gauss, SingularRowIsReportedOnTheConsoleOnly) {
  testing::Sandbox sb;
  sb.write_file("cv.out", "x");
  connect_old(report_unit, "cv.out");
  write_list(report_unit, {"before"});
  load(3, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_EQ(singular_status(), exit_singular);
  close_units();
  // One blank, the 20-character text, the integer in 12 columns: 33 characters.
  EXPECT_EQ(sb.console(), std::string(" ") + " singularity for row" + "           3" + "\n");
  EXPECT_EQ(sb.read_file("cv.out"), " before\r\n");
}

TEST(Gauss, SolvesWithPivotMinusTwoE5) {
  load(1, {-2.0e-05f}, {1.0f});
  GAUSS();
  EXPECT_EQ(store.rhs(1), real(1.0 / double(-2.0e-05f)));
}

TEST(Gauss, NoNodesLeavesEverything) {
  load(0, {}, {});
  store.cmat(1, 1) = 3.0f;
  store.rhs(1) = 5.0f;
  GAUSS();
  EXPECT_EQ(store.cmat(1, 1), 3.0f);
  EXPECT_EQ(store.rhs(1), 5.0f);
}

}  // namespace
}  // namespace cvsim
