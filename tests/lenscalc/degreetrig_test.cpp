#include "lenscalc/optics/degreetrig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace brevanth {
namespace {

// Called through pointers, so the compiler cannot work a value out itself.
double (*volatile librarycos)(double) = [](double x) { return std::cos(x); };
double (*volatile librarysin)(double) = [](double x) { return std::sin(x); };

bool samebits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Whole degrees in and out of the table, the points of a 400-point trace
// (asked twice, as a shape measured again), zero of either sign and angles
// no table holds: each is the library's value to the bit.
TEST(DegreeTrig, EveryAngleGivesTheLibrarysValue) {
  std::vector<double> angles;
  for (int a = -400; a <= 800; ++a) angles.push_back(a);
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 400; ++i) angles.push_back(i * 360.0 / 400.0);
  for (double a : {-0.0, 0.0, 0.5, -359.999, 720.001, 1e10, -1e10, 1e300,
                   std::numeric_limits<double>::infinity()})
    angles.push_back(a);
  for (double a : angles) {
    EXPECT_TRUE(samebits(degcos(a), librarycos(a * kDegree))) << a;
    EXPECT_TRUE(samebits(degsin(a), librarysin(a * kDegree))) << a;
  }
  EXPECT_TRUE(std::signbit(degsin(-0.0)));
  EXPECT_TRUE(std::isnan(degcos(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace brevanth
