// Runs the input phase in-process on an inline deck (see cvi_run.h).
#include "input/cvi_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "input/cvi.h"
#include "model/store.h"
#include "textio/records.h"

namespace cvsim {

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CviRun run_cvi(const CviSetup& setup) {
  std::string dir_template = (fs::temp_directory_path() / "cvi_test_XXXXXX").string();
  const fs::path dir = mkdtemp(dir_template.data());
  std::string deck;
  for (const std::string& line : setup.deck) deck += line + setup.line_end;
  write_file(dir / setup.deck_name, deck);
  write_file(dir / "answers", setup.answers.empty() ? setup.deck_name + "\n" : setup.answers);
  write_file(dir / "cv.out", "");
  if (setup.stale_set) write_file(dir / "cv.set", "old\n");

  const fs::path home = fs::current_path();
  fs::current_path(dir);
  const int in = open("answers", O_RDONLY);
  const int out = open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  reset_store();
  reset_units(in, out, err);
  CviRun run;
  try {
    connect_old(report_unit, "cv.out");
    CVI();
  } catch (const RunEnd& end) {
    run.status = end.status;
  }
  close_units();
  reset_units();
  close(in);
  close(out);
  close(err);
  fs::current_path(home);

  run.console = read_file(dir / "console");
  run.stderr_text = read_file(dir / "stderr");
  run.cv_out = read_file(dir / "cv.out");
  run.has_set = fs::exists(dir / "cv.set");
  if (run.has_set) run.cv_set = read_file(dir / "cv.set");
  fs::remove_all(dir);
  return run;
}

std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> three_node_deck(int iset) {
  return {std::to_string(iset),
          "three nodes, two links",
          "10 1",
          "3 2",
          "0.01",
          "2",
          "1 1",
          "3 1",
          "1 1 2 1.0 2.0 0.5 0.0 20.0",
          "2 2 3 1.0 2.0 0.5 0.0 20.0",
          "1 1.0 100.0 1000.0 500.0 0.0 0.0",
          "2 1.0 10.0 950.0 500.0 0.0 0.0",
          "3 1.0 100.0 900.0 500.0 0.0 0.0"};
}

}  // namespace cvsim
