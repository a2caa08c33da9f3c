// Records of a real of either precision: the F, E and list-directed fields, and the conversion
// of a deck value, in whichever build these tests are compiled. The float program's own digits
// are pinned by edit_test.cc and the golden cases; these cases must hold in both builds.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "support/sandbox.h"
#include "textio/edit.h"
#include "textio/fields.h"
#include "textio/list_input.h"
#include "textio/units.h"

namespace cvsim {
namespace {

constexpr bool is_double = std::is_same_v<real, double>;

using testing::E;
using testing::F;
using testing::G;

// Decimals that lie just below a rounding point in both precisions. Scaled by 10^d in double
// arithmetic, the double value lands on the point itself (0.015 * 100 gives 1.5), so a field
// that rounded the scaled product would show the next digit up.
TEST(RealRecords, FixedFieldRoundsTheExactValue) {
  struct Case {
    int w, d;
    real v;
    const char* want;
  } cases[] = {
      {5, 2, real(0.015), " 0.01"},
      {5, 2, real(2.675), " 2.67"},
      {5, 1, real(4.35), "  4.3"},
      {10, 4, real(10.00015), "   10.0001"},
      {7, 4, real(0.00035), " 0.0003"},
      {7, 2, real(0.125), "   0.12"},  // an exact tie goes to the even digit
      {7, 2, real(-0.004), "   0.00"},
      {7, 2, real(12345.678), "*******"},
  };
  for (const Case& c : cases) EXPECT_EQ(F(c.w, c.d, c.v), c.want) << double(c.v);
}

// Every field of the step report (F7.2, F10.2, F10.4) against the exactly rounded digits of
// std::to_chars, over reals of the build's own type across the magnitudes a report shows.
TEST(RealRecords, FixedFieldAgreesWithExactRoundingOverManyValues) {
  std::mt19937_64 gen(13);
  std::uniform_real_distribution<double> exponent(-6.0, 6.0);
  const int fields[][2] = {{7, 2}, {10, 2}, {10, 4}};
  for (int n = 0; n < 200000; ++n) {
    const real v = real(std::pow(10.0, exponent(gen)) * (n % 2 ? -1.0 : 1.0));
    for (const auto& [w, d] : fields) {
      char digits[64];
      const auto res = std::to_chars(digits, digits + sizeof digits, std::fabs(double(v)),
                                     std::chars_format::fixed, d);
      std::string want(digits, res.ptr);
      if (want.find_first_not_of("0.") != std::string::npos && v < 0) want = "-" + want;
      if (want.size() > std::size_t(w)) want = std::string(std::size_t(w), '*');
      want = std::string(std::size_t(w) - want.size(), ' ') + want;
      ASSERT_EQ(F(w, d, v), want) << "F" << w << "." << d << " of " << double(v);
    }
  }
}

// The largest real of the build fills a fixed field with asterisks, however many integer
// digits it has (39 for a float, 309 for a double).
TEST(RealRecords, LargestRealGivesAsterisks) {
  const real big = std::numeric_limits<real>::max();
  EXPECT_EQ(F(10, 2, big), "**********");
  EXPECT_EQ(F(7, 2, -big), "*******");
}

// Only a double has three-digit exponents; the letter E gives way to the third digit, so the
// field keeps its width.
TEST(RealRecords, ThreeDigitExponentTakesThePlaceOfTheLetter) {
  if (!is_double) GTEST_SKIP() << "a float's exponent has two digits";
  EXPECT_EQ(E(10, 3, real(1.0e-101)), " 0.100-100");
  EXPECT_EQ(E(10, 3, real(-2.5e200)), "-0.250+201");
  EXPECT_EQ(E(10, 3, real(1.0e-100)), " 0.100E-99");
  EXPECT_EQ(G(real(1.0e-100)), "  1.0000000-100");
  EXPECT_EQ(G(real(-1.5e300)), " -1.5000000+300");
  EXPECT_EQ(G(real(1.0e99)), "  1.0000000E+99");
}

class RealInput : public ::testing::Test {
 protected:
  real read(std::string_view text) {
    sb_.write_file("d", text);
    connect_old(deck_unit, "d");
    real v = -1;
    read_list(deck_unit, {v});
    return v;
  }
  testing::Sandbox sb_;
};

// A deck value is rounded once, from the decimal to the build's own type: the double build
// reads 0.01 as the double nearest 0.01, not as the float 0.01 widened.
TEST_F(RealInput, DecimalIsRoundedOnceToTheBuildsType) {
  EXPECT_EQ(read("0.01\n"), is_double ? real(0.01) : real(0.01f));
  EXPECT_EQ(read("1000.1\n"), is_double ? real(1000.1) : real(1000.1f));
  // Half a float unit above 1: the float build rounds it to 1 (ties to even), the double
  // build keeps it.
  EXPECT_EQ(read("1.000000059604644775390625\n"), is_double ? real(1.0 + 0x1p-24) : real(1.0f));
}

// What lies beyond a float's range is a conversion error in the float build and a value in
// the double build.
TEST_F(RealInput, RangeIsTheBuildsOwn) {
  if (is_double) {
    EXPECT_EQ(read("1.0e300\n"), real(1.0e300));
  } else {
    sb_.write_file("d", "1.0e300\n");
    connect_old(deck_unit, "d");
    real v = 0;
    EXPECT_EQ(testing::run_end_status([&] { read_list(deck_unit, {v}); }), exit_io_error);
  }
}

}  // namespace
}  // namespace cvsim
