// The input routine's own variables: what CVI reads besides the model store, shared by its
// stages so that the model report and the settings dump can print them.
#pragma once

#include "textio/records.h"

namespace cvsim {

struct CviVars {
  Text<16> deck;   // the operator's deck name, blank-filled
  Text<8> quit;    // the answer to the quit question; only its first character counts
  int iset = 0;    // deck record 1: 1 asks for "cv.set"
  Text<70> title;  // deck record 2
  int nbnd = 0;    // number of boundary records
  // Index of the boundary, link or node record in hand. It outlives its record: a record whose
  // index is a null value (a leading comma) keeps j from the record before, and so fills the
  // element that record named again.
  int j = 0;
  int nsgsextn = 0;  // number of external nodes
  int nsgsexte = 0;  // number of external links
};

// The one instance; CVI starts it afresh, and so does reset_run_state.
extern CviVars cvi_vars;

}  // namespace cvsim
