// Applying a schedule allocates nothing: steps of a scheduled run, counted by the benchmarks'
// replacement of operator new (bench/alloc_count.cc), which this test program links alone.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "cli/schedule.h"
#include "input/cvi_run.h"
#include "step/cv.h"

namespace cvsim {
namespace {

TEST(ScheduleAllocations, StepsOfAScheduledRunAllocateNothing) {
  run_cvi({.deck = three_node_deck()});
  store.dt = 0.01f;
  store.mprt = 1000000;  // no report: the units are closed
  Schedule schedule;
  ASSERT_FALSE(read_schedule("time,p_1,q_2,rlink_2\n0,1000,0,1\n0.5,1100,50,0.5\n1,900,0,0\n",
                             "s.csv", schedule));
  const std::uint64_t before = heap_allocations();
  for (int k = 0; k < 150; ++k) {
    advance_time();
    apply_schedule(schedule, store.time);
    CV();
  }
  const std::uint64_t after = heap_allocations();
  EXPECT_EQ(after, before);
  EXPECT_EQ(store.rlink(2), 0.0f);  // the steps did take the table: it ends shut
  EXPECT_EQ(store.pvol(1), 900.0f);
}

}  // namespace
}  // namespace cvsim
