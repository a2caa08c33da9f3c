// One regression case: a run of a generated network, or a deck, an answer or a dialogue with a
// fault in it, so that the ends of the input phase and of the dialogue are compared too.
#pragma once

#include <string>

#include "regress/draws.h"

namespace cvsim::regress {

// The files of a case folder.
struct CaseFiles {
  std::string about;      // one line: what the case is
  std::string deck_name;  // the deck's file name; empty for no deck file
  std::string deck;
  std::string answers;
  bool stale_set = false;  // a "cv.set" is there before the run
  bool no_cv_out = false;  // the run starts without "cv.out"
};

CaseFiles make_case(Draws& r);

}  // namespace cvsim::regress
