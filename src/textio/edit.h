// Edit descriptors: one function per kind of field, each writing exactly its width into `out`.
//
// Digits come first (std::to_chars with a precision rounds the exact binary value, ties to
// even), layout second. A value that does not fit its field gives a field of asterisks. Zero
// never shows a sign; NaN and infinities show "NaN", "Infinity"/"-Infinity" or, where the long
// form does not fit, "Inf"/"-Inf", right-justified.
#pragma once

#include "model/store.h"

namespace cvsim {

// Width of the list-directed integer and float fields.
inline constexpr int list_int_width = 12;
inline constexpr int list_float_width = 15;

// Iw: 3 in I2 gives " 3"; 100 in I2 gives "**".
void edit_i(char* out, int w, int value);

// Fw.d, d from 0 to 7: 0.5 in F8.2 gives "    0.50"; -0.004 in F7.2 gives "   0.00"; 12345.678 in
// F7.2 gives "*******".
void edit_f(char* out, int w, int d, real value);

// Ew.d: 1234.5 in E10.3 gives " 0.123E+04"; -0.00123 gives "-0.123E-02"; 0 gives
// " 0.000E+00". A three-digit exponent, which only a double can have, takes the place of the
// letter: 1.0e-101 gives " 0.100-100".
void edit_e(char* out, int w, int d, real value);

// Iw and Fw.d written into w columns that already hold blanks: only the characters that are
// not blanks are written (a field of asterisks or NaN whole). A formatted record blanks its
// line once and writes each field so.
void edit_i_on_blanks(char* out, int w, int value);
void edit_f_on_blanks(char* out, int w, int d, real value);

// The list-directed integer: 3 gives eleven blanks and "3".
void edit_list_int(char* out, int value);

// The list-directed float, 15 columns: a magnitude that rounds (7 digits) into 0.1 up to
// 10 000 000 is written fixed with 7 significant digits in 11 columns and 4 blanks
// ("   1.000000    ", "  0.5000000    ", "   9999999.    "); any other value, zero included,
// in exponent form with 8 digits ("  5.0000001E-02", "  0.0000000E+00", " -1.0000000E-03";
// a double's 1.0e-100 gives "  1.0000000-100").
void edit_list_float(char* out, real value);

}  // namespace cvsim
