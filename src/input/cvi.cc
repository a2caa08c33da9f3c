// CVI: the input phase, from the deck-name dialogue to the settings dump.
#include "input/cvi.h"

#include "input/cvi_vars.h"
#include "input/deck_reader.h"
#include "input/deck_selection.h"
#include "input/initial_state.h"
#include "input/model_report.h"
#include "input/settings_dump.h"
#include "input/topology.h"

namespace cvsim {

CviVars cvi_vars;

// The deck selection at the console, then the rest of the input phase. Fills the model store
// and writes "cv.out" (warnings, model report) and, for `iset` 1, "cv.set". Exits: the quit
// answer (status 0); a deck the store cannot hold, a link naming no node or lacking area or
// inertia, half bandwidth above 7 (status 2); any input/output failure (status 1).
void CVI() {
  cvi_vars = CviVars{};
  select_deck();
  read_model();
}

// Runs the stages in order; the topology stages fall between the deck's records where their
// figures become known.
void read_model() {
  read_sizes();
  clear_nodes();
  read_boundaries();
  count_external_nodes();
  clear_links();
  read_links();
  check_links();
  count_external_links();
  find_half_bandwidth();
  read_nodes();
  elevation_differences();
  check_volumes();
  initial_state();
  write_model_report();
  if (cvi_vars.iset == 1) write_settings_dump();
}

}  // namespace cvsim
