// GAUSS: the pressure system cmat x = rhs, solved in place over the leading nvols block.
//
// Gaussian elimination in natural order without row or column exchanges (Golub & Van Loan,
// Algorithm 3.2.1, with the pivot row normalised first), then back substitution. Products of
// two cells are exact in double; every assignment rounds once to a 32-bit cell.
#include "solver/gauss.h"

#include <cmath>

#include "model/run_end.h"
#include "model/run_notes.h"
#include "model/store.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// Absolute pivot threshold; a pivot whose magnitude is at most this ends the run.
constexpr real pivot_threshold = 1.0e-05f;

// Ends the run when pivot p of row k is too small. Tested as "not greater than", so a NaN pivot
// also ends the run.
void check_pivot(real p, int k) {
  if (!(std::fabs(double(p)) - double(pivot_threshold) > 0.0)) {
    write_list(console_out, {" singularity for row", k});
    run_notes.singular_row = k;
    end_run(exit_singular);
  }
}

// Normalises row k right of the diagonal and eliminates column k from the rows below.
// The factors stay in cmat(i,k) below the diagonal; the pivot stays in cmat(k,k).
void eliminate(Store& s, int k, int n) {
  real p = s.cmat(k, k);
  check_pivot(p, k);
  for (int j = k + 1; j <= n; ++j) s.cmat(k, j) = double(s.cmat(k, j)) / double(p);
  s.rhs(k) = double(s.rhs(k)) / double(p);
  for (int i = k + 1; i <= n; ++i) {
    p = s.cmat(i, k);  // the pivot's cell now holds this row's factor
    for (int j = k + 1; j <= n; ++j) {
      s.cmat(i, j) = double(s.cmat(i, j)) - double(p) * double(s.cmat(k, j));
    }
    s.rhs(i) = double(s.rhs(i)) - double(p) * double(s.rhs(k));
  }
}

}  // namespace

// Reads nvols, cmat and rhs (1..nvols); writes the factors into cmat and the solution into
// rhs. Cells beyond nvols are untouched. A pivot of magnitude at most 1.0e-05 writes
// " singularity for row" with the row number on the console and ends the run (status 3).
// With no nodes there is nothing to solve.
void GAUSS() {
  Store& s = store;
  const int n = s.nvols;
  if (n <= 0) return;
  const int nm1 = n - 1;
  for (int k = 1; k <= nm1; ++k) eliminate(s, k, n);
  const real p = s.cmat(n, n);
  check_pivot(p, n);
  s.rhs(n) = double(s.rhs(n)) / double(p);
  for (int k = nm1; k >= 1; --k) {
    for (int j = k + 1; j <= n; ++j) {
      s.rhs(k) = double(s.rhs(k)) - double(s.cmat(k, j)) * double(s.rhs(j));
    }
  }
}

}  // namespace cvsim
