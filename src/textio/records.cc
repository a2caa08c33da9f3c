// Placeholder until the text-record layer lands.
#include "textio/records.h"

namespace cvsim {

void fatal_io(int, int) { end_run(exit_io_error); }
void write_list(int, std::initializer_list<Item>) {}
void write_formatted(int, Format, std::initializer_list<Item>) {}
void read_list(int, std::initializer_list<Target>) { fatal_io(err_eof, console_in); }
void read_line(int, char*, int) { fatal_io(err_eof, console_in); }
bool file_exists(std::string_view) { return false; }
void connect_old(int, std::string_view) {}
void connect_new(int, std::string_view) {}
void flush_units() {}
bool close_units() { return true; }
void reset_units(int, int, int) {}

}  // namespace cvsim
