// List-directed input: values separated by blanks, tabs or one comma, over as many lines as
// the targets need; slash, null values, r*v and r*, quoted texts.
//
// Errors end the run through fatal_io (exit status 1): 24 when the input ends first, 59 for a
// broken list syntax, 64 for a value that does not convert to its target.
#pragma once

#include <initializer_list>
#include <string_view>

#include "model/store.h"
#include "textio/records.h"

namespace cvsim {

// The longest text a list-directed read may fill (the deck name has 16 characters). A quoted
// value keeps this many characters at most, so that a quote left open over many lines needs
// no more room than its target.
inline constexpr int text_target_room = 80;

// One target of a list-directed read: an integer, a float or a fixed-length text.
class Target {
 public:
  enum class Kind { integer, floating, text };
  Target(int& v) : kind_(Kind::integer), i_(&v) {}
  Target(real& v) : kind_(Kind::floating), r_(&v) {}
  template <int N>
  Target(Text<N>& v) : kind_(Kind::text), t_(v.c), len_(N) {
    static_assert(N <= text_target_room, "a quoted value keeps text_target_room characters");
  }

  Kind kind() const { return kind_; }
  int* integer() const { return i_; }
  real* floating() const { return r_; }
  char* text() const { return t_; }
  int length() const { return len_; }

 private:
  Kind kind_;
  int* i_ = nullptr;
  real* r_ = nullptr;
  char* t_ = nullptr;
  int len_ = 0;
};

// Reads one list-directed record from the next line on; targets not reached (slash) and null
// values keep their values.
void read_list(int unit, std::initializer_list<Target> targets);

// A list-directed read taken value by value, for a record whose later targets depend on an
// earlier value (the index j of a deck record chooses the element the rest fills, and is
// checked before the rest is read). read_list is this with each target in turn. The read
// starts at the beginning of the next line; the rest of the line after the last value taken
// is ignored, since the next read starts on a new line.
class ListRead {
 public:
  explicit ListRead(int unit);
  // Reads the next value into `target`; false once a slash has ended the record (the target
  // then keeps its value). A null value also leaves the target unchanged.
  bool next(Target target);
  // Reads the targets in turn until the list or the record ends.
  void rest(std::initializer_list<Target> targets);

 private:
  bool scan_value(Target::Kind kind);
  void scan_plain();
  void scan_quoted();
  void fetch_line();
  void convert(const Target& target) const;

  int unit_;
  bool comma_seen_ = true;  // at the start a comma gives a null value
  bool ended_ = false;
  int repeat_left_ = 0;
  bool repeat_null_ = false;
  bool quoted_ = false;
};

// One value's text converted as a list-directed read converts it into an integer or a float
// target, for values that reach the program by another road than a unit (the command line's
// batch values): the same text gives the same bits as the console answer. False when the text
// is not a value of that type; `out` is then unchanged.
bool convert_integer(std::string_view text, int& out);
bool convert_real(std::string_view text, real& out);

}  // namespace cvsim
