// The run's notes of limited pressures: a node's own cell is noted under its node, once per
// change, and a pressure that is no node's (a scratch copy) or that the limit leaves as it was
// is not.
#include "model/run_notes.h"

#include <gtest/gtest.h>

#include <limits>

#include "driver/run_state.h"
#include "props/saturation.h"

namespace cvsim {
namespace {

TEST(RunNotes, LimitedNodePressuresAreNotedUnderTheirNode) {
  reset_run_state();
  Store& s = store;
  s.pvol(1) = -3.0f;                                          // raised
  s.pvol(2) = 1.0f;                                           // at the floor already: unchanged
  s.pvol(3) = 5000.0f;                                        // lowered by the vapour fits
  s.pvol(maxnodes) = std::numeric_limits<real>::quiet_NaN();  // raised, the last cell
  real scratch = 5000.0f;  // a copy, as DPROPS's pressure plus 1.0 psi
  for (int i : {1, 2, 3, maxnodes}) HSVSP(s.pvol(i));
  HSVSP(scratch);
  HSVSP(s.pvol(3));  // limited already: nothing more to note
  EXPECT_EQ(run_notes.pressure_raised(1), 1u);
  EXPECT_EQ(run_notes.pressure_raised(2), 0u);
  EXPECT_EQ(run_notes.pressure_lowered(3), 1u);
  EXPECT_EQ(run_notes.pressure_raised(maxnodes), 1u);
  EXPECT_EQ(run_notes.pressures_limited, 3u);
  EXPECT_EQ(scratch, 3180.0f);
  EXPECT_EQ(s.pvol(3), 3180.0f);
}

}  // namespace
}  // namespace cvsim
