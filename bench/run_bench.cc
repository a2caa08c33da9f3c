// The whole run as a process: the built program on the full deck, 100,000 steps of 0.01 s with
// a report every 1,000 steps, timed from its start to its exit.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bench.h"
#include "model/store.h"

namespace cvsim {
namespace {

namespace fs = std::filesystem;

constexpr int run_steps = 100000;
constexpr int run_mprt = 1000;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int count_of(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++n;
  }
  return n;
}

// Runs the program in `dir` with "answers" on its standard input; its exit status, or -1.
int run_program(const fs::path& program, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int in = ::open("answers", O_RDONLY);
    const int out = ::open("console", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A fresh directory with the deck, the answers and an empty "cv.out".
fs::path prepare_dir(const BenchPaths& paths) {
  std::string dir_template = (fs::temp_directory_path() / "cvsim-run-XXXXXX").string();
  const fs::path dir = ::mkdtemp(dir_template.data());
  fs::copy_file(deck_of(paths, maxnodes), dir / "full.deck");
  std::ofstream(dir / "answers") << "full.deck\n"
                                 << run_steps << " 0.01 " << run_mprt << "\n0 0 0\n";
  std::ofstream(dir / "cv.out");
  return dir;
}

// After the run: status 0 and one report per 1,000 steps in "cv.out".
void check_run(benchmark::State& state, const fs::path& dir, int status) {
  const int reports = count_of(read_file(dir / "cv.out"), "time(seconds)");
  if (status == 0 && reports == run_steps / run_mprt) return;
  const std::string why = "whole run: status " + std::to_string(status) + ", " +
                          std::to_string(reports) + " reports in cv.out";
  failures().push_back(why);
  state.SkipWithError(why.c_str());
}

void whole_run(benchmark::State& state, const BenchPaths& paths) {
  const fs::path dir = prepare_dir(paths);
  int status = -1;
  for (auto _ : state) status = run_program(paths.cvsim, dir);
  check_run(state, dir, status);
  state.counters["steps_per_s"] =
      benchmark::Counter(static_cast<double>(run_steps), benchmark::Counter::kIsRate);
  fs::remove_all(dir);
}

}  // namespace

void register_run_benchmark(const BenchPaths& paths) {
  benchmark::RegisterBenchmark("whole_run", whole_run, paths)
      ->Arg(run_steps)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace cvsim
