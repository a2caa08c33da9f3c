// Edit descriptors: I, F, E and the list-directed integer and float fields.
#include "textio/edit.h"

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
// 7); fixed_digits rests on it.
constexpr int max_decimals = 7;

void fill(char* out, int w, char c) {
  for (int k = 0; k < w; ++k) out[k] = c;
}

// Right-justifies text of length n in a field of w columns; asterisks when it does not fit.
void place(char* out, int w, const char* text, int n) {
  if (n > w) {
    ++run_notes.asterisk_fields;
    fill(out, w, '*');
    return;
  }
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), text, static_cast<size_t>(n));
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

// The magnitude rounded to d decimals (0 to max_decimals), as "123.45" or "0.50" (no point
// for d = 0); returns the length. For a float and up to 7 decimals, the magnitude times 10^d is
// exact in a double (24 + 17 bits); while that product stays below 2^53, rounding it to an
// integer, ties to even, rounds the exact binary value just as std::to_chars does, at a
// fraction of its cost; every field of the float step report takes this way. A double's
// product is itself rounded (0.015 times 100 gives 1.5, though 0.015 lies below it), so a
// double always takes std::to_chars.
int fixed_digits(double magnitude, int d, char* digits) {
  constexpr double scale[max_decimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  assert(d >= 0 && d <= max_decimals);
  if (!scaled_fixed_is_exact || !(magnitude * scale[d] < 9.0e15)) {
    const auto res =
        std::to_chars(digits, digits + digit_room, magnitude, std::chars_format::fixed, d);
    return static_cast<int>(res.ptr - digits);
  }
  const auto scaled = static_cast<std::int64_t>(std::nearbyint(magnitude * scale[d]));
  const auto unit = static_cast<std::int64_t>(scale[d]);
  const auto res = std::to_chars(digits, digits + digit_room, scaled / unit);
  int n = static_cast<int>(res.ptr - digits);
  if (d == 0) return n;
  digits[n++] = '.';
  std::int64_t fraction = scaled % unit;
  for (int k = d - 1; k >= 0; --k) {
    digits[n + k] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return n + d;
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
  char buf[16];  // a 32-bit integer has at most 11 characters
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  place(out, w, buf, static_cast<int>(res.ptr - buf));
}

void edit_f(char* out, int w, int d, real value) {
  if (place_special(out, w, value)) return;
  char digits[digit_room + 1];  // the digits and, for d = 0, a point after them
  int n = fixed_digits(std::fabs(static_cast<double>(value)), d, digits);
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
