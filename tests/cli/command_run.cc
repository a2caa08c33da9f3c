// Runs the command line in-process (see command_run.h).
#include "cli/command_run.h"

#include <charconv>

#include "cli/command_line.h"

namespace cvsim::testing {

int run_command(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"cvsim"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return command_line(static_cast<int>(argv.size()), argv.data());
}

std::string shortest(float x) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

std::vector<std::string> run_args(const std::string& deck, const std::vector<Answer>& batches) {
  std::vector<std::string> args{"run", deck};
  for (const Answer& b : batches) {
    args.insert(args.end(), {"--steps", std::to_string(b.steps), "--dt", shortest(b.dt), "--print",
                             std::to_string(b.mprt)});
  }
  return args;
}

}  // namespace cvsim::testing
