// A read problem: what a list-directed or text-line read found wrong, for a caller that lists
// the problems of a deck and goes on instead of ending the run (the deck checker).
//
// A read given no ReadProblem (every read of the run) ends the run as it always has; one given
// a ReadProblem fills it and ends only that read.
#pragma once

#include <string>

namespace cvsim {

struct ReadProblem {
  int number = 0;  // err_eof, err_syntax or err_conversion (units.h); 0 while reads are sound
  // Where the value begins (its repeat count, if any), 1-based. At the end of the input: the
  // last line and the column after its last character, or, when the input ends inside a
  // quoted value, where that value begins.
  long line = 0;
  int column = 0;
  // The value as written; at the end of the input, empty, or the quote that was left open.
  std::string found;
};

}  // namespace cvsim
