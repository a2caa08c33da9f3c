// Deck reader: records 2 to 9 of the input deck on unit 9 into the model store, the store's
// constants and the clearing of the node and link arrays.
//
// A boundary, link or node record is read value by value: its index j is checked as soon as
// it is read, before the rest of the record, since the store has no element for an index
// outside its capacity. The rest of the record is then read straight into the element j
// names, so a slash or a null value leaves the element as it was.
#include "input/deck_reader.h"

#include <string_view>

#include "input/cvi_vars.h"
#include "input/deck_rules.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/list_input.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {

namespace {

// Reads j, the first value of a record, and ends the run when j has no element in the store
// (1 to room). Returns false when a slash ended the record before j (j keeps its value, and
// the record fills nothing).
bool read_index(ListRead& read, std::string_view message, int room) {
  if (!read.next(cvi_vars.j)) return false;
  const int j = cvi_vars.j;
  if (has_room(j, room)) return true;
  write_list(console_out, {message, j});
  end_run(exit_deck_rejected);
}

void read_boundary_record() {
  ListRead read(deck_unit);
  if (!read_index(read, " node number out of range:", maxnodes)) return;
  read.next(store.ipf(cvi_vars.j));
}

void read_link_record() {
  ListRead read(deck_unit);
  if (!read_index(read, " link number out of range:", maxlinks)) return;
  const int j = cvi_vars.j;
  read.rest({store.from(j), store.tooo(j), store.rlink(j), store.xk(j), store.xa(j), store.wlink(j),
             store.xi(j)});
}

void read_node_record() {
  ListRead read(deck_unit);
  if (!read_index(read, " node number out of range:", maxnodes)) return;
  const int j = cvi_vars.j;
  read.rest(
      {store.avol(j), store.vol(j), store.pvol(j), store.hvol(j), store.zvol(j), store.qvol(j)});
}

}  // namespace

// Writes: pconv, gc, cvi_vars.title, mprt, mprtflg, nvols, links, dt.
void read_sizes() {
  store.pconv = deck_pconv;
  store.gc = deck_gc;
  read_line(deck_unit, cvi_vars.title);
  read_list(deck_unit, {store.mprt, store.mprtflg});
  read_list(deck_unit, {store.nvols, store.links});
  // Both messages come first, so the operator learns of every size that does not fit.
  const bool too_many_nodes = !fits_store(store.nvols, maxnodes);
  const bool too_many_links = !fits_store(store.links, maxlinks);
  if (too_many_nodes) write_list(console_out, {"exceeded maxnodes"});
  if (too_many_links) write_list(console_out, {"exceeded maxlinks"});
  if (too_many_nodes || too_many_links) end_run(exit_deck_rejected);
  read_list(deck_unit, {store.dt});
}

void clear_nodes() {
  for (int i = 1; i <= maxnodes; ++i) {
    store.ipf(i) = 0;
    store.pvol(i) = 0.0f;
    store.hvol(i) = 0.0f;
    store.alpha(i) = 0.0f;
    store.tvol(i) = 0.0f;
    store.dvol(i) = 0.0f;
    store.dvolm(i) = 0.0f;
    store.xvol(i) = 0.0f;
    store.qvol(i) = 0.0f;
    store.avol(i) = 0.0f;
    store.zvol(i) = 0.0f;
    store.vol(i) = 0.0f;
    store.drhodh(i) = 0.0f;
    store.drhodp(i) = 0.0f;
    store.pold(i) = 0.0f;
    store.hmass(i) = 0.0f;
    store.gcvsi(i) = 0.0f;
    store.glink(i) = 0.0f;
  }
}

// Writes: cvi_vars.nbnd, cvi_vars.j, ipf. A later record for the same node overwrites.
void read_boundaries() {
  read_list(deck_unit, {cvi_vars.nbnd});
  for (int n = 1; n <= cvi_vars.nbnd; ++n) read_boundary_record();
}

void clear_links() {
  store.hbw = 0;
  for (int l = 1; l <= maxlinks; ++l) {
    store.from(l) = 0;
    store.tooo(l) = 0;
    store.rlink(l) = 0.0f;
    store.xk(l) = 0.0f;
    store.xa(l) = 0.0f;
    store.wlink(l) = 0.0f;
    store.xi(l) = 0.0f;
    store.dwdp(l) = 0.0f;
    store.zdh(l) = 0.0f;
    store.dlink(l) = 0.0f;
  }
}

// Writes: cvi_vars.j, from, tooo, rlink, xk, xa, wlink, xi of the elements the records name.
void read_links() {
  for (int n = 1; n <= store.links; ++n) read_link_record();
}

// Writes: cvi_vars.j, avol, vol, pvol, hvol, zvol, qvol of the elements the records name.
void read_nodes() {
  for (int n = 1; n <= store.nvols; ++n) read_node_record();
}

}  // namespace cvsim
