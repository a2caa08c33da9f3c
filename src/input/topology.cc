// Network topology and checks: external node and link counts, the link checks, the half
// bandwidth with its stop, elevation differences and the zero-volume warnings.
#include "input/topology.h"

#include "input/cvi_vars.h"
#include "input/deck_rules.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {

namespace {

[[noreturn]] void reject_link_end(int l, int node) {
  write_list(console_out, {" link", l, " names no node:", node});
  end_run(exit_deck_rejected);
}

}  // namespace

// Reads: nvols, ipf. Writes: cvi_vars.nsgsextn, intn.
void count_external_nodes() {
  int count = 0;
  for (int i = 1; i <= store.nvols; ++i) {
    if (store.ipf(i) == 1) ++count;
  }
  cvi_vars.nsgsextn = count;
  store.intn = store.nvols - count;
}

// Reads: links, nvols, from, tooo, rlink, xa, xi. Every later stage indexes the node arrays
// by `from` and `tooo`, and the step divides by `xa` and `xi` of every open link.
void check_links() {
  for (int l = 1; l <= store.links; ++l) {
    if (!names_node(store.from(l))) reject_link_end(l, store.from(l));
    if (!names_node(store.tooo(l))) reject_link_end(l, store.tooo(l));
  }
  for (int l = 1; l <= store.links; ++l) {
    if (lacks_area_or_inertia(l)) {
      write_list(console_out, {" link", l, " has zero area or inertia"});
      end_run(exit_deck_rejected);
    }
  }
}

// Reads: links, from, tooo, ipf. Writes: cvi_vars.nsgsexte, inlinks.
void count_external_links() {
  int count = 0;
  for (int l = 1; l <= store.links; ++l) {
    if (is_external(l)) ++count;
  }
  cvi_vars.nsgsexte = count;
  store.inlinks = store.links - count;
}

// Reads: links, from, tooo, ipf, hbw (0 from the link clearing). Writes: hbw, bw. The stop
// writes its record on the console and on "cv.out" and names the first internal link, in
// link order, whose ends lie 7 or more nodes apart (a half bandwidth above max_half_bandwidth).
void find_half_bandwidth() {
  for (int l = 1; l <= store.links; ++l) {
    if (is_external(l)) continue;
    // The running maximum, compared as a float.
    const real r = link_half_bandwidth(l);
    if (real(store.hbw) < r) store.hbw = int(r);
    store.bw = 2 * store.hbw - 1;
    if (above_half_bandwidth(store.hbw)) {
      for (int unit : {console_out, report_unit}) {
        write_list(unit,
                   {" half bandwidth > 7 for nodes ", store.from(l), " and  ", store.tooo(l)});
      }
      end_run(exit_deck_rejected);
    }
  }
  if (store.hbw <= 0) {
    store.hbw = 1;
    store.bw = 1;
  }
}

// Reads: links, from, tooo, zvol. Writes: zdh.
void elevation_differences() {
  for (int l = 1; l <= store.links; ++l) {
    const double rise = double(store.zvol(store.tooo(l))) - double(store.zvol(store.from(l)));
    store.zdh(l) = real(rise);
  }
}

// Reads: nvols, vol. The run goes on with the volume as read.
void check_volumes() {
  for (int i = 1; i <= store.nvols; ++i) {
    if (!lacks_volume(i)) continue;
    write_list(console_out, {" zero volume for node = ", i});
    write_list(report_unit, {"  zero volume for node = ", i});
  }
}

}  // namespace cvsim
