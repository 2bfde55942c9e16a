/*
 * Pins down how tradiilist holds and derives a shape's outline. Points go in through addradiilist,
 * load or the x and y lists and are kept as text items of angle and radius, in hundredths of a
 * millimetre, which the extract calls take apart again. Adding points also sets the suspect flags
 * that goodtrace later turns into one message. The other tests cover copying, mirroring, the
 * format text, the fixed area and the starting values.
 */
#include "lenscalc/shapes/radiilist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/lenscalc/shapes.h"

namespace brevanth {
namespace {

using test::Angles;
using test::LoadEven;
using test::Radii;

// Seven characters hold the angle with three decimals and five the value, both padded on the left.
// Five characters fit -9999 to 99999, so values beyond are held at the nearer end and the item
// length stays fixed. -0.0 loses its sign.
TEST(RadiiListTest, ItemsAreTwelveCharactersOfAngleAndValue) {
  struct Case { double angle; int32_t value; const char* want; };
  const Case cases[] = {
      {0, 2345, "  0.000 2345"},
      {90, 500, " 90.000  500"},
      {359.5, 4500, "359.500 4500"},
      {12.3456, -12, " 12.346  -12"},
      {-0.0, 1, "  0.000    1"},
      {0, 99999, "  0.00099999"},
      {0, 123456, "  0.00099999"},  // a value wider than its field is held at the bound
      {0, -20000, "  0.000-9999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tradiilist::combineangleradius(c.angle, c.value), c.want) << c.angle << " " << c.value;
  }
  struct Angle { const char* text; double want; };
  // The angle comes from the first seven characters alone. A comma is accepted as decimal
  // separator, and text that is not one whole number, such as a lone point or 1.2.3, reads as 0.
  const Angle angles[] = {
      {" 90.000 2345", 90},  {"359.999", 359.999}, {"  0.100", 0.1},  {" 12.5", 12.5},
      {"-12.5  ", -12.5},    {"  7", 7},           {"  1,500", 1.5},  {"+45.000", 45},
      {"       ", 0},        {"  .", 0},           {"1.2.3  ", 0},
  };
  for (const Angle& a : angles) EXPECT_EQ(tradiilist::extractangle(a.text), a.want) << a.text;
  EXPECT_EQ(tradiilist::extractradius(" 90.000 2345"), 2345);
  EXPECT_EQ(tradiilist::extractangle("garbage"), 0);
  EXPECT_EQ(tradiilist::extractradius(" 90.000 23x5"), 0);
  EXPECT_EQ(tradiilist::extractradius(" 90.000"), 0);
  // The x and y lists hold their value after seven blanks, unaligned.
  tradiilist shape;
  shape.addxlist(-2345);
  EXPECT_EQ(shape.xlist[0], "       -2345");
  EXPECT_EQ(tradiilist::extractradius(shape.xlist[0]), -2345);
}

// A point holds its angle as its item text reads back, whole degrees and
// others alike.
TEST(RadiiListTest, AnglesAreHeldAsTheirTextReads) {
  std::vector<double> angles;
  for (int a = -99; a <= 999; ++a) {
    angles.push_back(a);
    // Half of the last decimal kept: a rounding tie, where arithmetic and text formatting can land
    // on different neighbours.
    angles.push_back(a + 0.0005);
    angles.push_back(a + 0.9);
  }
  for (double a : angles) {
    const double held = tradiiitems::itemangle(a);
    EXPECT_EQ(held, tradiiitems::readangle(tradiiitems::angletext(a))) << a;
    // == takes -0.0 and 0.0 as equal, so the sign bit is compared too: a negative angle keeps its
    // sign, a held zero is positive.
    EXPECT_EQ(std::signbit(held), std::signbit(a) && held != 0) << a;
  }
}

TEST(RadiiListTest, AddNormalisesTheAngle) {
  struct Case { double angle; const char* want; };
  // Whole turns are added or removed, so 725 becomes 5 and 360 itself becomes 0. At 1e300 taking
  // off 360 changes nothing in a double, so a plain subtraction loop would never end; the null
  // skips the check of its exact text.
  const Case cases[] = {
      {360, "  0.000"}, {-90, "270.000"}, {725, "  5.000"}, {-720, "  0.000"},
      {359.25, "359.250"}, {1e300, nullptr},  // huge: must end, and land in range
  };
  for (const Case& c : cases) {
    tradiilist shape;
    shape.addradiilist(c.angle, 2000);
    ASSERT_EQ(shape.count(), 1);
    const double stored = shape.extractangleelement(0);
    EXPECT_GE(stored, 0);
    EXPECT_LT(stored, 360);
    if (c.want) {
      EXPECT_EQ(shape.radiilist[0].substr(0, 7), c.want) << c.angle;
    }
  }
}

TEST(RadiiListTest, AddFlagsSuspectRadiiAndSteps) {
  struct Case {
    bool zdata;
    std::vector<int32_t> values;
    bool radii;
    bool z;
    int32_t maxdiff;
  };
  // Radii pass from 500 to 4500 inclusive, with steps up to 200; Z values have a step limit of 50
  // and not that range. maxradiusdiff is the largest step up or down. In the last case the clamp
  // comes before the step test: 99999 - 2000 = 97999.
  const Case cases[] = {
      {false, {499}, true, false, 0},
      {false, {500}, false, false, 0},
      {false, {4500}, false, false, 0},
      {false, {4501}, true, false, 0},
      {false, {2000, 2200}, false, false, 200},
      {false, {2000, 2201}, true, false, 201},
      {false, {2000, 2100, 2000}, false, false, 100},
      {true, {10, 61}, false, true, 51},
      {true, {10, 60}, false, false, 50},
      {true, {-5, 100}, false, false, 0},  // no step test after a value of 0 or less
      {false, {2000, 123456}, true, false, 97999},  // held at 99999, never wider
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    tradiilist shape;
    // Has to be set before the first point, because the limits are applied as points are added.
    shape.Zdata = c.zdata;
    for (int32_t v : c.values) shape.addradiilist(0, v);
    EXPECT_EQ(shape.invalidradiifound, c.radii) << i;
    EXPECT_EQ(shape.invalidzfound, c.z) << i;
    EXPECT_EQ(shape.maxradiusdiff, c.maxdiff) << i;
    for (const std::string& item : shape.radiilist) EXPECT_EQ(item.size(), 12u) << i;
  }
}

TEST(RadiiListTest, ClearRestartsTheStepTestAndKeepsTheFlags) {
  tradiilist shape;
  shape.addradiilist(0, 2000);
  shape.clear();
  // Against the 2000 from before clear this would be a step of 1000; clear forgets that value, so
  // 3000 counts as a first point.
  shape.addradiilist(0, 3000);
  EXPECT_FALSE(shape.invalidradiifound);
  shape.addradiilist(1, 3300);
  EXPECT_TRUE(shape.invalidradiifound);
  shape.trcfmtstr = "1;2;U;R";
  shape.clear();
  EXPECT_TRUE(shape.invalidradiifound);
  EXPECT_EQ(shape.trcfmtstr, "1;2;U;R");
  EXPECT_EQ(shape.count(), 0);
  shape.clearerrors();
  EXPECT_FALSE(shape.invalidradiifound);
  EXPECT_EQ(shape.maxradiusdiff, 0);
}

TEST(RadiiListTest, GoodTraceKeepsTheLastMessage) {
  struct Case { bool multiple, points, radii, z; const char* want; };
  const Case cases[] = {
      {false, false, false, false, ""},
      {true, false, false, false, "Multiple radii formats"},
      {false, true, false, false, "Invalid number of points"},
      {false, true, true, false, "Suspect radii found in the trace"},
      {true, true, true, true, "Suspect Z data found in the trace"},
  };
  // Several flags can be set but one message is kept: suspect radii replace the point count
  // message, and suspect Z data replace both.
  for (const Case& c : cases) {
    tradiilist shape;
    shape.multipletrcfmt = c.multiple;
    shape.invalidnumberofpoints = c.points;
    shape.invalidradiifound = c.radii;
    shape.invalidzfound = c.z;
    EXPECT_EQ(shape.goodtrace(), std::string(c.want).empty());
    EXPECT_EQ(shape.traceerrormessage, c.want);
  }
  tradiilist z;
  z.multiplezfmt = true;
  EXPECT_FALSE(z.goodtrace());
}

TEST(RadiiListTest, ElementAccessOutsideTheListIsEmpty) {
  tradiilist shape;
  LoadEven(shape, {2000, 2100, 2200, 2300});
  EXPECT_EQ(shape.radiuselement(1), " 2100");
  EXPECT_EQ(shape.angleelement(1), "90.000");
  EXPECT_EQ(shape.extractangleelement(3), 270);
  // 4 is the first index past the end. The 0 returned there is also a valid angle, so a caller has
  // to check count() to tell them apart.
  for (int32_t x : {-1, 4, 1000}) {
    EXPECT_EQ(shape.radiuselement(x), "");
    EXPECT_EQ(shape.angleelement(x), "");
    EXPECT_EQ(shape.extractradiuselement(x), 0);
    EXPECT_EQ(shape.extractangleelement(x), 0);
  }
}

TEST(RadiiListTest, LoadSortsByAngleAndBuildsXY) {
  tradiilist shape;
  StringList items = {"270.000 2000", "  0.000 2500", " 90.000 2000", "180.000 2500"};
  shape.load(&items);
  EXPECT_EQ(Angles(shape), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{2500, 2000, 2500, 2000}));
  ASSERT_EQ(shape.xlist.size(), 4u);
  // Unlike the items from addxlist, these carry the point's angle in front; the value starts after
  // the seventh character in both.
  EXPECT_EQ(shape.xlist[0], "  0.000 2500");
  EXPECT_EQ(shape.ylist[1], " 90.000 2000");
  EXPECT_EQ(tradiilist::extractradius(shape.xlist[2]), -2500);
  EXPECT_EQ(tradiilist::extractradius(shape.ylist[3]), -2000);
  shape.load(nullptr);
  EXPECT_EQ(shape.count(), 4);
}

TEST(RadiiListTest, RadiiFromXYTakeTheDirectionOfEachPoint) {
  tradiilist shape;
  const int32_t xs[] = {300, 0, -400, 0, 300};
  const int32_t ys[] = {0, 500, 0, -600, 400};
  for (int i = 0; i < 5; ++i) {
    shape.addxlist(xs[i]);
    shape.addylist(ys[i]);
  }
  shape.makeradiilistfromxy();
  EXPECT_EQ(Radii(shape), (std::vector<int32_t>{300, 500, 400, 600, 500}));
  const std::vector<double> angles = Angles(shape);
  // Points keep the order of the x and y lists and are not sorted: (300, 400), at 53.130 degrees
  // with radius 500, stays behind 270.
  EXPECT_EQ((std::vector<double>(angles.begin(), angles.begin() + 4)),
            (std::vector<double>{0, 90, 180, 270}));
  EXPECT_NEAR(angles[4], 53.130, 0.0005);
  EXPECT_TRUE(shape.invalidradiifound);  // radii under 5.00 mm
}

TEST(RadiiListTest, DebugListHasAHeaderAndOneLinePerPoint) {
  tradiilist shape;
  StringList lines{"stale"};
  shape.datatodebuglist(lines);
  EXPECT_TRUE(lines.empty());
  LoadEven(shape, {2345, 2000});
  shape.datatodebuglist(lines);
  EXPECT_EQ(lines, (StringList{"Number,Angle,Radius,X,Y", "0,0.00,2345.00,2345.00,0.00",
                               "1,180.00,2000.00,-2000.00,0.00"}));
}

TEST(RadiiListTest, CopyRadiiTakesPointsBoxAndDrillLines) {
  tradiilist from;
  LoadEven(from, {2500, 2000, 2500, 2000});
  from.dbl = 1800;
  from.omacirc = 14500;
  from.fixstart = 10;
  from.fixend = 20;
  from.trcfmtstr = "1;4;E;R";
  from.drawdrilllist = {"DRILL=R;1;2"};
  // These points have an ed of 5000, so either a copied or a recomputed value would show; the
  // copy's ed stays at 0.
  from.ed = 4321;

  tradiilist to;
  to.copyradii(&from);
  EXPECT_EQ(to.radiilist, from.radiilist);
  EXPECT_EQ(to.xlist, from.xlist);
  EXPECT_EQ(to.a, 5000);
  EXPECT_EQ(to.b, 4000);
  EXPECT_EQ(to.dbl, 1800);
  EXPECT_EQ(to.omacirc, 14500);
  EXPECT_EQ(to.fixend, 20);
  EXPECT_EQ(to.trcfmtstr, "1;4;E;R");
  EXPECT_EQ(to.drawdrilllist, from.drawdrilllist);
  EXPECT_EQ(to.ed, 0);  // not copied

  tradiilist own;
  own.trcfmtstr = "1;4;E;L";
  own.copyradii(&from);
  EXPECT_EQ(own.trcfmtstr, "1;4;E;L");  // its own format text stays
  own.copyradii(nullptr);
  EXPECT_EQ(own.count(), 4);
}

TEST(RadiiListTest, MirroringSwapsTheSidesAndTheEye) {
  // Even: the radius at angle a moves to 180 - a.
  tradiilist right;
  LoadEven(right, {2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700});
  right.trcfmtstr = "1;400;E;R;F";
  right.omacirc = 15000;
  tradiilist left;
  left.mirrorshape(&right);
  // With points 45 degrees apart, item i takes the radius of item (4 - i) mod 8: item 0 gets 2400
  // from 180 degrees, item 5 gets 2700 from 315.
  EXPECT_EQ(Radii(left), (std::vector<int32_t>{2400, 2300, 2200, 2100, 2000, 2700, 2600, 2500}));
  EXPECT_EQ(Angles(left), Angles(right));
  EXPECT_EQ(left.trcfmtstr, "1;400;E;L;F");
  EXPECT_EQ(left.omacirc, 15000);

  // Uneven: the angles themselves are mirrored and sorted again.
  tradiilist uneven;
  test::LoadPoints(uneven, {{10, 2000}, {100, 2100}, {200, 2200}, {350, 2300}});
  uneven.trcfmtstr = "1;4;U;L";
  uneven.swoplistandangle();
  // 180 - a, brought back into one turn: 10 becomes 170, 100 becomes 80, 200 becomes -20 and so
  // 340, 350 becomes -170 and so 190. The radii move with their angles through the sort.
  EXPECT_EQ(Angles(uneven), (std::vector<double>{80, 170, 190, 340}));
  EXPECT_EQ(Radii(uneven), (std::vector<int32_t>{2100, 2000, 2300, 2200}));

  struct Eye { const char* from; const char* want; };
  const Eye eyes[] = {
      {"1;400;E;R;F", "1;400;E;L;F"}, {"1;400;E;R", "1;400;E;L"},
      {"1;400;E;L;F", "1;400;E;R;F"}, {"1;400;E;L", "1;400;E;R"}, {"1;400;E;B", "1;400;E;B"},
  };
  for (const Eye& e : eyes) {
    tradiilist from;
    from.trcfmtstr = e.from;
    tradiilist to;
    to.mirrorshape(&from);
    EXPECT_EQ(to.trcfmtstr, e.want) << e.from;
  }
}

TEST(RadiiListTest, FormatQueriesReadTheFormatText) {
  struct Case { const char* fmt; bool uneven, binary, pattern; };
  // The third field tells U from E and the fifth marks a pattern with P, a blank before it
  // allowed. Mode 0 overrides both, so U and P in the last case count for nothing, and it is
  // binary just as mode 3 is.
  const Case cases[] = {
      {"", false, false, false},
      {"1;400;E;R;F", false, false, false},
      {"1;400;U;R;F", true, false, false},
      {"3;400;E;R;P", false, true, true},
      {"1;400;E;P;F", false, false, false},  // the eye field is not the source
      {"1;400;E;R; P", false, false, true},
      {"0;400;U;R;P", false, true, false},   // mode 0: even frame trace
  };
  for (const Case& c : cases) {
    tradiilist shape;
    shape.trcfmtstr = c.fmt;
    EXPECT_EQ(shape.unevenfmt(), c.uneven) << c.fmt;
    EXPECT_EQ(shape.binaryformat(), c.binary) << c.fmt;
    EXPECT_EQ(shape.patterntrace(), c.pattern) << c.fmt;
  }
}

TEST(RadiiListTest, FixedAreaMayRunThroughZero) {
  tradiilist shape;
  EXPECT_FALSE(shape.hasfixedarea());
  // A start greater than the end means the area runs from 300 up through 0 to 60. Both ends belong
  // to it.
  shape.fixstart = 300;
  shape.fixend = 60;
  EXPECT_TRUE(shape.hasfixedarea());
  for (double in : {10.0, 330.0, 300.0, 60.0}) EXPECT_TRUE(shape.infixedarea(in)) << in;
  for (double out : {180.0, 61.0, 299.0}) EXPECT_FALSE(shape.infixedarea(out)) << out;
  shape.fixstart = 80;
  shape.fixend = 100;
  EXPECT_TRUE(shape.infixedarea(90));
  EXPECT_FALSE(shape.infixedarea(10));
}

TEST(RadiiListTest, CreateSetsTheDrawingDefaults) {
  tradiilist shape;
  EXPECT_TRUE(shape.initrun);
  EXPECT_TRUE(shape.polygondraw);
  EXPECT_TRUE(shape.borderdraw);
  EXPECT_EQ(shape.fixedcolor, 0x0000FF00u);
  EXPECT_EQ(shape.shapecolor, 0x00E1D0D1u);
  EXPECT_EQ(shape.drillcolor, 0u);
  EXPECT_EQ(shape.drilleye, U'R');
  EXPECT_EQ(shape.count(), 0);
  shape.polygondraw = false;
  // Creating the shape has already set initrun, so this call must not put the defaults back over
  // what a caller changed.
  shape.init();  // once only
  EXPECT_FALSE(shape.polygondraw);
}

}  // namespace
}  // namespace brevanth
