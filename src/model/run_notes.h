// Notes a run keeps beside the model for the command line's summary and messages: counts of
// what silently limited the run, and the row of a singular pressure system.
//
// No model routine reads a note, so keeping them changes no output; each is written where the
// event happens, on a branch the event alone takes (a step report, a node pressure limited, a
// field too narrow for its value), so that keeping them costs nothing a benchmark can see.
#pragma once

#include <cstdint>

#include "model/store.h"

namespace cvsim {

struct RunNotes {
  // Node pressures the saturation fits raised to 1.0 psia or lowered to 3180.0 psia, in all and
  // per node. A scratch pressure (DPROPS's pressure plus 1.0 psi) is no node's and not counted.
  std::uint64_t pressures_limited = 0;
  Array<std::uint64_t, maxnodes> pressure_raised{};
  Array<std::uint64_t, maxnodes> pressure_lowered{};
  std::uint64_t asterisk_fields = 0;  // formatted fields too narrow, printed as asterisks
  std::uint64_t step_reports = 0;     // step reports COUROUT has begun to write
  int singular_row = 0;               // the row whose pivot ended the run, 0 if none
  real singular_pivot = 0;            // that pivot: 1.0e-05 or less in magnitude, or a NaN
};

// The one instance; reset_run_state starts it afresh.
extern RunNotes run_notes;

// Notes that a saturation fit limited the pressure in `cell`, raised (true) or lowered, when
// the cell is a node's pressure pvol(i). The fits receive the cell itself, pvol(i) for a node,
// so the cell's address says which node it is: its place among the cells of pvol. Addresses
// are compared as integers, since the cell may lie outside the store (DPROPS's scratch
// pressure on the stack). Inline, so that the fit calling it makes no call and keeps the frame
// it has without it.
inline void note_pressure_limit(const real& cell, bool raised) {
  const auto at = reinterpret_cast<std::uintptr_t>(&cell);
  const auto first = reinterpret_cast<std::uintptr_t>(&store.pvol(1));
  const auto last = reinterpret_cast<std::uintptr_t>(&store.pvol(maxnodes));
  if (at < first || at > last) return;
  const int node = static_cast<int>((at - first) / sizeof(real)) + 1;
  ++run_notes.pressures_limited;
  ++(raised ? run_notes.pressure_raised : run_notes.pressure_lowered)(node);
}

}  // namespace cvsim
