// Text records: list-directed and formatted transfers on the system's units, file connection,
// the existence test and the ends of the run.
//
// Units: 5 console input, 6 console output, 9 the input deck, 10 "cv.out", 11 "cv.set".
// Console records end with "\n", file records with "\r\n". Output is buffered; the buffers are
// written at the flush points (flush_units) and when they fill, never per record.
// Every connect, read or write failure ends the run through fatal_io (exit status 1).
#pragma once

#include <initializer_list>
#include <string_view>

#include "model/store.h"

namespace cvsim {

inline constexpr int console_in = 5;
inline constexpr int console_out = 6;
inline constexpr int deck_unit = 9;
inline constexpr int report_unit = 10;
inline constexpr int set_unit = 11;

// Exit statuses of the whole program.
inline constexpr int exit_normal = 0;
inline constexpr int exit_io_error = 1;
inline constexpr int exit_deck_rejected = 2;
inline constexpr int exit_singular = 3;

// Thrown by end_run and fatal_io; only the driver catches it.
struct RunEnd {
  int status;
};

// Ends the run with the given exit status. The driver closes every unit.
[[noreturn]] void end_run(int status);

// The fatal input/output errors and their numbers.
inline constexpr int err_open = 30;
inline constexpr int err_not_found = 29;
inline constexpr int err_exists = 10;
inline constexpr int err_denied = 9;
inline constexpr int err_eof = 24;
inline constexpr int err_syntax = 59;
inline constexpr int err_conversion = 64;
inline constexpr int err_write = 38;

// Writes "cvsim: severe (N): TEXT" for unit `unit` on standard error and ends the run with
// exit status 1.
[[noreturn]] void fatal_io(int number, int unit);

// One item of an output record: an integer, a float or a text.
class Item {
 public:
  enum class Kind { integer, floating, text };
  Item(int v) : kind_(Kind::integer), i_(v) {}
  Item(real v) : kind_(Kind::floating), r_(v) {}
  Item(std::string_view v) : kind_(Kind::text), t_(v) {}
  Item(const char* v) : kind_(Kind::text), t_(v) {}

  Kind kind() const { return kind_; }
  int integer() const { return i_; }
  real floating() const { return r_; }
  std::string_view text() const { return t_; }

 private:
  Kind kind_;
  int i_ = 0;
  real r_ = 0;
  std::string_view t_;
};

// Writes one list-directed record (more than one line where the 80-column limit forces it).
void write_list(int unit, std::initializer_list<Item> items);

// The system's formats, each a fixed list of edit descriptors.
enum class Format {
  node_elevation,  // I2, 1X, F10.3, 5X, F10.3
  node_table,      // I2, 1X, F8.2, 1X, F8.2, 3X, F8.2, 1X, F8.2
  volume_table,    // 2X, I2, 5X, E10.3, 10X, F8.4
  link_table,      // I2, 2X, I2, 2X, I2, 2X, F7.3, 2X, E10.3, F7.2, F7.2, 2X, E10.3
  boundary_table,  // I2, 8X, I2
  count_line,      // 5X, I2, 7X, I2
  title,           // A (as input, A is read_line: the title and the quit answer)
  prompt,          // "Provide name of the input file:"
  step_header,     // " n    p      dc      dm   enth      x     alpha      qs  t    "
  step_node,       // I2, 1X, 3(F7.2), 1X, 3(F7.2), F10.2, 1X, F7.2
  step_link,       // I2, 6X, F10.2, 6X, F10.4
};

// Writes one formatted record; `items` match the format's data descriptors in number and kind.
void write_formatted(int unit, Format format, std::initializer_list<Item> items = {});

// Writes the same formatted record on two units, first on `unit`, then on `also`; the record
// is built once.
void write_formatted(int unit, int also, Format format, std::initializer_list<Item> items);

// A fixed-length text variable, filled with blanks.
template <int N>
struct Text {
  char c[N];
  Text() {
    for (char& ch : c) ch = ' ';
  }
  static constexpr int length = N;
  std::string_view view() const { return std::string_view(c, N); }
};

// One target of a list-directed read: an integer, a float or a fixed-length text.
class Target {
 public:
  enum class Kind { integer, floating, text };
  Target(int& v) : kind_(Kind::integer), i_(&v) {}
  Target(real& v) : kind_(Kind::floating), r_(&v) {}
  template <int N>
  Target(Text<N>& v) : kind_(Kind::text), t_(v.c), len_(N) {}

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
  bool scan_value();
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

// Reads the next whole line into a text variable (format (A)): cut or blank-filled.
template <int N>
void read_line(int unit, Text<N>& v);
void read_line(int unit, char* text, int length);
template <int N>
void read_line(int unit, Text<N>& v) {
  read_line(unit, v.c, N);
}

// True when a file of that name exists (trailing blanks removed); a directory counts.
bool file_exists(std::string_view name);

// Connects unit 9 (for reading) or unit 10 (for writing) to an existing file. Unit 10 is
// rewritten from its start by the first record written to it.
void connect_old(int unit, std::string_view name);

// Connects unit 11 to a file that must not exist yet, created empty.
void connect_new(int unit, std::string_view name);

// A flush point: every output unit's buffered records are written.
void flush_units();

// The end of the run: flushes and closes every unit. Returns false when a buffered record
// could not be written (the error has then been reported on standard error).
bool close_units();

// Points the console at other descriptors and forgets every connection; for in-process runs.
void reset_units(int in_fd = 0, int out_fd = 1, int err_fd = 2);

}  // namespace cvsim
