#include "base/check.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The invariant checks are live wherever they are meant to be: in a debug
// build and under the sanitizers, whose suite runs this too.
TEST(CheckDeathTest, InvariantChecksStopTheProgramWhereTheyAreOn) {
  if (!VELMO_DCHECKS_ON) GTEST_SKIP() << "a release build drops them";
  EXPECT_DEATH(VELMO_DCHECK(1 + 1 == 3), "1 \\+ 1 == 3");
}

TEST(CheckDeathTest, BoundChecksStopTheProgramInEveryBuild) {
  EXPECT_DEATH(VELMO_CHECK(2 < 1), "2 < 1");
}

}  // namespace
}  // namespace velmo
