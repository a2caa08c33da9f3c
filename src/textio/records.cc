// List-directed and formatted output records, and the text-line read.
//
// A list-directed line holds at most 80 columns. Integers take 12 columns and floats 15;
// a text is written as it stands, after one blank when it starts the line. An item that does
// not fit the columns left starts a new line; a text longer than a whole line is cut into
// pieces that fill each line, every continuation line starting with one blank.
#include "textio/records.h"

#include <cstring>

#include "textio/edit.h"
#include "textio/formats.h"
#include "textio/units.h"

namespace cvsim {
namespace {

constexpr int line_columns = 80;

// The line in hand into a text variable of `length` characters, cut or blank-filled; the next
// read starts on a new line.
void take_line(InUnit& u, char* text, int length) {
  u.have_line = false;
  const int n = static_cast<int>(u.line.size()) < length ? static_cast<int>(u.line.size()) : length;
  std::memcpy(text, u.line.data(), static_cast<std::size_t>(n));
  std::memset(text + n, ' ', static_cast<std::size_t>(length - n));
}

// The longest formatted record has 64 columns; a title item 70. 256 leaves room for any
// text item a caller passes to the A descriptor.
constexpr int formatted_room = 256;

class ListLine {
 public:
  explicit ListLine(int unit) : unit_(unit) {}

  void field(const char* text, int n) {
    if (len_ + n > line_columns) emit();
    append(text, n);
  }

  void text(std::string_view t) {
    if (len_ > 0 && len_ + static_cast<int>(t.size()) > line_columns) emit();
    while (true) {
      if (len_ == 0) append(" ", 1);
      const int room = line_columns - len_;
      if (static_cast<int>(t.size()) <= room) {
        append(t.data(), static_cast<int>(t.size()));
        return;
      }
      append(t.data(), room);
      t.remove_prefix(static_cast<std::size_t>(room));
      emit();
    }
  }

  // The record's last line; a record with no items is one blank.
  void finish() {
    if (len_ == 0) append(" ", 1);
    emit();
  }

 private:
  void append(const char* p, int n) {
    std::memcpy(buf_ + len_, p, static_cast<std::size_t>(n));
    len_ += n;
  }
  void emit() {
    put_record(unit_, buf_, static_cast<std::size_t>(len_));
    len_ = 0;
  }

  int unit_;
  int len_ = 0;
  char buf_[line_columns];
};

// Builds a formatted record into buf (formatted_room characters) and returns its length. The
// line is blanked first, so X skips its columns and the I and F fields write only what is not
// blank.
int build_formatted(char* buf, Format format, std::initializer_list<Item> items) {
  std::memset(buf, ' ', formatted_room);
  int len = 0;
  const Item* item = items.begin();
  for (const Descriptor& d : descriptors(format)) {
    switch (d.kind) {
      case Descriptor::Kind::i:
        assert(item != items.end() && item->kind() == Item::Kind::integer);
        edit_i_on_blanks(buf + len, d.w, (item++)->integer());
        len += d.w;
        break;
      case Descriptor::Kind::f:
        assert(item != items.end() && item->kind() == Item::Kind::floating);
        edit_f_on_blanks(buf + len, d.w, d.d, (item++)->floating());
        len += d.w;
        break;
      case Descriptor::Kind::e:
        assert(item != items.end() && item->kind() == Item::Kind::floating);
        edit_e(buf + len, d.w, d.d, (item++)->floating());
        len += d.w;
        break;
      case Descriptor::Kind::x:
        len += d.w;
        break;
      case Descriptor::Kind::a: {
        assert(item != items.end() && item->kind() == Item::Kind::text);
        const std::string_view t = (item++)->text();
        const int n = static_cast<int>(t.size()) < formatted_room - len ? static_cast<int>(t.size())
                                                                        : formatted_room - len;
        std::memcpy(buf + len, t.data(), static_cast<std::size_t>(n));
        len += n;
        break;
      }
      case Descriptor::Kind::literal: {
        const int n = static_cast<int>(std::strlen(d.text));
        std::memcpy(buf + len, d.text, static_cast<std::size_t>(n));
        len += n;
        break;
      }
    }
  }
  assert(item == items.end());
  return len;
}

}  // namespace

void write_list(int unit, std::initializer_list<Item> items) {
  ListLine line(unit);
  char field[list_float_width];
  for (const Item& item : items) {
    switch (item.kind()) {
      case Item::Kind::integer:
        edit_list_int(field, item.integer());
        line.field(field, list_int_width);
        break;
      case Item::Kind::floating:
        edit_list_float(field, item.floating());
        line.field(field, list_float_width);
        break;
      case Item::Kind::text:
        line.text(item.text());
        break;
    }
  }
  line.finish();
}

void write_formatted(int unit, Format format, std::initializer_list<Item> items) {
  char buf[formatted_room];
  const int len = build_formatted(buf, format, items);
  put_record(unit, buf, static_cast<std::size_t>(len));
}

void write_formatted(int unit, int also, Format format, std::initializer_list<Item> items) {
  char buf[formatted_room];
  const int len = build_formatted(buf, format, items);
  put_record(unit, buf, static_cast<std::size_t>(len));
  put_record(also, buf, static_cast<std::size_t>(len));
}

void read_line(int unit, char* text, int length) {
  if (unit == console_in) flush_for_console_read();
  InUnit& u = in_unit(unit);
  if (!next_line(u)) fatal_io(err_eof, unit);
  take_line(u, text, length);
}

bool read_line(int unit, char* text, int length, ReadProblem& problem) {
  InUnit& u = in_unit(unit);
  const std::size_t last_length = u.line.size();  // next_line clears it
  if (!next_line(u)) {
    problem = {err_eof, u.line_number, static_cast<int>(last_length) + 1, ""};
    return false;
  }
  take_line(u, text, length);
  return true;
}

}  // namespace cvsim
