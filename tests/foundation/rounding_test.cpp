/*
 * Runs a table of doubles through the rounding to int32_t, then checks one long double half by
 * itself.
 */
#include "foundation/rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace brevanth {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbourAndFailuresGiveZero) {
  struct Case { double value; int32_t want; };
  // 2147483647.0 is the top of int32_t and is kept; 1e10 lies beyond it and gives 0.
  const Case cases[] = {
      {2.5, 2},   {3.5, 4},    {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {-0.5, 0},
      {2.4999, 2}, {2.5001, 3}, {-7.6, -8}, {63.5, 64}, {62.5, 62},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
      {1e10, 0}, {-1e10, 0}, {2147483647.0, 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(roundtoint(c.value), c.want) << c.value;
  EXPECT_EQ(roundhalfeven(10.5L), 10.0L);
}

}  // namespace
}  // namespace brevanth
