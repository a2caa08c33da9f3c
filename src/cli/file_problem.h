// A problem found in a file named on the command line: what the run says and how it ends; and
// the whole-file read that both the restart file and the schedule use.
#pragma once

#include <optional>
#include <string>

#include "model/run_end.h"

namespace cvsim {

// A restart file or schedule whose content is refused, or a deck that describes another
// network than the restart file it should continue: EX_DATAERR of sysexits.h.
inline constexpr int exit_data_error = 65;

// `message` is one line without its line end, in the form "file:line:column: error: ..."
// (or "file: error: ..." where no place in the file is to blame), so that an editor can jump
// to it; a problem that lists several findings adds one indented line for each. `status` is the
// exit status of the run it stops: exit_io_error when the file cannot be read or written (or would
// be written over), exit_data_error when its content is refused. Nothing has been written when a
// problem is reported.
struct FileProblem {
  std::string message;
  int status = exit_data_error;
};

// "file:line:column: error: what", the one form every located problem takes.
inline FileProblem located_problem(const std::string& file, long line, long column,
                                   const std::string& what) {
  return {file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + what,
          exit_data_error};
}

// "file: error: what" for a problem of the file as a whole.
inline FileProblem file_problem(const std::string& file, const std::string& what, int status) {
  return {file + ": error: " + what, status};
}

// Reads the whole of the file at `path` into `text`. Refuses a folder, a file that cannot be
// opened or read (exit_io_error) and one longer than `max_bytes` (exit_data_error); `kind`
// names what the file should be ("a restart file") in those messages.
std::optional<FileProblem> read_text_file(const std::string& path, long max_bytes,
                                          const std::string& kind, std::string& text);

}  // namespace cvsim
