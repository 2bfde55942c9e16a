#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/qvrlib.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/formatsettings.h"
#include "tests/foundation/defaultsettings.h"
#include "tests/lenscalc/shapes.h"

namespace brevanth {
namespace {

using test::LoadCircle;
using test::LoadEven;
using test::LoadPoints;

TEST(ShapeMeasuresTest, ACircleOf25mmOver360Points) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  EXPECT_EQ(shape.a, 5000);
  EXPECT_EQ(shape.b, 5000);
  EXPECT_EQ(shape.ed, 5000);
  EXPECT_EQ(shape.upper, 2500);
  EXPECT_EQ(shape.lower, 2500);
  EXPECT_EQ(shape.nasal, 2500);
  EXPECT_EQ(shape.temporal, 2500);
  EXPECT_EQ(shape.maxradius, 2500);
  EXPECT_EQ(shape.edangle, 0);
  EXPECT_EQ(shape.circ(), 15708);
  EXPECT_EQ(shape.fcirc, 15708);
  EXPECT_TRUE(shape.centred());
}

TEST(ShapeMeasuresTest, BoxLeavesOutFarPointsAndEdStaysUnder100mm) {
  // A point 50 mm out on the x axis is a reading error and stays out of the box.
  tradiilist far;
  LoadEven(far, {5000, 2000, 2000, 2000});
  EXPECT_EQ(far.nasal, 0);
  EXPECT_EQ(far.temporal, 2000);
  EXPECT_EQ(far.maxradius, 2000);

  // Opposite radii that sum to 100 mm are not an ED.
  tradiilist wide;
  LoadEven(wide, {4500, 2000, 5500, 2100});
  EXPECT_EQ(wide.ed, 4100);
  EXPECT_EQ(wide.edangle, 90);
  EXPECT_EQ(wide.longestradius, 4500);
  EXPECT_EQ(wide.longestradiusangle, 0);

  tradiilist offcentre;
  LoadEven(offcentre, {2600, 2000, 2000, 2000});
  EXPECT_EQ(offcentre.a, 4600);
  EXPECT_FALSE(offcentre.centred());
  tradiilist fresh;
  EXPECT_FALSE(fresh.centred());  // no box computed yet
}

TEST(ShapeMeasuresTest, CircumferenceFromTheRecordUntilThePointsChange) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  shape.omacirc = 15800;
  EXPECT_EQ(shape.circ(), 15800);
  shape.convertshape(400);
  EXPECT_EQ(shape.omacirc, 0);
  EXPECT_EQ(shape.circ(), 15708);
  tradiilist empty;
  empty.fcirc = 123;
  empty.findcirc();
  EXPECT_EQ(empty.fcirc, 123);
}

TEST(ShapeMeasuresTest, RadiusAtAnAngle) {
  // 400 even points whose radii bend, so the line used shows.
  std::vector<int32_t> radii(400, 2000);
  radii[1] = 2010;
  radii[2] = 2030;
  radii[100] = 2222;
  radii[101] = 2242;
  radii[102] = 2262;
  tradiilist shape;
  LoadEven(shape, radii);
  EXPECT_EQ(shape.findradiusforangle(90), 2222);
  EXPECT_EQ(shape.findradiusforangle(90.45), 2232);
  // Halfway between the points at 0 and 0.9 the later point is the lower
  // neighbour: the value lies on the line through 0.9 and 1.8.
  EXPECT_EQ(shape.findradiusforangle(0.45), 2000);
  EXPECT_EQ(shape.findradiusforangle(360), 2000);

  tradiilist circle;
  LoadCircle(circle, 2400, 360);
  for (double angle : {0.0, 45.0, 359.0, 360.0, 12.5}) EXPECT_EQ(circle.findradiusforangle(angle), 2400);

  tradiilist small;
  LoadEven(small, std::vector<int32_t>(9, 2000));
  EXPECT_EQ(small.findradiusforangle(0), 0);
}

TEST(ShapeMeasuresTest, MinimumUncutDiameter) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  struct Case { int32_t allow, hdec, vdec, want; };
  const Case cases[] = {{100, 0, 0, 5200}, {100, 200, 0, 5600}, {0, 0, -300, 5600}};
  for (const Case& c : cases) EXPECT_EQ(shape.calcmsu(c.allow, c.hdec, c.vdec), c.want);
  tradiilist empty;
  EXPECT_EQ(empty.calcmsu(100, 0, 0), 0);
}

TEST(ShapeMeasuresTest, HeightAtTheLowerEdgeToTheBox) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  // PD 25.00 of frame PD 65.00: 7.50 mm in; the lower edge there is 1.22 mm
  // above the box line, which is 1.00 mm in 0.50 mm steps.
  struct Case { int32_t ht, code, want; };
  const Case cases[] = {{2000, 3, 2100}, {2000, 4, 3100}, {2000, 0, 2000},
                        {2000, 1, 2000}, {2000, 2, 2000}};
  for (const Case& c : cases) EXPECT_EQ(shape.calcboxht(c.ht, 2500, 6500, c.code), c.want) << c.code;
  EXPECT_EQ(shape.boxhtang, 288);
  // Straight below the centre the circle touches the box line.
  EXPECT_EQ(shape.calcboxht(2000, 3250, 6500, 3), 2000);

  tradiilist empty;
  EXPECT_EQ(empty.calcboxht(1800, 2500, 6500, 3), 1800);
  tradiilist narrow;
  LoadCircle(narrow, 1000, 360);
  EXPECT_EQ(narrow.calcboxht(1800, 1400, 6500, 3), 1800);  // no edge that far out
}

TEST(ShapeMeasuresTest, NearestPoint) {
  tradiilist shape;
  EXPECT_EQ(shape.findnearest(0, 0, 0), 999999);
  LoadEven(shape, {2000, 2000, 2000, 2000});
  EXPECT_EQ(shape.findnearest(123, 0, 0), 2000);
  EXPECT_EQ(shape.findnearest(0, 2300, 400), 500);
}

class EightPointsTest : public test::DefaultSettingsTest {};

TEST_F(EightPointsTest, EightCharacteristicPoints) {
  tradiilist shape;
  LoadPoints(shape, {{0, 2000}, {30, 2400}, {95, 2100}, {120, 2300}, {185, 2000},
                     {200, 2500}, {272.4, 2200}, {300, 2600}});
  StringList radii{"stale"};
  StringList angles;
  shape.find8pts(radii, angles);
  EXPECT_EQ(radii, (StringList{"20.00", "24.00", "21.00", "23.00", "20.00", "25.00", "22.00", "26.00"}));
  EXPECT_EQ(angles, (StringList{"0", "30.00", "95.00", "120.00", "185.00", "200.00", "272", "300"}));

  // Written with "." even when the decimal separator shown to people is ",".
  ProcessFormatSettings().DecimalSeparator = ',';
  qvrlibstartup();
  shape.find8pts(radii, angles);
  EXPECT_EQ(radii[1], "24.00");
  EXPECT_EQ(angles[1], "30.00");

  tradiilist empty;
  empty.find8pts(radii, angles);
  EXPECT_TRUE(radii.empty());
  EXPECT_TRUE(angles.empty());
}

}  // namespace
}  // namespace brevanth
