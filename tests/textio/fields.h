// The edit descriptors as strings, for the tests of the fields: I(2, 3) is " 3". Each field
// starts filled with '?', so a column the edit leaves unwritten shows.
#pragma once

#include <string>

#include "textio/edit.h"

namespace cvsim::testing {

inline std::string I(int w, int v) {
  std::string s(static_cast<std::size_t>(w), '?');
  edit_i(s.data(), w, v);
  return s;
}
inline std::string F(int w, int d, real v) {
  std::string s(static_cast<std::size_t>(w), '?');
  edit_f(s.data(), w, d, v);
  return s;
}
inline std::string E(int w, int d, real v) {
  std::string s(static_cast<std::size_t>(w), '?');
  edit_e(s.data(), w, d, v);
  return s;
}
// The list-directed float field.
inline std::string G(real v) {
  std::string s(list_float_width, '?');
  edit_list_float(s.data(), v);
  return s;
}

}  // namespace cvsim::testing
