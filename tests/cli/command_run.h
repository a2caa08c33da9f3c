// Runs the command line in-process, in the current Sandbox, as `cvsim ARGS...` would run.
#pragma once

#include <string>
#include <vector>

namespace cvsim::testing {

// The exit status; the streams are the Sandbox's files.
int run_command(const std::vector<std::string>& args);

// The args as `cvsim run DECK --steps N --dt S --print M ...`, from (steps, dt, mprt).
struct Answer {
  int steps;
  float dt;
  int mprt;
};
std::vector<std::string> run_args(const std::string& deck, const std::vector<Answer>& batches);

// The shortest text that reads back to the same float.
std::string shortest(float x);

}  // namespace cvsim::testing
