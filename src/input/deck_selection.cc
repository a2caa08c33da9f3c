// Input file selection: the deck-name dialogue, the deck on unit 9, `iset` and "cv.set".
#include "input/deck_selection.h"

#include "input/cvi_vars.h"
#include "model/run_end.h"
#include "textio/list_input.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {

namespace {

// Asks whether to give up after a missing deck. Ends the run (status 0) on an answer whose
// first character is y or Y; returns for anything else.
void ask_quit() {
  write_list(console_out, {cvi_vars.deck.view(), " does not exist"});
  write_list(console_out, {"Do you want to quit (yes or no)?"});
  read_line(console_in, cvi_vars.quit);
  const char first = cvi_vars.quit.c[0];
  if (first == 'y' || first == 'Y') end_run(exit_normal);
}

}  // namespace

// Reads: the console. Writes: cvi_vars.deck, quit, iset; connects units 9 and (iset 1) 11.
void select_deck() {
  ask_deck_name();
  open_deck(cvi_vars.deck.view());
  open_settings_dump("cv.set");
}

// Reads: the console. Writes: cvi_vars.deck, quit.
void ask_deck_name() {
  for (;;) {
    write_formatted(console_out, Format::prompt);
    read_list(console_in, {cvi_vars.deck});
    write_list(console_out, {});
    if (file_exists(cvi_vars.deck.view())) return;
    ask_quit();
  }
}

// Writes: cvi_vars.iset.
void open_deck(std::string_view name) {
  connect_old(deck_unit, name);
  read_list(deck_unit, {cvi_vars.iset});
}

// Reads: cvi_vars.iset. Only 1 asks for the dump; every other value is taken like 0 and
// creates nothing.
void open_settings_dump(std::string_view name) {
  if (cvi_vars.iset == 1) connect_new(set_unit, name);
}

}  // namespace cvsim
