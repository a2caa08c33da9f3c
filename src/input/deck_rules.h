// Deck rules: the tests a deck must pass, shared by the input phase, which ends the run or warns
// on them, and the deck checker, which lists every offence, so that the two cannot disagree.
//
// Each reads the model store as the reader has filled it; none writes anything.
#pragma once

#include "model/store.h"

namespace cvsim {

// A count of nodes or links that the store has room for (`maxnodes`, `maxlinks`).
bool fits_store(int count, int room);

// The index j of a boundary, link or node record names an element of the store, 1 to room.
bool has_room(int j, int room);

// `node` is a node of the network, 1 to `nvols`: what a link end must name.
bool names_node(int node);

// Link l touches a node held by its boundary flag. REQUIRES: both ends name nodes.
bool is_external(int l);

// Link l is open (`rlink` above 0.01) yet has a zero `xa` or `xi`, both of which the step
// divides by. A closed link needs neither.
bool lacks_area_or_inertia(int l);

// The half bandwidth that link l alone asks of the node numbering, |`from` - `tooo`| + 1, as
// the float the input phase compares. REQUIRES: both ends name nodes.
real link_half_bandwidth(int l);

// A half bandwidth above the limit the input phase accepts (`max_half_bandwidth`).
bool above_half_bandwidth(int hbw);

// Node i has a volume of 0.0 or less; the input phase warns and goes on.
bool lacks_volume(int i);

// A deck pressure that the saturation functions raise to 1.0 or lower to 3180.0 psia.
bool pressure_limited(real p);

}  // namespace cvsim
