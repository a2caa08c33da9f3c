// A network for the benchmarks, loaded from a bundled deck by the input phase in-process.
#include "network.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "driver/driver.h"
#include "driver/run_state.h"
#include "model/run_end.h"
#include "model/store.h"
#include "step/cv.h"
#include "textio/units.h"

namespace cvsim {
namespace {

namespace fs = std::filesystem;

// The deck's name at the console prompt; within the 16 characters of the answer.
constexpr const char* deck_name = "net.deck";

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Empties the file behind `fd` and moves its offset back to the start.
void rewind_fd(int fd) {
  if (fd < 0) return;
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) std::abort();
}

}  // namespace

void driver_step() {
  advance_time();
  CV();
}

BenchNetwork::BenchNetwork(const fs::path& deck) {
  std::string dir_template = (fs::temp_directory_path() / "cvsim-bench-XXXXXX").string();
  dir_ = ::mkdtemp(dir_template.data());
  fs::copy_file(deck, dir_ / deck_name);
  write_file(dir_ / "answers", std::string(deck_name) + "\n");
  write_file(dir_ / "cv.out", "");
  home_ = fs::current_path();
  fs::current_path(dir_);
  in_ = ::open("answers", O_RDONLY);
  out_ = ::open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  err_ = ::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  reset_run_state(in_, out_, err_);
  try {
    input_phase();
  } catch (const RunEnd& end) {
    error_ = "the input phase ended the run with status " + std::to_string(end.status);
  }
  store.time = 0.0f;
}

BenchNetwork::~BenchNetwork() {
  reset_run_state();
  ::close(in_);
  ::close(out_);
  ::close(err_);
  fs::current_path(home_);
  fs::remove_all(dir_);
}

void BenchNetwork::run_silent(int steps) {
  store.mprt = 0;
  store.mprtflg = 0;
  for (int k = 1; k <= steps; ++k) driver_step();
}

void BenchNetwork::rewind_outputs() {
  flush_for_console_read();
  rewind_fd(out_unit(report_unit).fd);
  rewind_fd(out_);
}

}  // namespace cvsim
