// The units behind the text records: connection state, output buffers, line input.
//
// Internal to textio. Output units: 6 console, 10 "cv.out", 11 "cv.set"; input units: 5
// console, 9 the deck. All storage is static; a record never allocates.
#pragma once

#include <cstddef>
#include <string>

namespace cvsim {

// Room for a file name as used to connect it (deck names are 16 characters).
inline constexpr int name_room = 64;

// An output buffer holds many records; it is written at the flush points or when full.
inline constexpr std::size_t out_buffer_room = 1 << 16;
inline constexpr std::size_t in_buffer_room = 1 << 16;

struct OutUnit {
  int number = 0;
  int fd = -1;
  bool connected = false;
  bool console = false;
  bool owns_fd = false;
  bool truncate_pending = false;  // "cv.out" is rewritten from its start by the first record
  char name[name_room] = {};
  std::size_t used = 0;
  char buf[out_buffer_room];
};

struct InUnit {
  int number = 0;
  int fd = -1;
  bool connected = false;
  bool owns_fd = false;
  bool at_end = false;
  char name[name_room] = {};
  long line_number = 0;    // of the line in `line`
  std::string line;        // the line in hand, without its line end
  std::size_t pos = 0;     // next character of `line` to scan
  bool have_line = false;  // false: the next read starts on a new line
  std::string value;       // the list-directed value in hand
  std::size_t start = 0, end = 0;
  char buf[in_buffer_room];
};

OutUnit& out_unit(int number);
InUnit& in_unit(int number);

// Appends one record and its line end ("\n" on the console, "\r\n" in files).
void put_record(int number, const char* text, std::size_t n);

// Reads the next line of an input unit into u.line; false at the end of the input.
bool next_line(InUnit& u);

// Before a console read: the console and the files are flushed.
void flush_for_console_read();

}  // namespace cvsim
