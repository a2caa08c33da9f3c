// Deck mutations: one blind change to the text of a deck, of the kinds a deck edited by hand
// picks up (a line lost, doubled, swapped, joined or split; a value lost, doubled or replaced;
// the file cut short), for the deck checker's agreement with the run.
#pragma once

#include <string>

#include "regress/draws.h"

namespace cvsim::regress {

// `deck` with one change drawn from `r`; `about` receives what was changed, for a failure
// message. A deck too short for the change drawn comes back cut instead.
std::string mutate_deck(Draws& r, const std::string& deck, std::string& about);

}  // namespace cvsim::regress
