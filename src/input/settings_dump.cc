// Settings dump: one "set" record per model quantity, written to "cv.set" (unit 11).
//
// Scalars are a name part and the value; array elements are "set name(", the index, ")=" and
// the value, each in its own list-directed field. Links are grouped by link, nodes by node.
#include "input/settings_dump.h"

#include <string_view>

#include "input/cvi_vars.h"
#include "model/store.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {

namespace {

void set_element(std::string_view head, int j, Item value) {
  write_list(set_unit, {head, j, ")=", value});
}

void dump_scalars() {
  write_list(set_unit, {"set mprt =", store.mprt});
  write_list(set_unit, {"set mprtflg =", store.mprtflg});
  write_list(set_unit, {"set nvols=", store.nvols});
  write_list(set_unit, {"set links=", store.links});
  write_list(set_unit, {"set dt=", store.dt});
  // The record names the letter j, not the node: the node follows from the order.
  for (int j = 1; j <= store.nvols; ++j) write_list(set_unit, {"set ipf(j)=", store.ipf(j)});
  write_list(set_unit, {"set intn=", store.intn});
  write_list(set_unit, {"set nsgsextn=", cvi_vars.nsgsextn});
  write_list(set_unit, {"set inlinks=", store.inlinks});
  write_list(set_unit, {"set nsgsexte=", cvi_vars.nsgsexte});
}

void dump_links() {
  for (int j = 1; j <= store.links; ++j) {
    set_element("set from(", j, store.from(j));
    set_element("set tooo(", j, store.tooo(j));
    set_element("set rlink(", j, store.rlink(j));
    set_element("set wlink(", j, store.wlink(j));
    set_element("set xk(", j, store.xk(j));
    set_element("set xa(", j, store.xa(j));
    set_element("set xi(", j, store.xi(j));
    set_element("set zdh(", j, store.zdh(j));
  }
  write_list(set_unit, {"set hbw = ", store.hbw});
  write_list(set_unit, {"set bw = ", store.bw});
}

void dump_nodes() {
  for (int j = 1; j <= store.nvols; ++j) {
    set_element("set vol(", j, store.vol(j));
    set_element("set avol(", j, store.avol(j));
    set_element("set pvol(", j, store.pvol(j));
    set_element("set hvol(", j, store.hvol(j));
    set_element("set glink(", j, store.glink(j));
    set_element("set gcvsi(", j, store.gcvsi(j));
    set_element("set dvol(", j, store.dvol(j));
    set_element("set dvolm(", j, store.dvolm(j));
    set_element("set xvol(", j, store.xvol(j));
    set_element("set tvol(", j, store.tvol(j));
    set_element("set zvol(", j, store.zvol(j));
    set_element("set qvol(", j, store.qvol(j));
  }
}

}  // namespace

void write_settings_dump() {
  dump_scalars();
  dump_links();
  dump_nodes();
}

}  // namespace cvsim
