// Deck rules: the tests a deck must pass, shared by the input phase and the deck checker.
#include "input/deck_rules.h"

#include <cstdlib>

#include "props/saturation.h"

namespace cvsim {

bool fits_store(int count, int room) {
  return !(count > room);
}

bool has_room(int j, int room) {
  return j >= 1 && j <= room;
}

bool names_node(int node) {
  return node >= 1 && node <= store.nvols;
}

bool is_external(int l) {
  return store.ipf(store.from(l)) == 1 || store.ipf(store.tooo(l)) == 1;
}

bool lacks_area_or_inertia(int l) {
  if (!(store.rlink(l) > closed_rlink)) return false;
  return store.xa(l) == 0.0f || store.xi(l) == 0.0f;
}

// The span is a float, stored, plus 1.0 (both exact here, since the ends lie in 1..nvols).
real link_half_bandwidth(int l) {
  const real span = real(std::abs(store.from(l) - store.tooo(l)));
  return real(double(span) + double(1.0f));
}

bool above_half_bandwidth(int hbw) {
  return hbw > max_half_bandwidth;
}

bool lacks_volume(int i) {
  return store.vol(i) <= 0.0f;
}

bool pressure_limited(real p) {
  return p < lowest_pressure || p > highest_pressure;
}

}  // namespace cvsim
