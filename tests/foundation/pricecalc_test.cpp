#include "foundation/pricecalc.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

struct NetCase {
  int32_t quantity;
  double price;
  int32_t discount;
  double expected;
};

class CalcNettAmount : public ::testing::TestWithParam<NetCase> {};

TEST_P(CalcNettAmount, GivesTheCent) {
  const NetCase& c = GetParam();
  EXPECT_DOUBLE_EQ(calcnettamount(c.quantity, c.price, c.discount), c.expected)
      << c.quantity << " x " << c.price << " less " << c.discount;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalcNettAmount,
    ::testing::Values(NetCase{3, 9.99, 0, 29.97},
                      NetCase{1, 10.125, 0, 10.13},      // exact half cent goes up
                      NetCase{1, 100.00, 1250, 87.50},
                      NetCase{-2, 5.00, 0, -10.00},
                      NetCase{2, -5.00, 0, -10.00},
                      NetCase{-1, 10.125, 0, -10.13},    // up in magnitude when negative too
                      NetCase{1, 100.00, 12500, 98.75},  // one scale too high: 1.25 %
                      NetCase{1, 100.00, -12500, 101.25},
                      NetCase{1, 100.00, 10000, 0.00},   // the boundary is not rescaled
                      NetCase{0, 123.45, 0, 0.00},
                      NetCase{7, 0.1, 0, 0.70},          // 0.7 is stored a hair low
                      NetCase{1, 19.99, 333, 19.33}));   // 19.3243 + 0.001 crosses the half cent

}  // namespace
}  // namespace brevanth
