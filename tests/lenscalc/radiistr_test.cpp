/*
 * Tests a tradiilist written as one string and read back. makeradiistr gives the radii as a plain
 * list or as a first radius with signed steps, and loadfromradiistr reads both, as well as full
 * items with angles. Plain and step texts carry no angles, so the writer works from even points
 * and the reader spaces them by their number. makejtsradiistr packs 1024 radii into a first value
 * and one byte per step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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

TEST(RadiiStringTest, MakesPlainAndDeltaForms) {
  tradiilist shape;
  LoadEven(shape, {2345, 2346, 2350, 2348});
  EXPECT_EQ(shape.makeradiistr(true), "2345+1+4-2");
  EXPECT_EQ(shape.makeradiistr(false), "2345;2346;2350;2348");
  LoadEven(shape, {450, 460, 470, 480});
  EXPECT_EQ(shape.makeradiistr(true), "450");  // a first radius of 5.00 mm or less: no steps
  EXPECT_EQ(shape.makeradiistr(false), "450;460;470;480");
  LoadEven(shape, {2000, 2000});
  // An unchanged radius is still written as +0, because the number of steps tells the reader how
  // many points there are.
  EXPECT_EQ(shape.makeradiistr(true), "2000+0");
  tradiilist empty;
  EXPECT_EQ(empty.makeradiistr(true), "");
  EXPECT_EQ(empty.makeradiistr(false), "");
}

TEST(RadiiStringTest, LoadsEveryForm) {
  struct Case { const char* text; std::vector<int32_t> radii; std::vector<double> angles; };
  const Case cases[] = {
      {"2345+1+4-2", {2345, 2346, 2350, 2348}, {0, 90, 180, 270}},
      {"2345;2346;2350;2348", {2345, 2346, 2350, 2348}, {0, 90, 180, 270}},
      {"2000;2100;2200;", {2000, 2100, 2200}, {0, 120, 240}},
      {"+2000+100", {0, 2000, 2100}, {0, 120, 240}},  // a leading sign starts with radius 0
      {" 2000 +10 -5 ", {2000, 2010, 2005}, {0, 120, 240}},
      // Three or more full items keep their own angles.
      {"  0.000 2000; 90.000 2100;180.000 2200", {2000, 2100, 2200}, {0, 90, 180}},
      {"0.000 2000;90.000 2100;180.000 2200", {2000, 2100, 2200}, {0, 90, 180}},
      {"", {}, {}},
      {"   ", {}, {}},
  };
  // Radii without angles are placed 360 / n degrees apart, so three land at 0, 120 and 240. A
  // semicolon at the end adds no point.
  for (const Case& c : cases) {
    tradiilist shape;
    shape.loadfromradiistr(c.text);
    EXPECT_EQ(Radii(shape), c.radii) << c.text;
    EXPECT_EQ(Angles(shape), c.angles) << c.text;
    EXPECT_EQ(shape.xlist.size(), c.radii.size()) << c.text;
  }
  tradiilist shape;
  shape.loadfromradiistr("2345+1+4-2");
  EXPECT_EQ(shape.a, 2345 + 2350);
  EXPECT_FALSE(shape.invalidradiifound);
}

TEST(RadiiStringTest, TwoFullItemsAreReadAsRadii) {
  tradiilist shape;
  shape.loadfromradiistr("  0.000 2000; 90.000 2100");
  // Below three items the text is taken as plain radii, where a full item is not a number and
  // becomes 0.
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(shape.invalidradiifound);
}

TEST(RadiiStringTest, FullItemsKeepTheirTextAndFlagSuspectRadii) {
  tradiilist good;
  good.loadfromradiistr("  0.000 2000; 90.000 2100;180.000 2200");
  EXPECT_TRUE(good.goodtrace());
  tradiilist junk;
  junk.loadfromradiistr("  0.000 2000; 90.000 2100;xx;270.000 2100");
  EXPECT_EQ(junk.count(), 4);
  // Given third, it stands first after loading, so positions in the list need not match those in
  // the text.
  EXPECT_EQ(junk.radiilist[0], "          xx");  // padded, not dropped
  EXPECT_FALSE(junk.goodtrace());
}

TEST(RadiiStringTest, ValuesBeyondTheFieldAreHeldAndFlagged) {
  tradiilist items;
  items.loadfromradiistr("  0.000 2000; 90.000 2100;180.000123456");
  ASSERT_EQ(items.count(), 3);
  EXPECT_EQ(items.radiilist[2], "180.00099999");
  EXPECT_TRUE(items.invalidradiifound);

  tradiilist plain;
  plain.loadfromradiistr("2000;150000;-30000");
  EXPECT_EQ(Radii(plain), (std::vector<int32_t>{2000, 99999, -9999}));
  for (const std::string& item : plain.radiilist) EXPECT_EQ(item.size(), 12u);
  EXPECT_TRUE(plain.invalidradiifound);
}

TEST(RadiiStringTest, ShapesRoundTripThroughBothForms) {
  std::vector<int32_t> radii;
  for (int i = 0; i < 128; ++i) radii.push_back(2200 + (i % 17) * 13 - (i % 5) * 7);
  tradiilist shape;
  LoadEven(shape, radii);
  for (bool delta : {true, false}) {
    tradiilist back;
    back.loadfromradiistr(shape.makeradiistr(delta));
    // The angles must match to the character although the text leaves them out: 360 / 128 = 2.8125
    // has to round as it did before.
    EXPECT_EQ(back.radiilist, shape.radiilist) << delta;
    EXPECT_EQ(back.a, shape.a);
    EXPECT_EQ(back.ed, shape.ed);
  }
}

TEST(RadiiStringTest, AnUnevenTraceIsWrittenEvenAndKeepsItsPoints) {
  tradiilist shape;
  LoadPoints(shape, {{0, 2000}, {10, 2000}, {30, 2000}, {100, 2100}, {200, 2200}, {300, 2100}});
  shape.trcfmtstr = "1;6;U;R";
  const StringList before = shape.radiilist;
  const std::string text = shape.makeradiistr(false);
  EXPECT_EQ(shape.radiilist, before);
  // The points are as they were, but the format text now says E, so a caller who still needs the U
  // has to save it first.
  EXPECT_EQ(shape.trcfmtstr, "1;6;E;R");
  tradiilist back;
  back.loadfromradiistr(text);
  EXPECT_EQ(back.count(), 6);
  EXPECT_EQ(Angles(back), (std::vector<double>{0, 60, 120, 180, 240, 300}));
}

TEST(RadiiStringTest, JtsFormHas1024Points) {
  tradiilist empty;
  const std::string none = empty.makejtsradiistr();
  // A byte is the step plus 127, so 127 means no change, 0 means -127 and 255 means +128.
  EXPECT_EQ(none, "0000," + std::string(1023, '\x7f'));

  tradiilist circle;
  LoadCircle(circle, 2500, 360);
  const std::string text = circle.makejtsradiistr();
  EXPECT_EQ(circle.count(), 1024);  // resampled, and keeps the new points
  EXPECT_EQ(text, "2500," + std::string(1023, '\x7f'));

  std::vector<int32_t> radii(1024, 2000);
  radii[1] = 2003;
  radii[2] = 1999;
  radii[3] = 2127;
  tradiilist steps;
  LoadEven(steps, radii);
  const std::string bytes = steps.makejtsradiistr();
  ASSERT_EQ(bytes.size(), 5u + 1023u);
  EXPECT_EQ(bytes.substr(0, 5), "2000,");
  // char may be signed, so bytes above 127 need the cast to compare as positive numbers.
  EXPECT_EQ(static_cast<unsigned char>(bytes[5]), 130);  // +3
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 123);  // -4
  EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 255);  // +128, the widest step
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 0);    // -127
  EXPECT_FALSE(steps.invalidradiifound);

  tradiilist small;
  LoadEven(small, std::vector<int32_t>(1024, 800));
  EXPECT_EQ(small.makejtsradiistr().substr(0, 5), "0800,");
}

TEST(RadiiStringTest, JtsStepsBeyondAByteAreClampedAndCaughtUp) {
  std::vector<int32_t> radii(1024, 2000);
  radii[10] = 2300;
  tradiilist shape;
  LoadEven(shape, radii);
  // A step of 300 is over the limit for added points, so a flag from loading is reset here; the
  // one checked below comes from makejtsradiistr.
  shape.clearerrors();
  const std::string bytes = shape.makejtsradiistr();
  EXPECT_TRUE(shape.invalidradiifound);
  // Rebuild the radii as a reader does: each step follows the one before.
  int32_t r = 2000;
  std::vector<int32_t> rebuilt{r};
  for (size_t i = 5; i < bytes.size(); ++i) {
    r += static_cast<unsigned char>(bytes[i]) - 127;
    rebuilt.push_back(r);
  }
  // Steps are taken from the radius the reader has reached: 300 is held at 128, giving 2128; going
  // back needs -128, held at -127, giving 2001; the missing -1 follows. Clamped steps between the
  // true radii would stay at 2001 to the end.
  EXPECT_EQ(rebuilt[10], 2128);
  EXPECT_EQ(rebuilt[11], 2001);
  EXPECT_EQ(rebuilt[12], 2000);
  EXPECT_EQ(rebuilt.back(), 2000);
}

}  // namespace
}  // namespace brevanth
