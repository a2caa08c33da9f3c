// Runs the input phase in-process on an inline deck (see cvi_run.h).
#include "input/cvi_run.h"

#include <sstream>

#include "driver/driver.h"
#include "support/sandbox.h"
#include "support/text.h"
#include "textio/units.h"

namespace cvsim {

CviRun run_cvi(const CviSetup& setup) {
  testing::Sandbox sb(setup.answers.empty() ? setup.deck_name + "\n" : setup.answers);
  sb.write_file(setup.deck_name, testing::text_of(setup.deck, setup.line_end));
  sb.write_file("cv.out", "");
  if (setup.stale_set) sb.write_file("cv.set", "old\n");

  CviRun run;
  run.status = testing::run_end_status(input_phase);
  // Closing comes before any output is read back, and happens for a rejected deck too, since the
  // status is held as a value.
  close_units();
  run.console = sb.console();
  run.stderr_text = sb.errors();
  run.cv_out = sb.read_file("cv.out");
  // Presence is kept apart from content, because an empty "cv.set" and a missing one both leave
  // cv_set empty.
  run.has_set = sb.exists("cv.set");
  if (run.has_set) run.cv_set = sb.read_file("cv.set");
  return run;
}

std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line end adds no empty record, but a blank line inside counts: "a\r\n\r\nb" gives "a",
  // "" and "b".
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
