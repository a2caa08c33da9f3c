// Topology figures and checks: external counts, half bandwidth and its stop, elevation
// differences and zero-volume warnings.
#include "input/topology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_state.h"
#include "input/cvi_run.h"
#include "input/cvi_vars.h"
#include "model/store.h"

namespace cvsim {
namespace {

// A store of `n` nodes and the given links (from, tooo); `hbw` at 0 as the reader leaves it.
void network(int n, std::vector<std::pair<int, int>> ends, std::vector<int> external) {
  reset_run_state();
  store.nvols = n;
  store.links = int(ends.size());
  for (int l = 1; l <= store.links; ++l) {
    store.from(l) = ends[l - 1].first;
    store.tooo(l) = ends[l - 1].second;
  }
  for (int i : external) store.ipf(i) = 1;
}

TEST(Topology, CountsTreatOnlyFlagOneAsExternal) {
  network(4, {{1, 2}, {2, 3}, {3, 4}, {4, 2}}, {1});
  store.ipf(4) = 2;  // neither external nor a reason for its links to be
  count_external_nodes();
  count_external_links();
  EXPECT_EQ(cvi_vars.nsgsextn, 1);
  EXPECT_EQ(store.intn, 3);
  EXPECT_EQ(cvi_vars.nsgsexte, 1);
  EXPECT_EQ(store.inlinks, 3);
}

struct Band {
  const char* name;
  int nvols;
  std::vector<std::pair<int, int>> ends;
  std::vector<int> external;
  int hbw, bw;
};

class HalfBandwidth : public testing::TestWithParam<Band> {};

TEST_P(HalfBandwidth, IsTheLargestInternalSpanPlusOne) {
  const Band& c = GetParam();
  network(c.nvols, c.ends, c.external);
  find_half_bandwidth();
  EXPECT_EQ(store.hbw, c.hbw);
  EXPECT_EQ(store.bw, c.bw);
}

INSTANTIATE_TEST_SUITE_P(Networks, HalfBandwidth,
                         testing::Values(Band{"NoLinks", 0, {}, {}, 1, 1},
                                         Band{"AllExternal", 3, {{1, 2}, {2, 3}}, {1, 3}, 1, 1},
                                         Band{"SpanSixAllowed", 8, {{2, 8}}, {}, 7, 13},
                                         Band{"FarLinkExternal", 9, {{1, 9}, {3, 2}}, {1}, 2, 3},
                                         Band{"RunningMaximum", 4, {{4, 1}, {2, 3}}, {}, 4, 7},
                                         Band{"OwnNode", 2, {{2, 2}}, {}, 1, 1}),
                         [](const testing::TestParamInfo<Band>& p) {
                           return std::string(p.param.name);
                         });

TEST(Topology, ElevationDifferenceIsTheRiseTowardTooo) {
  network(2, {{1, 2}, {2, 1}}, {});
  store.zvol(1) = 1.5f;
  store.zvol(2) = 0.1f;
  elevation_differences();
  EXPECT_EQ(store.zdh(1), 0.1f - 1.5f);
  EXPECT_EQ(store.zdh(2), 1.5f - 0.1f);
  EXPECT_GT(store.zdh(2), 0.0f);
}

std::vector<std::string> band_deck(int to) {
  return {
      "1", "wide", "1 0", "9 1", "0.01", "0", "1 2 " + std::to_string(to) + " 1.0 1.0 0.5 0.0 1.0"};
}

TEST(Topology, HalfBandwidthAbove7StopsTheRun) {
  const CviRun run = run_cvi({.deck = band_deck(9)});
  EXPECT_EQ(run.status, 2);
  const std::string line = " half bandwidth > 7 for nodes            2 and             9";
  EXPECT_EQ(records(run.console).back(), " " + line);
  EXPECT_EQ(run.cv_out, " " + line + "\r\n");
  ASSERT_TRUE(run.has_set);  // created, never written
  EXPECT_EQ(run.cv_set, "");
}

TEST(Topology, HalfBandwidth7GoesOn) {
  std::vector<std::string> deck = band_deck(8);
  deck[0] = "0";
  for (int i = 1; i <= 9; ++i) deck.push_back(std::to_string(i) + " 1 1 100 100 0 0");
  const CviRun run = run_cvi({.deck = deck});
  EXPECT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(store.hbw, 7);
  EXPECT_EQ(store.bw, 13);
}

TEST(Topology, EveryZeroVolumeNodeWarnsOnBothUnits) {
  const CviRun run = run_cvi({.deck = {"0", "dry", "1 0", "3 0", "0.01", "0", "1 1 0.0 100 100 0 0",
                                       "2 1 5.0 100 100 0 0", "3 1 -1.0 100 100 0 0"}});
  EXPECT_EQ(run.status, -1) << run.stderr_text;
  const std::vector<std::string> console = records(run.console);
  const std::vector<std::string> want = {"  zero volume for node =            1",
                                         "  zero volume for node =            3"};
  ASSERT_GE(console.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(console.end() - 2, console.end()), want);
  const std::vector<std::string> out = records(run.cv_out);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], "   zero volume for node =            1");
  EXPECT_EQ(out[1], "   zero volume for node =            3");
  EXPECT_EQ(out[2], "                               title");
}

}  // namespace
}  // namespace cvsim
