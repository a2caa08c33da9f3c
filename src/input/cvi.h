// CVI: the input phase (deck selection, deck reader, topology checks, initial state, model
// report, settings dump). May end the run (quit answer, rejected deck, I/O failure).
#pragma once

namespace cvsim {

void CVI();

}  // namespace cvsim
