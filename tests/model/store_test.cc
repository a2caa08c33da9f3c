// The model store: 1-based cells, column-by-column matrix storage, zeros after a reset.
#include "model/store.h"

#include <gtest/gtest.h>

namespace cvsim {
namespace {

TEST(Store, MatrixIsStoredColumnByColumn) {
  reset_store();
  Store& s = store;
  s.cmat(2, 1) = 1.0f;
  s.cmat(1, 2) = 2.0f;
  const real* base = &s.cmat(1, 1);
  EXPECT_EQ(&s.cmat(2, 1), base + 1);
  EXPECT_EQ(&s.cmat(1, 2), base + maxnodes);
  EXPECT_EQ(&s.cmat(maxnodes, maxnodes), base + maxnodes * maxnodes - 1);
}

TEST(Store, CapacitiesAndResetToZero) {
  Store& s = store;
  EXPECT_EQ(s.pvol.room, 25);
  EXPECT_EQ(s.tvol.room, 40);
  EXPECT_EQ(s.glink.room, 100);
  EXPECT_EQ(s.wlink.room, 60);
  s.pvol(25) = 3.0f;
  s.from(60) = 7;
  s.nvols = 4;
  s.glink(100) = 1.0f;
  reset_store();
  EXPECT_EQ(s.pvol(25), 0.0f);
  EXPECT_EQ(s.from(60), 0);
  EXPECT_EQ(s.nvols, 0);
  EXPECT_EQ(s.glink(100), 0.0f);
}

}  // namespace
}  // namespace cvsim
