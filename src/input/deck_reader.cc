// Deck reader: records 2 to 9 of the input deck on unit 9 into the model store, the store's
// constants and the clearing of the node and link arrays.
//
// Boundary, link and node records are read whole into locals, and the index j is checked
// before anything is stored: the store has no room for an element outside its capacity. A
// fault elsewhere in the same record (a bad value, the end of the deck) is therefore reported
// by the read itself, before the index is looked at.
#include "input/deck_reader.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>

#include "input/cvi_vars.h"
#include "model/store.h"
#include "textio/records.h"

namespace cvsim {

namespace {

// The marks of a local that its record did not reach (a slash ended the record) or left null:
// the element then keeps what it held, as if the record had been read into it directly. No
// number reads as the float mark; -2147483648, the one integer that doubles as the int mark,
// leaves its element as it was.
constexpr int unread_int = std::numeric_limits<int>::min();
constexpr std::uint32_t unread_bits = 0x7fc0dea5u;

real unread_real() {
  return std::bit_cast<real>(unread_bits);
}

void store_read(int value, int& cell) {
  if (value != unread_int) cell = value;
}

void store_read(real value, real& cell) {
  if (std::bit_cast<std::uint32_t>(value) != unread_bits) cell = value;
}

// Ends the run when the record index j has no element in the store (1 to room).
void check_index(std::string_view message, int room) {
  const int j = cvi_vars.j;
  if (j >= 1 && j <= room) return;
  write_list(console_out, {message, j});
  end_run(exit_deck_rejected);
}

void read_boundary_record() {
  int flag = unread_int;
  read_list(deck_unit, {cvi_vars.j, flag});
  check_index(" node number out of range:", maxnodes);
  store_read(flag, store.ipf(cvi_vars.j));
}

void read_link_record() {
  int from = unread_int, tooo = unread_int;
  real rlink = unread_real(), xk = unread_real(), xa = unread_real();
  real wlink = unread_real(), xi = unread_real();
  read_list(deck_unit, {cvi_vars.j, from, tooo, rlink, xk, xa, wlink, xi});
  check_index(" link number out of range:", maxlinks);
  const int j = cvi_vars.j;
  store_read(from, store.from(j));
  store_read(tooo, store.tooo(j));
  store_read(rlink, store.rlink(j));
  store_read(xk, store.xk(j));
  store_read(xa, store.xa(j));
  store_read(wlink, store.wlink(j));
  store_read(xi, store.xi(j));
}

void read_node_record() {
  real avol = unread_real(), vol = unread_real(), pvol = unread_real();
  real hvol = unread_real(), zvol = unread_real(), qvol = unread_real();
  read_list(deck_unit, {cvi_vars.j, avol, vol, pvol, hvol, zvol, qvol});
  check_index(" node number out of range:", maxnodes);
  const int j = cvi_vars.j;
  store_read(avol, store.avol(j));
  store_read(vol, store.vol(j));
  store_read(pvol, store.pvol(j));
  store_read(hvol, store.hvol(j));
  store_read(zvol, store.zvol(j));
  store_read(qvol, store.qvol(j));
}

}  // namespace

// Writes: pconv, gc, cvi_vars.title, mprt, mprtflg, nvols, links, dt.
void read_sizes() {
  store.pconv = 144.0f;
  store.gc = 32.2f;
  read_line(deck_unit, cvi_vars.title);
  read_list(deck_unit, {store.mprt, store.mprtflg});
  read_list(deck_unit, {store.nvols, store.links});
  // Both messages come first, so the operator learns of every size that does not fit.
  const bool too_many_nodes = store.nvols > maxnodes;
  const bool too_many_links = store.links > maxlinks;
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
