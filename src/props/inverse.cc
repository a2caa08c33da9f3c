// Inverse saturation functions: one piecewise interpolation scheme over each function's table
// of breakpoints and segment coefficients. No argument is limited, changed or validated.
#include "props/inverse.h"

namespace cvsim {
namespace {

// Segment k runs from breakpoint hb of its row to hb of the next row; d is the function value
// at the segment's start and c the chord slope. The last row holds only the final breakpoint.
struct table_row {
  real hb, a, b, c, d;
};

struct inverse_table {
  const table_row* first;  // segment 1
  const table_row* last;   // the final breakpoint, row n + 1
  bool ascending;
};

constexpr table_row tvshw_rows[] = {
    {8.0f, -3.4237e-06f, 0.00043824f, 1.0f, 40.0f},
    {68.0f, -3.2951e-07f, -0.00014485f, 0.92593f, 100.0f},
    {575.6f, -1.4779e-06f, -1.7334e-05f, 0.52462f, 570.0f},
    {823.4f, 2.9376e-06f, -0.003779f, 0.06687f, 700.0f},
    {905.4f, 0.0f, 0.0f, 0.0f, 0.0f},
};

constexpr table_row pvshw_rows[] = {
    {8.0f, 7.3987e-07f, 0.00011211f, 0.006693f, 0.12168f},
    {28.1f, 1.8776e-06f, 0.00016992f, 0.017542f, 0.25621f},
    {68.0f, 3.2975e-06f, 0.00029634f, 0.05179f, 0.95612f},
    {112.9f, 6.7154e-06f, 0.00046278f, 0.15762f, 3.2815f},
    {173.1f, 1.206e-05f, 0.0022996f, 1.1154f, 12.77f},
    {368.6f, 9.0109e-06f, 0.0070736f, 4.0557f, 230.83f},
    {512.0f, -2.2875e-05f, 0.020869f, 7.4679f, 812.42f},
    {679.1f, -7.1759e-05f, 0.039889f, 7.1622f, 2060.3f},
    {823.4f, 4.3755e-05f, -0.062001f, 1.3985f, 3093.8f},
    {905.2f, 0.0f, 0.0f, 0.0f, 0.0f},
};

// Abscissa 1/t (t in degF), ordinate 1/p: about 40 to 705.5 degF.
constexpr table_row pvst_rows[] = {
    {0.025f, -268720.0f, 8284.5f, 517.83f, 8.2183f},
    {0.016667f, -782320.0f, 25603.0f, 397.47f, 3.903f},
    {0.0083333f, 295410.0f, 22368.0f, 168.73f, 0.59081f},
    {0.0057143f, 1746900.0f, 9909.4f, 63.351f, 0.1489f},
    {0.0037736f, 2048800.0f, 2670.1f, 16.829f, 0.025954f},
    {0.002451f, 1399000.0f, 578.58f, 4.1342f, 0.0036951f},
    {0.0017544f, 1134600.0f, -314.4f, 1.4945f, 0.0008152f},
    {0.0014175f, 0.0f, 0.0f, 0.0f, 0.0f},
};

constexpr table_row swvvsh_rows[] = {
    {905.2f, 6.5193e-10f, -1.5435e-07f, 0.00010108f, 0.05078f},
    {646.9f, 1.1572e-10f, -1.7128e-08f, 1.9663e-05f, 0.02467f},
    {290.4f, -8.7123e-11f, 1.7286e-08f, 7.3285e-06f, 0.01766f},
    {98.0f, 1.3882e-10f, -5.8844e-10f, 2.6667e-06f, 0.01625f},
    {8.0f, 0.0f, 0.0f, 0.0f, 0.0f},
};

template <int N>
constexpr inverse_table make_table(const table_row (&rows)[N], bool ascending) {
  return {rows, rows + (N - 1), ascending};
}

constexpr inverse_table tvshw = make_table(tvshw_rows, true);
constexpr inverse_table pvshw = make_table(pvshw_rows, true);
constexpr inverse_table pvst = make_table(pvst_rows, false);
constexpr inverse_table swvvsh = make_table(swvvsh_rows, false);

// True when x lies past the end of segment k, so that a later segment applies. A value on an
// interior breakpoint belongs to the segment that ends there.
bool beyond(const inverse_table& t, const table_row& end, real x) {
  return t.ascending ? !(x <= end.hb) : !(x >= end.hb);
}

// y = ((hb(k+1) - x) (x a(k) + b(k)) - c(k)) (hb(k) - x) + d(k) on the chosen segment k; the
// end segments extrapolate.
real interpolate(const inverse_table& t, real x) {
  const table_row* k = t.first;
  while (k + 1 != t.last && beyond(t, k[1], x)) ++k;
  const double xd = x;
  const double from_start = double(k->hb) - xd;
  const double curve = xd * double(k->a) + double(k->b);
  const real y = ((double(k[1].hb) - xd) * curve - double(k->c)) * from_start + double(k->d);
  return y;
}

}  // namespace

real TVSHW(const real& h) {
  return interpolate(tvshw, h);
}

real PVSHW(const real& h) {
  return interpolate(pvshw, h);
}

// PVST: the table is of 1/p against 1/t; t must not be zero.
real PVST(const real& t) {
  const real x = 1.0 / double(t);
  return 1.0 / double(interpolate(pvst, x));
}

real SWVVSH(const real& h) {
  return interpolate(swvvsh, h);
}

real SVWVSH(const real& h) {
  return SWVVSH(h);
}

}  // namespace cvsim
