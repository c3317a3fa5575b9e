#include "runtime_ext/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Halves go to the even neighbour on both sides of zero; values beyond the
// 32-bit range are pinned at either end, and NaN is 0.
TEST(RoundingTest, HalfToEvenAndPinnedAtBothEnds) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  const int32_t least = std::numeric_limits<int32_t>::min();
  const struct {
    double value;
    int32_t rounded;
  } cases[] = {
      {0.5, 0},   {1.5, 2},    {2.5, 2},     {-0.5, 0},   {-1.5, -2},    {-2.5, -2},   {2.4999, 2},
      {-2.6, -3}, {3e9, most}, {-3e9, least}, {INFINITY, most}, {-INFINITY, least}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(oriel::roundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
