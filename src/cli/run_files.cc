// The files of a command-line run, the checks made before anything is written, and the
// input phase on them.
#include "cli/run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/command_line.h"
#include "input/cvi.h"
#include "input/cvi_vars.h"
#include "input/deck_selection.h"
#include "model/run_end.h"
#include "textio/units.h"

namespace cvsim {
namespace {

// Says why the run cannot go on, on standard error, and ends it.
[[noreturn]] void refuse(const std::string& message, int status = exit_io_error) {
  write_error_text("cvsim run: " + message + "\n");
  end_run(status);
}

std::string in_dir(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  return dir + (dir.back() == '/' ? "" : "/") + std::string(name);
}

// The units hold a name of up to name_room - 1 bytes, PATH_MAX: all the system opens.
void check_length(const std::string& path) {
  if (path.size() < static_cast<std::size_t>(name_room)) return;
  refuse(path.substr(0, 60) + "...: the path is longer than the system's limit of " +
         std::to_string(name_room - 1) + " bytes");
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The deck must survive the run: "cv.out" is rewritten, and "cv.set" replaced or refused.
void check_deck_is_no_output(const RunFiles& f) {
  const char* used = nullptr;
  if (same_file(f.deck, f.report)) {
    used = " is the report file of this run, which the run rewrites";
  }
  if (cvi_vars.iset == 1 && same_file(f.deck, f.settings)) {
    used = " is the settings dump it asks for, which the run writes anew";
  }
  if (used == nullptr) return;
  refuse("the deck " + f.deck + used + "; move the deck or choose another --dir", exit_usage);
}

// The trend is a file of its own: neither the deck, which the run must keep, nor "cv.out" or
// "cv.set", which the run writes. Compared by their resolved names, since a new "cv.out" does
// not exist yet, and as files, for another name of the same file.
void check_trend_is_no_other_file(const RunFiles& f) {
  if (f.trend.empty()) return;
  std::error_code e;
  const std::filesystem::path trend = std::filesystem::weakly_canonical(f.trend, e);
  const std::pair<const std::string*, const char*> others[] = {
      {&f.deck, "the deck"},
      {&f.report, "the report file cv.out"},
      {&f.settings, "the settings dump cv.set"}};
  for (const auto& [path, what] : others) {
    if (!same_file(f.trend, *path) && std::filesystem::weakly_canonical(*path, e) != trend) {
      continue;
    }
    refuse("--trend " + f.trend + " is " + what + " of this run; name a file of its own",
           exit_usage);
  }
}

// Opens the trend, when there is one; a name that cannot be written ends the run.
void open_trend(const RunFiles& f, Trend& trend, int every) {
  if (!f.trend.empty() && !trend.open(f.trend, every)) end_run(exit_io_error);
}

// A "cv.set" left by an earlier run stops a deck that asks for a new one, unless the run may
// replace it; nothing replaces a folder.
void check_old_settings(const RunFiles& f, bool overwrite) {
  struct stat st;
  if (cvi_vars.iset != 1 || ::lstat(f.settings.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode))
    refuse(f.settings + " is a folder; the deck asks for a file of that name");
  if (overwrite) return;
  refuse(f.settings + " exists, left by an earlier run, and the deck asks for a new one; " +
         "--overwrite replaces it");
}

// The output folder is a folder, or missing; make_dir makes a missing one.
void check_dir(const std::string& dir) {
  std::error_code error;
  if (dir.empty() || std::filesystem::is_directory(dir, error)) return;
  if (std::filesystem::exists(dir, error)) refuse("--dir " + dir + ": not a folder");
}

void make_dir(const std::string& dir) {
  std::error_code error;
  if (dir.empty() || std::filesystem::is_directory(dir, error)) return;
  std::filesystem::create_directories(dir, error);
  if (error) refuse("--dir " + dir + ": cannot make the folder: " + error.message());
}

void remove_old_settings(const std::string& settings) {
  if (cvi_vars.iset != 1 || ::unlink(settings.c_str()) == 0 || errno == ENOENT) return;
  refuse(settings + ": cannot replace it: " + std::strerror(errno));
}

}  // namespace

RunFiles files_of(const RunRequest& request) {
  return RunFiles{.deck = request.deck,
                  .dir = request.dir,
                  .report = in_dir(request.dir, "cv.out"),
                  .settings = in_dir(request.dir, "cv.set"),
                  .trend = request.trend};
}

void run_input_phase(const RunFiles& f, bool overwrite, Trend& trend, int every,
                     const std::function<void()>& before_flush) {
  for (const std::string* path : {&f.deck, &f.report, &f.settings}) check_length(*path);
  cvi_vars = CviVars{};
  open_deck(f.deck);
  check_deck_is_no_output(f);
  check_trend_is_no_other_file(f);
  check_old_settings(f, overwrite);
  check_dir(f.dir);
  make_dir(f.dir);
  open_trend(f, trend, every);
  connect_or_create(report_unit, f.report);
  if (overwrite) remove_old_settings(f.settings);
  open_settings_dump(f.settings);
  read_model();
  if (before_flush) before_flush();
  // As at the console, the end of the input phase is a flush point; the console's warnings
  // are shown too, as the console's first batch prompt would show them.
  flush_units();
  flush_console();
}

void connect_report(const RunFiles& f, Trend& trend, int every) {
  check_length(f.report);
  check_trend_is_no_other_file(f);
  check_dir(f.dir);
  make_dir(f.dir);
  open_trend(f, trend, every);
  connect_or_create(report_unit, f.report);
}

}  // namespace cvsim
