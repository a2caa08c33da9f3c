// Model report: the whole model after the initial state, written to "cv.out" (unit 10).
//
// Every record goes through the list-directed or formatted writer; the headings carry their
// blanks exactly, since the columns below them are placed by the formats.
#include "input/model_report.h"

#include "input/cvi_vars.h"
#include "model/store.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {

namespace {

void blank() {
  write_list(report_unit, {" "});
}

void write_heading() {
  write_list(report_unit, {"                              title"});
  write_formatted(report_unit, Format::title, {cvi_vars.title.view()});
  blank();
  write_list(report_unit, {" iset =", cvi_vars.iset});
  blank();
  write_list(report_unit, {"mprt = ", store.mprt});
  write_list(report_unit, {"mprtflg = ", store.mprtflg});
  blank();
  blank();
  write_list(report_unit, {" nvols   links "});
  write_formatted(report_unit, Format::count_line, {store.nvols, store.links});
  blank();
  write_list(report_unit, {" time step = ", store.dt});
  blank();
}

// The boundary table lists every node, also those no boundary record named.
void write_boundaries() {
  write_list(report_unit, {"boundary condition information "});
  blank();
  write_list(report_unit, {"  # of boundary nodes =", cvi_vars.nbnd});
  write_list(report_unit, {"nd     b.c. flag"});
  for (int j = 1; j <= store.nvols; ++j) {
    write_formatted(report_unit, Format::boundary_table, {j, store.ipf(j)});
  }
  blank();
  blank();
  write_list(report_unit, {" # of int. nodes = ", store.intn});
  write_list(report_unit, {" # of ext. nodes = ", cvi_vars.nsgsextn});
  blank();
  write_list(report_unit, {" # of internal elements = ", store.inlinks});
  write_list(report_unit, {" # of external elements = ", cvi_vars.nsgsexte});
  blank();
}

// The flow moves from fourth place among the deck's link values to second under "flow".
void write_links() {
  write_list(report_unit, {"el# from to    r       flow       k      el.area   i"});
  for (int j = 1; j <= store.links; ++j) {
    write_formatted(report_unit, Format::link_table,
                    {j, store.from(j), store.tooo(j), store.rlink(j), store.wlink(j), store.xk(j),
                     store.xa(j), store.xi(j)});
  }
  blank();
  write_list(report_unit, {" half bandwidth  =  ", store.hbw});
  write_list(report_unit, {" bandwidth  =       ", store.bw});
  blank();
  blank();
}

void write_nodes() {
  write_list(report_unit, {" vol #     volume(ft3)      area(ft2) "});
  blank();
  for (int j = 1; j <= store.nvols; ++j) {
    write_formatted(report_unit, Format::volume_table, {j, store.vol(j), store.avol(j)});
  }
  blank();
  blank();
  write_list(report_unit, {"node press    enthalpy     gms      gsi  "});
  for (int j = 1; j <= store.nvols; ++j) {
    write_formatted(report_unit, Format::node_table,
                    {j, store.pvol(j), store.hvol(j), store.glink(j), store.gcvsi(j)});
  }
  blank();
  write_list(report_unit, {" node  cdens   mixdens     x(qual)   t(degf) "});
  for (int j = 1; j <= store.nvols; ++j) {
    write_formatted(report_unit, Format::node_table,
                    {j, store.dvol(j), store.dvolm(j), store.xvol(j), store.tvol(j)});
  }
  blank();
  write_list(report_unit, {"node elevation(ft)   q(btu/s)"});
  for (int j = 1; j <= store.nvols; ++j) {
    write_formatted(report_unit, Format::node_elevation, {j, store.zvol(j), store.qvol(j)});
  }
}

}  // namespace

void write_model_report() {
  write_heading();
  write_boundaries();
  write_links();
  write_nodes();
}

}  // namespace cvsim
