// Edit descriptors: I, F, E and the list-directed integer and float fields.
#include "textio/edit.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/run_notes.h"

namespace cvsim {
namespace {

// Room for the digits of any real in fixed form: its integer digits (39 for a float, 309 for a
// double), a point and up to 7 decimals (max_decimals), and for the significant digits of any
// E field.
constexpr int digit_room = std::numeric_limits<real>::max_exponent10 + 1 + 56;

// A real of p significant bits times 10^d (d at most 7, so 5^d has at most 17 bits) is exact
// in a double when p + 17 is at most 53: true for a float, not for a double.
constexpr bool scaled_fixed_is_exact =
    std::numeric_limits<real>::digits + 17 <= std::numeric_limits<double>::digits;

// The most decimals a field of the system asks for (F10.4, F8.4 and the list-directed float's
// 7); edit_f's scaled way rests on it.
constexpr int max_decimals = 7;

void fill(char* out, int w, char c) {
  for (int k = 0; k < w; ++k) out[k] = c;
}

// The field of a value that does not fit it.
void asterisks(char* out, int w) {
  ++run_notes.asterisk_fields;
  fill(out, w, '*');
}

// Right-justifies text of length n in a field of w columns; asterisks when it does not fit.
void place(char* out, int w, const char* text, int n) {
  if (n > w) {
    asterisks(out, w);
    return;
  }
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), text, static_cast<size_t>(n));
}

// The two digits of each number 0..99, "00" to "99": digits are written two at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

void put_pair(char*& end, std::uint32_t v) {
  end -= 2;
  std::memcpy(end, &digit_pairs[static_cast<std::size_t>(2 * (v % 100))], 2);
}

// Writes the last `count` decimal digits of v right to left, ending just before `end`, zeros
// included; returns v without them.
std::uint32_t put_digits(char*& end, std::uint32_t v, int count) {
  for (; count >= 2; count -= 2) {
    put_pair(end, v);
    v /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return v;
}

// Writes the decimal digits of v (none for 0) right to left, ending just before `end`, while
// more than `keep` columns are left after `start`; false when they do not all fit.
bool put_all_digits(char*& end, std::uint32_t v, const char* start, int keep) {
  for (; v >= 10; v /= 100) {
    if (end - start < keep + 2) return false;
    put_pair(end, v);
  }
  if (v == 0) return true;
  if (end - start <= keep) return false;
  *--end = static_cast<char>('0' + v);
  return true;
}

// NaN and infinities in a numeric field. Returns false for a finite value.
bool place_special(char* out, int w, real value) {
  if (std::isnan(value)) {
    place(out, w, "NaN", 3);
    return true;
  }
  if (!std::isinf(value)) return false;
  if (value > 0) {
    if (w >= 8)
      place(out, w, "Infinity", 8);
    else
      place(out, w, "Inf", 3);
  } else {
    if (w >= 9)
      place(out, w, "-Infinity", 9);
    else
      place(out, w, "-Inf", 4);
  }
  return true;
}

// The value in scientific form with `sig` significant digits: the digits (no point) into
// `digits` and the decimal exponent of the first digit. The value must be finite, not zero.
int scientific_digits(real value, int sig, char* digits) {
  char buf[digit_room];
  const double magnitude = std::fabs(static_cast<double>(value));
  const auto res =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, sig - 1);
  int n = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
  return exponent;
}

// From 2^52 up, the doubles are integers, 1 apart below 2^53.
constexpr double two_to_52 = 4503599627370496.0;

// The scaled magnitudes below 2^31 are written from a 32-bit unsigned integer, which holds
// them rounded (2^31 at the most).
constexpr double two_to_31 = 2147483648.0;

// x, from 0 up to 2^52, rounded to an integer, ties to even, as std::nearbyint rounds it but
// without a call: x + 2^52 lies where the doubles are the integers, so the sum is x rounded to
// an integer (to nearest, ties to even: the program never changes the rounding mode), and
// taking 2^52 away again is exact.
double round_to_integer(double x) {
  return (x + two_to_52) - two_to_52;
}

// Powers of ten up to 10^max_decimals, as exact doubles.
constexpr double decimal_scale[max_decimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};

// The magnitude rounded to d decimals (0 to max_decimals) by std::to_chars, as "123.45" or
// "0.50" (no point for d = 0); returns the length.
int fixed_digits(double magnitude, int d, char* digits) {
  const auto res =
      std::to_chars(digits, digits + digit_room, magnitude, std::chars_format::fixed, d);
  return static_cast<int>(res.ptr - digits);
}

// An F field from the magnitude times 10^d rounded to an integer (scaled), written right to
// left into w columns that hold blanks: the d decimals, the point, the integer digits (a lone
// zero left out where the field has no room for it), the sign; asterisks when it does not
// fit. These are the characters edit_f's general way builds from the same digits.
void scaled_fixed_on_blanks(char* out, int w, int d, std::uint32_t scaled, bool minus) {
  const int sign = minus ? 1 : 0;
  if (sign + 1 + d > w) {  // not even ".50" fits
    asterisks(out, w);
    return;
  }
  char* end = out + w;
  scaled = put_digits(end, scaled, d);
  *--end = '.';
  if (scaled == 0) {
    if (end - out > sign) *--end = '0';
  } else if (!put_all_digits(end, scaled, out, sign)) {
    asterisks(out, w);
    return;
  }
  if (minus) *--end = '-';
}

// Appends the four characters of a decimal exponent: E, the sign and two digits ("E+04"). A
// float's exponent never needs a third digit (its range is 1.4E-45 to 3.4E+38); a double's
// can (1.0E-100), and then the letter gives way to the digits, as Fortran writes it: "-100".
// Returns the new length.
int append_exponent(char* text, int len, int exponent) {
  const int e = exponent < 0 ? -exponent : exponent;
  if (e < 100) text[len++] = 'E';
  text[len++] = exponent < 0 ? '-' : '+';
  if (e >= 100) text[len++] = static_cast<char>('0' + e / 100);
  text[len++] = static_cast<char>('0' + e / 10 % 10);
  text[len++] = static_cast<char>('0' + e % 10);
  return len;
}

}  // namespace

void edit_i(char* out, int w, int value) {
  fill(out, w, ' ');
  edit_i_on_blanks(out, w, value);
}

void edit_i_on_blanks(char* out, int w, int value) {
  // The magnitude in unsigned arithmetic, where that of -2^31 exists.
  const std::uint32_t u = static_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = value < 0 ? 0u - u : u;
  const int sign = value < 0 ? 1 : 0;
  char* end = out + w;
  if (magnitude == 0) {
    *--end = '0';
  } else if (!put_all_digits(end, magnitude, out, sign)) {
    asterisks(out, w);
    return;
  }
  if (sign == 1) *--end = '-';
}

void edit_f(char* out, int w, int d, real value) {
  fill(out, w, ' ');
  edit_f_on_blanks(out, w, d, value);
}

// For a float and up to 7 decimals, the magnitude times 10^d is exact in a double (24 + 17
// bits), and rounding it to an integer, ties to even, rounds the exact binary value just as
// std::to_chars does, at a fraction of its cost. Below 2^31 the rounded product fits a 32-bit
// unsigned integer, whose digits are cheap to write: every field of the float step report
// takes this way, larger products take std::to_chars. A double's product is itself rounded
// (0.015 times 100 gives 1.5, though 0.015 lies below it), so a double always takes
// std::to_chars.
void edit_f_on_blanks(char* out, int w, int d, real value) {
  assert(d >= 0 && d <= max_decimals);
  const double magnitude = std::fabs(static_cast<double>(value));
  // Not below 2^31: NaN and the infinities either.
  if (scaled_fixed_is_exact && magnitude * decimal_scale[d] < two_to_31) {
    const auto scaled = static_cast<std::uint32_t>(round_to_integer(magnitude * decimal_scale[d]));
    scaled_fixed_on_blanks(out, w, d, scaled, value < 0 && scaled != 0);
    return;
  }
  if (place_special(out, w, value)) return;
  char digits[digit_room + 1];  // the digits and, for d = 0, a point after them
  int n = fixed_digits(magnitude, d, digits);
  if (d == 0 && n < digit_room + 1) digits[n++] = '.';
  bool all_zero = true;
  for (int k = 0; k < n; ++k) all_zero = all_zero && (digits[k] == '0' || digits[k] == '.');
  const bool minus = value < 0 && !all_zero;

  char text[digit_room + 2];
  int len = 0;
  if (minus) text[len++] = '-';
  const char* body = digits;
  int body_len = n;
  // The zero before the point is written only where the field has room for it.
  if (digits[0] == '0' && digits[1] == '.' && len + n > w) {
    ++body;
    --body_len;
  }
  std::memcpy(text + len, body, static_cast<size_t>(body_len));
  len += body_len;
  place(out, w, text, len);
}

void edit_e(char* out, int w, int d, real value) {
  if (place_special(out, w, value)) return;
  char digits[digit_room];
  int exponent = 0;
  if (value == 0) {
    fill(digits, d, '0');
  } else {
    exponent = scientific_digits(value, d, digits) + 1;
  }
  char text[digit_room];
  int len = 0;
  if (value < 0) text[len++] = '-';
  const int full = len + 2 + d + 4;
  if (full <= w) text[len++] = '0';
  text[len++] = '.';
  std::memcpy(text + len, digits, static_cast<size_t>(d));
  len += d;
  len = append_exponent(text, len, exponent);
  place(out, w, text, len);
}

void edit_list_int(char* out, int value) {
  edit_i(out, list_int_width, value);
}

void edit_list_float(char* out, real value) {
  const int w = list_float_width;
  if (place_special(out, w, value)) return;
  if (value == 0) {
    place(out, w, "0.0000000E+00", 13);
    return;
  }
  char digits[digit_room];
  const int exponent7 = scientific_digits(value, 7, digits);
  char text[32];  // a sign, 8 digits, a point and a 4-character exponent at the most
  int len = 0;
  if (value < 0) text[len++] = '-';
  if (exponent7 >= -1 && exponent7 <= 6) {
    // Fixed form: k = exponent7 + 1 digits before the point, 7 - k after it.
    if (exponent7 == -1) {
      text[len++] = '0';
      text[len++] = '.';
      std::memcpy(text + len, digits, 7);
      len += 7;
    } else {
      const int k = exponent7 + 1;
      std::memcpy(text + len, digits, static_cast<size_t>(k));
      len += k;
      text[len++] = '.';
      std::memcpy(text + len, digits + k, static_cast<size_t>(7 - k));
      len += 7 - k;
    }
    place(out, 11, text, len);
    fill(out + 11, 4, ' ');
    return;
  }
  const int exponent = scientific_digits(value, 8, digits);
  text[len++] = digits[0];
  text[len++] = '.';
  std::memcpy(text + len, digits + 1, 7);
  len += 7;
  len = append_exponent(text, len, exponent);
  place(out, w, text, len);
}

}  // namespace cvsim
