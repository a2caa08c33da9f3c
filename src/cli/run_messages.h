// The messages of a command-line run that ends other than normally, on standard error: each
// says what ended the run and where.
#pragma once

#include <string>
#include <string_view>

#include "cli/run_position.h"

namespace cvsim {

// The run's message about a rejected deck, and the one place it is made. The input phase has
// written its reasons on the console (standard output stays as at the console) and ended the
// run; `console` is what it wrote there, and since every rejection comes before the input
// phase's first warning, the rejection's records alone. The reader does not say which line of
// the deck a rejection comes from, so the message names the deck alone, never a line it
// cannot vouch for.
std::string rejected_deck_message(const std::string& deck, std::string_view console);

// A singular pressure system: the step, the time, the row and its node, and the usual causes,
// those that the node shows first.
std::string singular_message(const RunPosition& at);

// An input/output failure during the steps, reported above it: where the run stopped.
std::string stopped_message(const RunPosition& at);

}  // namespace cvsim
