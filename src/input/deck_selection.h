// Input file selection: the deck-name dialogue, the deck on unit 9, `iset` and "cv.set".
#pragma once

namespace cvsim {

// Asks for the deck until one exists (or the operator quits), connects it to unit 9, reads
// `iset` and, for `iset` 1, creates "cv.set" on unit 11.
void select_deck();

}  // namespace cvsim
