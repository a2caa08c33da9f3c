// cvsim check: reads a deck with the run's reader and checks and lists every problem in it.
//
// Not built yet: the command is registered, with its help, so that the command line is
// complete; it says so and ends with status 70 (EX_SOFTWARE of sysexits.h).
#include "cli/check_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "cli/usage.h"

namespace cvsim {
namespace {

constexpr int exit_not_built = 70;

}  // namespace

void add_check_command(CLI::App& app, int& status) {
  CLI::App* check = app.add_subcommand("check", "Check a deck and list every problem in it");
  check->group("Commands");
  set_usage(*check, "cvsim check DECK");
  auto deck = std::make_shared<std::string>();
  check->add_option("DECK", *deck, "The input deck")->required()->type_name("");
  check->footer("Example:\n  cvsim check examples/three-node.deck");
  check->callback([&status, deck] {
    std::cerr << "cvsim check: not built yet\n";
    status = exit_not_built;
  });
}

}  // namespace cvsim
