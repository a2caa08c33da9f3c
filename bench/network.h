// A network for the benchmarks, loaded from a bundled deck by the input phase in-process.
//
// The network lives in a fresh temporary directory that holds the deck, "cv.out" (empty before
// the input phase) and the console files; the console units point at those files. The store
// then holds the model and its initial state, as after CVI in a real run.
#pragma once

#include <filesystem>
#include <string>

namespace cvsim {

class BenchNetwork {
 public:
  // Copies the deck into the directory and runs CVI on it. On a failed input phase ok() is
  // false and error() says why.
  explicit BenchNetwork(const std::filesystem::path& deck);
  ~BenchNetwork();
  BenchNetwork(const BenchNetwork&) = delete;
  BenchNetwork& operator=(const BenchNetwork&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Runs `steps` steps without a report (mprt 0), as the driver runs a batch.
  void run_silent(int steps);

  // Empties the console file and "cv.out" and writes on from their starts, so a long series
  // of report steps does not fill the disk. Call with the timer paused.
  void rewind_outputs();

 private:
  std::filesystem::path dir_, home_;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string error_;
};

// The driver's step: time advances by dt, then CV.
void driver_step();

}  // namespace cvsim
