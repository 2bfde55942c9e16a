/*
 * Builds outlines as angle and radius points, runs the operations that resample, stretch, smooth,
 * move or rotate them, and checks the resulting points and box measures. Lengths are whole
 * hundredths of a millimetre and angles are degrees. The loaders finish with findabed, so a, b and
 * the side measures already describe the points before an operation starts. omacirc, the
 * circumference read from a record, is followed separately because some operations clear it and
 * others keep or shift it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "lenscalc/shapes/radiilist.h"
#include "tests/lenscalc/shapes.h"

namespace brevanth {
namespace {

using test::Angles;
using test::LoadCircle;
using test::LoadEven;
using test::LoadPoints;
using test::Radii;

TEST(ShapeReshapeTest, ResamplingInterpolatesBetweenNeighbours) {
  tradiilist shape;
  LoadEven(shape, {2000, 2200, 2000, 2200});
  shape.omacirc = 9999;
  shape.convertshape(8);
  // Each new angle at 45, 135, 225 and 315 lies halfway between a 2000 and a 2200, hence 2100.
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{2000, 2100, 2200, 2100, 2000, 2100, 2200, 2100}));
  EXPECT_EQ(Angles(shape), (std::vector<double>{0, 45, 90, 135, 180, 225, 270, 315}));
  EXPECT_EQ(shape.omacirc, 0);
  EXPECT_EQ(shape.a, 4000);

  // Across 0 degrees: halfway between the points at 359 and 1.
  tradiilist wrap;
  LoadPoints(wrap, {{1, 2000}, {90, 2000}, {180, 2000}, {359, 2100}});
  wrap.convertshape(4);
  // The last value is interpolated too: 270 lies 90 of the 179 degrees from 180 to 359, so it
  // gains about 50 of the 100 difference.
  EXPECT_EQ(Radii(wrap), (std::vector<int32_t>{2050, 2000, 2000, 2050}));

  // Nothing to resample from, or to.
  tradiilist empty;
  empty.convertshape(128);
  EXPECT_EQ(empty.count(), 0);
  shape.convertshape(0);
  EXPECT_EQ(shape.count(), 8);
}

TEST(ShapeReshapeTest, ThinningKeepsTheLargestRadiusOfEachBin) {
  tradiilist shape;
  LoadEven(shape, {2000, 2300, 2100, 2050, 2400, 2500, 2200, 2600});
  shape.reduceshape(4);
  // Bins: 0 and 45 -> 0; 90 -> 1; 135, 180 and 225 -> 2; 270 and 315 -> 3.
  EXPECT_EQ(Angles(shape), (std::vector<double>{45, 90, 225, 315}));
  // Each survivor keeps its own angle instead of moving to the bin's, so the thinned points are no
  // longer evenly spaced.
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{2300, 2100, 2500, 2600}));
}

TEST(ShapeReshapeTest, EvenSpacingMarksTheFormatText) {
  tradiilist shape;
  LoadPoints(shape, {{0, 2000}, {10, 2000}, {30, 2000}, {100, 2100}, {200, 2200}, {300, 2100}});
  shape.trcfmtstr = "1;400;U;R;F";
  EXPECT_TRUE(shape.converttoeven());
  // Only the spacing letter changes. The declared 400 stays, although the shape has six points.
  EXPECT_EQ(shape.trcfmtstr, "1;400;E;R;F");
  EXPECT_EQ(Angles(shape), (std::vector<double>{0, 60, 120, 180, 240, 300}));

  tradiilist bare;
  LoadPoints(bare, {{0, 2000}, {100, 2000}, {200, 2000}});
  bare.converttoeven();
  // With no text to edit, one is built from the count of three points.
  EXPECT_EQ(bare.trcfmtstr, "1;3;E;R");
  EXPECT_FALSE(bare.unevenfmt());
}

TEST(ShapeReshapeTest, BoxSizeIsReachedByStretching) {
  tradiilist grow;
  grow.makeabed(2500, 2000, 2800, 0, 128);
  ASSERT_NEAR(grow.a, 5000, 4);  // resampling the clipped circle adds a little
  ASSERT_NEAR(grow.b, 4000, 4);
  // Sizes are accepted in whole millimetres, as here, or in hundredths, as in the 4800 below.
  grow.amendshape(52, 40);
  EXPECT_LT(std::abs(grow.a - 5200), 10);
  EXPECT_LT(std::abs(grow.b - 4000), 10);

  // Too large: adjusted once, by half the difference on each side.
  tradiilist shrink;
  shrink.makeabed(2500, 2000, 2800, 0, 128);
  const int32_t wide = shrink.a;
  shrink.amendshape(4800, 4000);
  // Halving in integers loses an odd hundredth: from 5001 the difference is 201, each side gives
  // up 100 and the width ends at 4801.
  EXPECT_NEAR(shrink.a, wide - (wide - 4800) / 2 * 2, 3);
  tradiilist asked;
  asked.makeabed(2500, 2000, 2800, 0, 128);
  const int32_t before = asked.a;
  asked.amendshape(0, 40);
  EXPECT_EQ(asked.a, before);
}

TEST(ShapeReshapeTest, ShapeFromBoxSizes) {
  tradiilist shape;
  shape.makeabed(2600, 2000, 2800, 0, 128);
  EXPECT_EQ(shape.count(), 128);
  EXPECT_NEAR(shape.a, 5200, 4);  // about 52.00 x 40.00 mm
  EXPECT_NEAR(shape.b, 4000, 4);
  EXPECT_EQ(shape.findradiusforangle(0), 2600);
  EXPECT_EQ(shape.findradiusforangle(90), 2000);
  // Between the box sides the corners follow the ED circle.
  EXPECT_NEAR(shape.findradiusforangle(33.75), 2800, 3);
  EXPECT_TRUE(shape.centred());
}

TEST(ShapeReshapeTest, SmoothingKeepsACleanOutlineAndDropsATurnBack) {
  tradiilist clean;
  LoadCircle(clean, 2500, 360);
  clean.smoothout();
  EXPECT_EQ(clean.count(), 360);  // the bottom of the outline runs along its tangent too

  tradiilist spiked;
  LoadCircle(spiked, 2500, 360);
  spiked.addradiilist(100.5, 2800);
  // A point added by hand leaves the measures behind, so they are taken again before smoothing.
  spiked.findabed();
  ASSERT_EQ(spiked.count(), 361);
  spiked.smoothout();
  EXPECT_EQ(spiked.count(), 360);
  for (int32_t r : Radii(spiked)) EXPECT_EQ(r, 2500);
}

TEST(ShapeReshapeTest, CentringMovesTheBoxCentreToTheOrigin) {
  tradiilist shape;
  shape.makeabed(2500, 2000, 2800, 0, 128);
  shape.adjustshapebyquadrant(300, 0, 0, 0);  // wider on the nasal side
  ASSERT_FALSE(shape.centred());
  shape.centreshape();
  EXPECT_EQ(shape.count(), 128);
  EXPECT_TRUE(shape.centred());
  // The sides are 2800 and 2500, so the centre was 150 off. The shift stays readable here after
  // the move.
  EXPECT_NEAR(shape.centreadiff, -150, 2);
  EXPECT_NEAR(shape.a, 5300, 8);
  EXPECT_NEAR(shape.b, 4000, 8);
}

TEST(ShapeReshapeTest, RotatingKeepsAnglesInRange) {
  tradiilist shape;
  LoadEven(shape, {2000, 2100, 2200, 2300});
  shape.omacirc = 8000;
  shape.rotateshape(90);
  EXPECT_EQ(Angles(shape), (std::vector<double>{0, 90, 180, 270}));
  // The point from 270 reaches 360, which is stored as 0, so its 2300 now comes first.
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{2300, 2000, 2100, 2200}));
  EXPECT_EQ(shape.omacirc, 8000);
  // This is one full turn back plus the 90 undone. The point at 0 lands on -450 and needs two
  // turns added to reach 270.
  shape.rotateshape(-450);
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{2000, 2100, 2200, 2300}));
  for (double a : Angles(shape)) EXPECT_LT(a, 360);
}

TEST(ShapeReshapeTest, StretchingEachSide) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  // The first argument moves the nasal side, the third the upper and the last the lower.
  shape.adjustshapebyquadrant(100, 0, 0, 200);
  EXPECT_EQ(shape.nasal, 2600);
  EXPECT_EQ(shape.temporal, 2500);
  EXPECT_EQ(shape.upper, 2500);
  EXPECT_EQ(shape.lower, 2700);

  // A fixed sector keeps its points.
  tradiilist fixed;
  LoadCircle(fixed, 2500, 360);
  fixed.fixstart = 60;
  fixed.fixend = 120;
  fixed.adjustshapebyquadrant(0, 0, 300, 0);
  EXPECT_EQ(fixed.findradiusforangle(90), 2500);
  EXPECT_GT(fixed.findradiusforangle(50), 2500);

  tradiilist both;
  LoadCircle(both, 2500, 360);
  both.adjustshape(100, -100);
  // The change applies to both sides: 5000 + 2 x 100 and 5000 - 2 x 100.
  EXPECT_EQ(both.a, 5200);
  EXPECT_EQ(both.b, 4800);
}

TEST(ShapeReshapeTest, CircumferenceChange) {
  tradiilist shape;
  LoadCircle(shape, 2500, 360);
  const int32_t c = shape.adjustcirc(628);
  // 15708 is the circumference at radius 2500, and 628 is worth about 100 of radius. One hundredth
  // of radius changes the length by 6.28, so whole radii can miss the target by about 3.
  EXPECT_LE(std::abs(c - (15708 + 628)), 4);
  EXPECT_EQ(shape.omacirc, 0);  // read without a CIRC value: stays without one

  tradiilist record;
  LoadCircle(record, 2500, 360);
  record.findcirc();
  record.omacirc = 15750;
  const int32_t before = record.fcirc;
  record.adjustcirc(-314);
  // The recorded value moves by the measured change and keeps its distance from the measured
  // length: about 15750 - 314 = 15436.
  EXPECT_EQ(record.omacirc, 15750 + record.fcirc - before);
}

TEST(ShapeReshapeTest, ExplodeGrowsEveryRadius) {
  tradiilist shape;
  LoadCircle(shape, 2500, 36);
  shape.omacirc = 15000;
  shape.explode(100);
  for (int32_t r : Radii(shape)) EXPECT_EQ(r, 2600);
  EXPECT_EQ(shape.a, 5200);
  EXPECT_EQ(shape.omacirc, 0);
  shape.explode(200000);  // beyond the field: held at its bound and flagged
  EXPECT_EQ(shape.extractradiuselement(0), 99999);
  EXPECT_TRUE(shape.invalidradiifound);
}

TEST(ShapeReshapeTest, UncutCircleSeenFromTheFittingPoint) {
  tradiilist shape;
  shape.calcuncutdiashape(60, 0, 500, 0);
  EXPECT_EQ(shape.count(), 128);
  // A diameter of 60 mm gives radius 3000. The point of view is 500 off centre, leaving 2500 on
  // one side and 3500 on the other.
  EXPECT_EQ(shape.findradiusforangle(0), 2500);
  EXPECT_EQ(shape.findradiusforangle(180), 3500);
  tradiilist centred;
  centred.calcuncutdiashape(6000, 100, 0, 0);
  // The second argument comes off the radius: 3000 - 100.
  EXPECT_EQ(centred.findradiusforangle(90), 2900);
}

TEST(ShapeReshapeTest, SyntheticFrameForAnUncutDiameter) {
  tradiilist shape;
  int32_t pd = 0, ht = 0, htdir = 0, dbl = 0;
  shape.calcuncutdiashapev2(60, 100, 0, 0, pd, ht, htdir, dbl);
  // Again the radius less the second argument, while ht is half the box height of 3400.
  EXPECT_EQ(pd, 2900);
  EXPECT_EQ(ht, 1700);
  EXPECT_EQ(htdir, 3);
  EXPECT_EQ(dbl, 15);
  EXPECT_EQ(shape.count(), 128);
  EXPECT_NEAR(shape.a, 5000, 4);
  EXPECT_NEAR(shape.b, 3400, 4);

  // The last round has j = 45: 45 x 0.7 = 31.5 goes to the even 32.
  tradiilist half;
  half.calcuncutdiashapev2(60, 400, 0, 0, pd, ht, htdir, dbl);
  EXPECT_EQ(ht, 1600);
  EXPECT_EQ(pd, 2600);
  half.calcuncutdiashapev2(60, 400, 0, 200, pd, ht, htdir, dbl);
  // The last argument is added to the height: 1600 + 200.
  EXPECT_EQ(ht, 1800);
}

}  // namespace
}  // namespace brevanth
