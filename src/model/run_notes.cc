// The run's notes, and which node a limited pressure belongs to.
#include "model/run_notes.h"

#include <cstdint>

namespace cvsim {

RunNotes run_notes;

// The saturation fits receive the cell itself, pvol(i) for a node, so the cell's address says
// which node it is: its place among the cells of pvol. Addresses are compared as integers,
// since the cell may lie outside the store (a scratch pressure on the stack).
void note_pressure_limit(const real& cell, bool raised) {
  const auto at = reinterpret_cast<std::uintptr_t>(&cell);
  const auto first = reinterpret_cast<std::uintptr_t>(&store.pvol(1));
  const auto last = reinterpret_cast<std::uintptr_t>(&store.pvol(maxnodes));
  if (at < first || at > last) return;
  const int node = static_cast<int>((at - first) / sizeof(real)) + 1;
  ++run_notes.pressures_limited;
  ++(raised ? run_notes.pressure_raised : run_notes.pressure_lowered)(node);
}

}  // namespace cvsim
