// A fresh temporary directory made current for one in-process run, with the console on files.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "driver/run_state.h"
#include "model/run_end.h"
#include "support/text.h"
#include "textio/units.h"

namespace cvsim::testing {

class Sandbox {
 public:
  // `console_input` is what the operator types.
  explicit Sandbox(std::string_view console_input = "") {
    char tmpl[] = "/tmp/cvsim-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    write_file(".stdin", console_input);
    in_ = ::open(".stdin", O_RDONLY);
    out_ = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    err_ = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    reset_run_state(in_, out_, err_);
  }
  // Points the console back at the process's own descriptors before closing the files; the
  // store keeps what the run left, for the test to inspect.
  ~Sandbox() {
    reset_units(0, 1, 2);
    ::close(in_);
    ::close(out_);
    ::close(err_);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  void write_file(const std::string& name, std::string_view content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read_file(const std::string& name) const { return file_text(dir_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::string console() const { return read_file(".stdout"); }
  std::string errors() const { return read_file(".stderr"); }
  std::string first_error_line() const { return first_line(errors()); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
  int in_ = -1, out_ = -1, err_ = -1;
};

// Runs `body` and returns the status of the RunEnd it throws, or -1 if it returns.
template <class F>
int run_end_status(F&& body) {
  try {
    body();
  } catch (const RunEnd& end) {
    return end.status;
  }
  return -1;
}

}  // namespace cvsim::testing
