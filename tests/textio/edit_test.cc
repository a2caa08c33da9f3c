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

// The F field as its definition builds it from the exact decimal rounding of std::to_chars:
// the digits, a point after them for no decimals, the sign of a value that does not round to
// zero, the zero before the point left out where the field has no room for it, asterisks where
// the text still does not fit.
std::string fixed_by_definition(int w, int d, real v) {
  char digits[400];
  const auto res = std::to_chars(digits, digits + sizeof digits, std::fabs(static_cast<double>(v)),
                                 std::chars_format::fixed, d);
  std::string text(digits, res.ptr);
  if (d == 0) text += '.';
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  const std::string sign = v < 0 && !zero ? "-" : "";
  if (text.starts_with("0.") && static_cast<int>(sign.size() + text.size()) > w) text.erase(0, 1);
  text = sign + text;
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// The I field as its definition builds it from std::to_chars.
std::string integer_by_definition(int w, int v) {
  char digits[16];
  const auto res = std::to_chars(digits, digits + sizeof digits, v);
  const std::string text(digits, res.ptr);
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// A draw of 0..m-1 from a linear congruential stream, from its upper bits: the low bits of
// such a stream repeat with short periods.
std::uint32_t draw(std::uint32_t& state, std::uint32_t m) {
  state = state * 1664525u + 1013904223u;
  return (state >> 8) % m;
}

// The F field against its definition, over floats of every magnitude the fields meet and of
// the halfway kind (multiples of powers of two), in fields from too narrow for the value to
// wide enough for any.
TEST(Edit, FixedMatchesExactRoundingEverywhere) {
  std::uint32_t state = 12345u;
  for (int n = 0; n < 200000; ++n) {
    // Exponents from about 1e-9 to 1e16; every third value a short binary fraction (a tie).
    const int exponent = static_cast<int>(draw(state, 84)) - 30;
    real v = std::ldexp(static_cast<real>(draw(state, 1u << 24)), exponent - 24);
    if (n % 3 == 0) {
      v = std::ldexp(static_cast<real>(draw(state, 4096)), -static_cast<int>(draw(state, 12)));
    }
    if (draw(state, 2) == 1) v = -v;
    const int d = static_cast<int>(draw(state, 8));
    const int w = n % 4 == 0 ? 40 : 1 + static_cast<int>(draw(state, 12));
    ASSERT_EQ(F(w, d, v), fixed_by_definition(w, d, v)) << "value " << v << " F" << w << "." << d;
  }
}

// The I field against its definition: integers of every length, both signs, the extremes.
TEST(Edit, IntegerMatchesDefinitionEverywhere) {
  std::uint32_t state = 777u;
  for (int n = 0; n < 100000; ++n) {
    std::uint32_t bits = (draw(state, 1u << 16) << 16 | draw(state, 1u << 16)) >> draw(state, 32);
    if (draw(state, 2) == 1) bits = 0u - bits;  // the negative, in arithmetic that wraps
    int v = static_cast<int>(bits);
    if (n < 4) v = n < 2 ? std::numeric_limits<int>::min() + n : std::numeric_limits<int>::max();
    const int w = 1 + static_cast<int>(draw(state, 12));
    ASSERT_EQ(I(w, v), integer_by_definition(w, v)) << "value " << v << " I" << w;
  }
}

}  // namespace
}  // namespace cvsim
