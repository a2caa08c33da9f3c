// Runs the input phase in-process on an inline deck: a fresh directory holding the deck, an
// empty "cv.out" and the console answers, with the console pointed at files there.
#pragma once

#include <string>
#include <vector>

namespace cvsim {

struct CviRun {
  int status = -1;  // the RunEnd status, or -1 when CVI returned
  std::string console;
  std::string stderr_text;
  std::string cv_out;
  bool has_set = false;
  std::string cv_set;
};

struct CviSetup {
  std::vector<std::string> deck = {};  // one string per deck line
  std::string answers = {};            // console input; defaults to the deck name and a newline
  std::string deck_name = "t.deck";
  const char* line_end = "\n";
  bool stale_set = false;  // a "cv.set" already there
};

// Resets the store, runs the input phase as the driver does (input_phase), closes the units
// and collects every output.
CviRun run_cvi(const CviSetup& setup);

// Splits text into its records, dropping the line ends ("\r\n" or "\n").
std::vector<std::string> records(const std::string& text);

// The example deck of three nodes and two links.
std::vector<std::string> three_node_deck(int iset = 0);

}  // namespace cvsim
