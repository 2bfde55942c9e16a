/*
 * Checks the lens power and angle arithmetic with hand-worked values. Powers and curves go in as
 * whole hundredths of a dioptre, and indexes as thousandths. Most cases sit on a rounding edge, a
 * range limit or an axis, where a small change in the formula would show.
 */
#include "lenscalc/optics/vcaoptics.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(VcaOpticsTest, PowerAtTheStandardIndex) {
  double factor = 0;
  // The factor is (1.498 - 1) / (1.600 - 1) = 0.83, and 400 x 0.83 = 332. An index of 0 gives the
  // factor 1.
  EXPECT_EQ(calcstdpower(400, 1600, factor), 332);
  EXPECT_DOUBLE_EQ(factor, 0.83);
  EXPECT_EQ(calcstdpower(400, 0, factor), 400);
  EXPECT_EQ(factor, 1);
  EXPECT_EQ(calcstdpower(-250, 1498, factor), -250);
  EXPECT_EQ(calcstdpower(1, 1996, factor), 0);  // factor 0.5: halves go to even
  EXPECT_EQ(calcstdpower(3, 1996, factor), 2);
}

TEST(VcaOpticsTest, CompensatedFrontAndBackCurves) {
  // 6.00 D front, 4.00 mm centre, index 1.500: 6 / (1 - 0.004 x 6 / 1.5) = 6.0976.
  EXPECT_NEAR(compensatedfront(600, 400, 1500, false), 6.09756, 1e-5);
  // With the flag set, 1.498 is used in place of the index given.
  EXPECT_NEAR(compensatedfront(600, 400, 1600, true), 6 / (1 - 0.024 / 1.498), 1e-12);
  EXPECT_DOUBLE_EQ(compensatedfront(600, 0, 1600, false), 6);

  int32_t curvea = 0, curveb = 0;
  EXPECT_EQ(calcbackcurves(600, 400, 1500, false, -200, -100, 1.0, curvea, curveb), -910);
  EXPECT_EQ(curveb, -810);  // -200 - 609.76
  EXPECT_EQ(curvea, -910);
  // The last factor scales the whole curve: (200 - 600) x 0.5 = -200, and the cylinder adds 50 x
  // 0.5 = 25.
  calcbackcurves(600, 0, 1500, false, 200, 50, 0.5, curvea, curveb);
  EXPECT_EQ(curveb, -200);
  EXPECT_EQ(curvea, -175);
}

TEST(VcaOpticsTest, DefaultBaseFromTheMinusCylinderSphere) {
  struct Case { int32_t sphere, cylinder, want; };
  // Neighbouring values pin both ends of each band. Above 1250 the base is the sphere plus 50, so
  // 1251 gives 1301.
  const Case cases[] = {
      {-751, 0, 1},     {-750, 0, 150},  {-601, 0, 150},  {-600, 0, 200},  {-501, 0, 200},
      {-500, 0, 300},   {-351, 0, 300},  {-350, 0, 400},  {-201, 0, 400},  {-200, 0, 450},
      {74, 0, 450},     {75, 0, 600},    {449, 0, 600},   {450, 0, 700},   {599, 0, 700},
      {600, 0, 800},    {699, 0, 800},   {700, 0, 900},   {799, 0, 900},   {800, 0, 1000},
      {924, 0, 1000},   {925, 0, 1100},  {1049, 0, 1100}, {1050, 0, 1200}, {1149, 0, 1200},
      {1150, 0, 1300},  {1250, 0, 1300}, {1251, 0, 1301}, {2000, 0, 2050},
      {300, 200, 700},   // plus cylinder: taken as sphere +5.00
      {300, -200, 600},  // already minus cylinder
  };
  for (const Case& c : cases) EXPECT_EQ(finddefaultbase(c.sphere, c.cylinder, 90), c.want) << c.sphere;
}

TEST(VcaOpticsTest, VectorAngle) {
  struct Case { int32_t x, y; double want; };
  const Case cases[] = {
      {0, 0, 90}, {0, 5, 90}, {0, -5, 270}, {3, 0, 0}, {-1, 0, 180}, {1, -1, 315},
      {1, 1, 45}, {-1, 1, 135}, {-1, -1, 225},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vectorangle(c.x, c.y), c.want) << c.x << "," << c.y;
  EXPECT_NEAR(vectorangle(3, 4), 53.130102, 1e-6);
  EXPECT_NEAR(vectorangle(-3, -4), 233.130102, 1e-6);
}

TEST(VcaOpticsTest, MirrorAngle) {
  struct Case { int32_t angle, want; };
  // The result is 180 minus the angle, plus 360 when negative: 200 gives -20, hence 340.
  const Case cases[] = {{0, 180}, {180, 0}, {200, 340}, {90, 90}, {270, 270}, {359, 181}, {360, 180}};
  for (const Case& c : cases) EXPECT_EQ(mirrorangle(c.angle), c.want) << c.angle;
}

}  // namespace
}  // namespace brevanth
