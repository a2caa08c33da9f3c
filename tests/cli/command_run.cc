// Runs the command line in-process (see command_run.h).
#include "cli/command_run.h"

#include <charconv>

#include "cli/command_line.h"
#include "driver/driver.h"
#include "input/cvi_run.h"
#include "support/sandbox.h"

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

std::vector<std::string> three_node_with(const std::vector<std::string>& nodes) {
  std::vector<std::string> deck = three_node_deck();
  deck.resize(deck.size() - 3);
  deck.insert(deck.end(), nodes.begin(), nodes.end());
  return deck;
}

std::string console_cv_out(const std::vector<std::string>& deck, const std::string& answers) {
  Sandbox sb("d.deck\n" + answers);
  sb.write_file("d.deck", text_of(deck));
  sb.write_file("cv.out", "");
  DRIVER();
  return sb.read_file("cv.out");
}

RunResult run_deck_with(const std::vector<std::string>& deck, std::vector<std::string> args) {
  Sandbox sb;
  sb.write_file("d.deck", text_of(deck));
  args.insert(args.begin(), {"run", "d.deck"});
  const int status = run_command(args);
  return {status, sb.console(), sb.errors(), sb.read_file("cv.out")};
}

}  // namespace cvsim::testing
