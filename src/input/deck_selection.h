// Input file selection: the deck-name dialogue, the deck on unit 9, `iset` and "cv.set".
#pragma once

#include <string_view>

namespace cvsim {

// The console's deck selection: ask_deck_name, then open_deck and open_settings_dump with
// the name asked and "cv.set".
void select_deck();

// The deck-name dialogue: asks for the deck until one exists, into cvi_vars.deck. Exits: the
// quit answer (status 0); a failing console read (status 1).
void ask_deck_name();

// Connects unit 9 to the deck `name` and reads `iset`, its first record. Exit: a failing
// connect or read (status 1).
void open_deck(std::string_view name);

// For `iset` 1, creates the settings dump `name` on unit 11; for every other `iset`, nothing.
// Exit: `name` exists or cannot be created (status 1).
void open_settings_dump(std::string_view name);

}  // namespace cvsim
