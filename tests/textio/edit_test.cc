// The edit descriptors and the list-directed fields, one case a line.
#include "textio/edit.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/fields.h"

namespace cvsim {
namespace {

using testing::E;
using testing::F;
using testing::G;
using testing::I;

const real inf = std::numeric_limits<real>::infinity();
const real nan = std::numeric_limits<real>::quiet_NaN();

TEST(Edit, Integer) {
  EXPECT_EQ(I(2, 3), " 3");
  EXPECT_EQ(I(2, -5), "-5");
  EXPECT_EQ(I(2, 100), "**");
  EXPECT_EQ(I(2, -10), "**");
  EXPECT_EQ(I(12, 3), "           3");
  EXPECT_EQ(I(12, -2147483647 - 1), " -2147483648");
}

TEST(Edit, Fixed) {
  EXPECT_EQ(F(8, 2, 0.5f), "    0.50");
  EXPECT_EQ(F(7, 2, 12345.678f), "*******");
  EXPECT_EQ(F(7, 2, -0.004f), "   0.00");
  EXPECT_EQ(F(7, 2, -0.5f), "  -0.50");
  EXPECT_EQ(F(7, 2, -0.0f), "   0.00");
  EXPECT_EQ(F(8, 2, 1000.0f), " 1000.00");
  EXPECT_EQ(F(7, 2, 9999.99f), "9999.99");
  EXPECT_EQ(F(7, 2, -999.99f), "-999.99");
  EXPECT_EQ(F(7, 2, -1000.0f), "*******");
  EXPECT_EQ(F(10, 3, 0.0f), "     0.000");
  EXPECT_EQ(F(8, 4, 1.0f), "  1.0000");
  EXPECT_EQ(F(10, 4, 100.0f), "  100.0000");
  // Without room for the zero before the point it is left out.
  EXPECT_EQ(F(4, 3, 0.5f), ".500");
  EXPECT_EQ(F(5, 3, -0.5f), "-.500");
  // Halfway cases round the exact binary value, ties to even.
  EXPECT_EQ(F(7, 2, 0.125f), "   0.12");
  EXPECT_EQ(F(7, 2, 0.375f), "   0.38");
  EXPECT_EQ(F(7, 2, 1.005f), "   1.00");  // 1.00499999523...
  EXPECT_EQ(F(5, 0, 2.5f), "   2.");
}

TEST(Edit, Exponent) {
  EXPECT_EQ(E(10, 3, 1234.5f), " 0.123E+04");
  EXPECT_EQ(E(10, 3, -0.00123f), "-0.123E-02");
  EXPECT_EQ(E(10, 3, 0.0f), " 0.000E+00");
  EXPECT_EQ(E(10, 3, -0.0f), " 0.000E+00");
  EXPECT_EQ(E(10, 3, 1.0f), " 0.100E+01");
  EXPECT_EQ(E(10, 3, 9.9996f), " 0.100E+02");
  EXPECT_EQ(E(10, 3, 20.0f), " 0.200E+02");
  EXPECT_EQ(E(10, 3, 3.4028235e38f), " 0.340E+39");
  EXPECT_EQ(E(10, 3, 1.4e-45f), " 0.140E-44");
  EXPECT_EQ(E(10, 3, 0.1255f), " 0.125E+00");  // 0.12549999356...
  EXPECT_EQ(E(9, 3, -1.0f), "-.100E+01");
  EXPECT_EQ(E(8, 3, -1.0f), "********");
}

TEST(Edit, ListFloat) {
  EXPECT_EQ(G(1.0f), "   1.000000    ");
  EXPECT_EQ(G(0.5f), "  0.5000000    ");
  EXPECT_EQ(G(1234.5f), "   1234.500    ");
  EXPECT_EQ(G(9999999.0f), "   9999999.    ");
  EXPECT_EQ(G(-2.5f), "  -2.500000    ");
  EXPECT_EQ(G(0.0f), "  0.0000000E+00");
  EXPECT_EQ(G(-0.0f), "  0.0000000E+00");
  EXPECT_EQ(G(0.05f), "  5.0000001E-02");
  EXPECT_EQ(G(10000000.0f), "  1.0000000E+07");
  EXPECT_EQ(G(12345678.0f), "  1.2345678E+07");
  EXPECT_EQ(G(-0.001f), " -1.0000000E-03");
  EXPECT_EQ(G(std::nextafter(0.1f, 0.0f)), "  9.9999994E-02");
  EXPECT_EQ(G(0.1f), "  0.1000000    ");
  EXPECT_EQ(G(0.01f), "  9.9999998E-03");  // 0.00999999977648...
  // The float nearest 99.999996 is 99.99999237.
  EXPECT_EQ(G(99.999996f), "   99.99999    ");
  EXPECT_EQ(G(-9999999.0f), "  -9999999.    ");
  EXPECT_EQ(G(3.4028235e38f), "  3.4028235E+38");
  EXPECT_EQ(G(0.2f), "  0.2000000    ");
}

TEST(Edit, NanAndInfinity) {
  EXPECT_EQ(G(nan), "            NaN");
  EXPECT_EQ(G(inf), "       Infinity");
  EXPECT_EQ(G(-inf), "      -Infinity");
  EXPECT_EQ(F(7, 2, -inf), "   -Inf");
  EXPECT_EQ(F(8, 2, -inf), "    -Inf");
  EXPECT_EQ(F(9, 2, -inf), "-Infinity");
  EXPECT_EQ(F(8, 2, inf), "Infinity");
  EXPECT_EQ(F(7, 2, inf), "    Inf");
  EXPECT_EQ(E(10, 3, nan), "       NaN");
  EXPECT_EQ(F(2, 1, nan), "**");
  EXPECT_EQ(F(3, 1, -inf), "***");
}

}  // namespace
}  // namespace cvsim

namespace cvsim {
namespace {

// The F field against the exact decimal rounding of std::to_chars, over floats of every
// magnitude the fields meet and of the halfway kind (multiples of powers of two).
TEST(Edit, FixedMatchesExactRoundingEverywhere) {
  std::uint32_t state = 12345u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  for (int n = 0; n < 200000; ++n) {
    const std::uint32_t r = next();
    // Exponents from about 1e-9 to 1e16; every third value a short binary fraction (a tie).
    const int exponent = static_cast<int>(r % 84) - 30;
    real v = std::ldexp(static_cast<real>(next() % (1u << 24)), exponent - 24);
    if (n % 3 == 0) v = std::ldexp(static_cast<real>(next() % 4096u), -static_cast<int>(r % 12));
    if (r & 1u) v = -v;
    const int d = static_cast<int>(next() % 8);
    char want_digits[128];
    const auto res = std::to_chars(want_digits, want_digits + sizeof want_digits,
                                   std::fabs(static_cast<double>(v)), std::chars_format::fixed, d);
    std::string want(want_digits, res.ptr);
    if (d == 0) want += '.';
    const bool zero = want.find_first_not_of("0.") == std::string::npos;
    if (v < 0 && !zero) want = "-" + want;
    want = std::string(40 - want.size(), ' ') + want;
    ASSERT_EQ(F(40, d, v), want) << "value " << v << " decimals " << d;
  }
}

}  // namespace
}  // namespace cvsim
