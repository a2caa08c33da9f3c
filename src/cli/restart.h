// The restart file: the whole state of a run between two steps, saved so that a later run
// goes on from it exactly as the run would have gone on itself.
//
// Holds every cell of the model store (work arrays and the pressure system included, so that a
// restored store is the saved one bit for bit), the input routine's variables that the reports
// print (cvi_vars), the number of steps the run has taken and the quantities a schedule drove.
// Reals are hexadecimal float text, which reads back to the same bits; the file names its
// format, the program that wrote it and the precision of `real`, and ends with a checksum of
// everything before it. docs/restart.md describes the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_problem.h"
#include "model/store.h"

namespace cvsim {

// The format this program writes and the only one it reads.
inline constexpr int restart_format = 1;

// What a continuation needs besides the model store and cvi_vars.
struct RestartInfo {
  std::int64_t steps = 0;  // steps taken since the input phase, over every run
  // The deck's print interval, which a batch without its own takes; the store's mprt is the
  // last batch's.
  int deck_mprt = 0;
  std::vector<std::string> scheduled;  // the schedule columns in force (p_1, rlink_7, ...)
};

// The whole restart file for the present store, cvi_vars and `position`.
std::string restart_text(const RestartInfo& position);

// The last line of a restart file whose lines before it are `content`: "checksum fnv1a64 " and
// 16 hexadecimal digits of the FNV-1a hash of those bytes.
std::string checksum_line(std::string_view content);

// Before the first step: whether `path` may receive the restart file when the run ends. Refuses
// an existing file unless `overwrite`, a directory, and a folder that does not exist or cannot
// be written, so that a long run never ends unable to save.
std::optional<FileProblem> check_save_target(const std::string& path, bool overwrite);

// Writes the restart file: into a new temporary file beside `path`, then moved onto `path` in
// one step, so that a failed write leaves whatever was there. Without `overwrite` an existing
// `path` is never replaced, even one that appeared during the run.
std::optional<FileProblem> save_restart(const std::string& path, const RestartInfo& position,
                                        bool overwrite);

// Reads a restart file. On success fills the store, cvi_vars and `position`; on a problem
// changes none of them and says what is wrong and where.
std::optional<FileProblem> load_restart(const std::string& path, RestartInfo& position);

// The same for a file's text; `name` is what the messages call it.
std::optional<FileProblem> read_restart(std::string_view text, const std::string& name,
                                        RestartInfo& position);

// How the network a deck describes differs from the restored one, one line a difference
// ("link 3: xk is 2.5 in the deck, 4 in the restart file"); empty when it is the same network.
// Compares what the deck fixes and no run changes (sizes, boundary flags, link ends, loss
// coefficients, areas, inertias, volumes, node areas and elevations), and the area factors and
// heat inputs except those the saved run's schedule drove.
std::vector<std::string> network_differences(const Store& deck, const Store& restored,
                                             const std::vector<std::string>& scheduled);

// The deck check of a continuation that names a deck: nothing for the same network, else one
// problem whose message has a line for the deck and an indented line per difference.
std::optional<FileProblem> check_same_network(const Store& deck, const Store& restored,
                                              const std::vector<std::string>& scheduled,
                                              const std::string& deck_name,
                                              const std::string& restart_name);

}  // namespace cvsim
