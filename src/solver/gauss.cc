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

// Normalises row k right of the diagonal and eliminates column k from the rows below.
// The factors stay in cmat(i,k) below the diagonal; the pivot stays in cmat(k,k). Every update
// of step k reads only row k and column k, which step k does not change after normalising, so
// the updates run down each column (contiguous in the store) in any order with the same result.
void eliminate(Store& s, int k, int n) {
  const real p = s.cmat(k, k);
  if (pivot_fails(p)) singular_stop(k, p);
  for (int j = k + 1; j <= n; ++j) s.cmat(k, j) = double(s.cmat(k, j)) / double(p);
  s.rhs(k) = double(s.rhs(k)) / double(p);
  for (int j = k + 1; j <= n; ++j) {
    const double u = s.cmat(k, j);
    for (int i = k + 1; i <= n; ++i) s.cmat(i, j) = double(s.cmat(i, j)) - double(s.cmat(i, k)) * u;
  }
  const double r = s.rhs(k);
  for (int i = k + 1; i <= n; ++i) s.rhs(i) = double(s.rhs(i)) - double(s.cmat(i, k)) * r;
}

}  // namespace

// Out of line, like the dense GAUSS: the step, whose routines are inlined into it, reaches
// neither but at the end of a run or in a fallback (step/cv.cc).
[[gnu::noinline]] void singular_stop(int k, real pivot) {
  write_list(console_out, {" singularity for row", k});
  run_notes.singular_row = k;
  run_notes.singular_pivot = pivot;
  end_run(exit_singular);
}

// Reads nvols, cmat and rhs (1..nvols); writes the factors into cmat and the solution into
// rhs. Cells beyond nvols are untouched. A pivot of magnitude at most 1.0e-05 writes
// " singularity for row" with the row number on the console and ends the run (status 3).
// With no nodes there is nothing to solve.
[[gnu::noinline]] void GAUSS() {
  Store& s = store;
  const int n = s.nvols;
  if (n <= 0) return;
  const int nm1 = n - 1;
  for (int k = 1; k <= nm1; ++k) eliminate(s, k, n);
  const real p = s.cmat(n, n);
  if (pivot_fails(p)) singular_stop(n, p);
  s.rhs(n) = double(s.rhs(n)) / double(p);
  for (int k = nm1; k >= 1; --k) {
    for (int j = k + 1; j <= n; ++j) {
      s.rhs(k) = double(s.rhs(k)) - double(s.cmat(k, j)) * double(s.rhs(j));
    }
  }
}

}  // namespace cvsim
