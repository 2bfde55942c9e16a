/*
 * Checks how an order record judges and rewrites the prescription and prism typed for each eye. A
 * table row fills a fresh tInputdefn, the call under test runs on it, and the error text it leaves
 * for each eye is compared whole, empty text meaning accepted. Limits and typed texts must be in
 * place before the call, which reads them from the record and from labconfiglimits(), shared
 * outside it. The last test covers the conversion between horizontal and vertical prism and a
 * single prism with a base angle.
 */
#include <gtest/gtest.h>

#include "orderrules/input/inputrecord.h"
#include "tests/orderrules/inputfixture.h"

namespace brevanth {
namespace {

// One eye's prescription and the options that change its check.
struct RxCase {
  const char* name;
  const char* sph;
  const char* cyl;
  const char* axis;
  const char* add;
  // The add rules turn on this: rows with 1 refuse an add unless addonsv is set, rows with 4 hold
  // it between MinAdd and MaxAdd, and with 5 an add of -1.00 passes.
  int lensform;
  const char* expected;
  // The step an axis must fit: 90.5 is refused at 1.0 and accepted at 0.5. At 0.25 an axis of
  // 90.25 still fails, on its format.
  double axisrounding = 1.0;
  bool allow0axis = false;
  bool addneeded = false;
  bool addonsv = false;
  // Asks a sign of nonzero powers: 1.00 is refused, 0.00 passes.
  bool needsign = false;
  bool twodecimals = false;
  bool minuscyl = false;
  // In hundredths, and held against sphere plus cylinder: with 200, +2.00 and +1.00 make 3.00 and
  // are refused.
  int maxpower = 3000;
  // In hundredths. The rows with lensform 5 set 350 and expect a lowest add of -1.75, so -2.00
  // fails and -1.00 passes.
  int maxadd = 400;
  const char* descrip = "";
};

// Builds a record with the right eye filled from the row; the left eye is the caller's to fill.
tInputdefn rxrecord(const RxCase& c) {
  tInputdefn inp;
  // Goes first, so that whatever it sets gives way to the row's values below.
  inp.setdefaults();
  // Limits here are whole hundredths: -3000 is the -30 named in the message for a sphere of
  // -31.00.
  inp.Inpdefaults.Minsph = -3000;
  inp.Inpdefaults.Maxsph = 3000;
  inp.Inpdefaults.Maxcyl = 1200;
  inp.Inpdefaults.MinPower = -3000;
  inp.Inpdefaults.MaxPower = c.maxpower;
  inp.Inpdefaults.MinAdd = 75;
  inp.Inpdefaults.MaxAdd = c.maxadd;
  inp.rsph = c.sph;
  inp.rcyl = c.cyl;
  inp.raxis = c.axis;
  inp.radd = c.add;
  inp.rlensform = c.lensform;
  inp.rlensdescrip = c.descrip;
  inp.inpallow0axis = c.allow0axis;
  inp.inpaddisneeded = c.addneeded;
  inp.AllowAddonSV = c.addonsv;
  inp.inprxNeedsaSign = c.needsign;
  inp.inpcheckformatdecpts = c.twodecimals;
  inp.inprxminuscyl = c.minuscyl;
  return inp;
}

TEST(RxCheck, RightEyeCases) {
  test::LimitsGuard guard;
  const userconstdefn m = test::englishmessages();
  // Rows are filled by position and leave trailing fields at their defaults. A new field belongs
  // at the end of RxCase, since one put in the middle shifts the values of the longer rows.
  const RxCase cases[] = {
      {"plain", "-2.25", "-0.75", "90", "", 1, ""},
      {"sphere limit", "-31.00", "", "", "", 1, "Right Sph Below Minimum value -30"},
      {"eighths", "+1.13", "", "", "", 1, ""},
      {"comma", "+1,25", "-0,50", "180", "", 1, ""},
      {"zero cyl with axis", "+1.00", "0.00", "90", "", 1, "Cyl Warning, Axis but zero cyl!"},
      {"zero cyl without axis", "+1.00", "0.00", "", "", 1, ""},
      {"no cyl with axis", "+1.00", "", "45", "", 1, "Cyl Warning, Axis but zero cyl!"},
      {"axis required", "+1.00", "-1.00", "", "", 1, "Axis required"},
      {"zero axis refused", "+1.00", "-1.00", "0", "", 1, "Zero is axis not allowed"},
      {"zero axis allowed", "+1.00", "-1.00", "0", "", 1, "", 1.0, true},
      {"axis over 180", "+1.00", "-1.00", "181", "", 1, "Right Axis Above Maximum value 180"},
      {"axis step", "+1.00", "-1.00", "90.5", "", 1, "Right Axis Has to be in steps of 1"},
      {"half degrees", "+1.00", "-1.00", "90.5", "", 1, "", 0.5},
      {"quarter degrees", "+1.00", "-1.00", "90.25", "", 1, "Right Axis Is not in correct format",
       0.25},
      {"total power", "+2.00", "+1.00", "90", "", 1, "Right Sph+Cyl Above Maximum value 2", 1.0,
       false, false, false, false, false, false, 200},
      {"cyl without sphere", "", "-1.00", "90", "", 1, "Please enter sphere"},
      {"add on single vision", "+1.00", "", "", "+2.00", 1, "Right Invalid Add"},
      {"add on single vision allowed", "+1.00", "", "", "+2.00", 1, "", 1.0, false, false, true},
      {"small add", "+1.00", "", "", "+0.25", 4, "Right Add Below Minimum value"},
      {"add too big", "+1.00", "", "", "+4.25", 4, "Right Add Above Maximum value 4"},
      {"add in the description", "+1.00", "", "", "+4.25", 2, "", 1.0, false, false, false,
       false, false, false, 3000, 400, "Flat top +4.25"},
      {"degressive low", "+1.00", "", "", "-2.00", 5, "Right Add Below Minimum value -1.75", 1.0,
       false, false, false, false, false, false, 3000, 350},
      {"degressive", "+1.00", "", "", "-1.00", 5, "", 1.0, false, false, false, false, false,
       false, 3000, 350},
      {"add needed below minimum", "+1.00", "", "", "+0.50", 4, "Right Add Below Minimum value 0.75",
       1.0, false, true},
      {"add needed", "+1.00", "", "", "", 4, "Add required", 1.0, false, true},
      {"sign needed", "1.00", "", "", "", 1, "Right Sph needs a sign", 1.0, false, false, false,
       true},
      {"zero needs no sign", "0.00", "+0.50", "10", "", 1, "", 1.0, false, false, false, true},
      {"two decimals", "+1.5", "", "", "", 1, "Right Sph Is not in correct format", 1.0, false,
       false, false, false, true},
      {"plus cyl refused", "+1.00", "+0.50", "10", "", 1, "Right Cyl has to be in minus cyl", 1.0,
       false, false, false, false, false, true},
  };
  for (const RxCase& c : cases) {
    // The limits outlive the row, so each row sets its own step; otherwise the 0.5 of one row
    // would still hold in the next.
    labconfiglimits().AxisRounding = c.axisrounding;
    tInputdefn inp = rxrecord(c);
    // Signed, with two decimals and an add between 0.75 and 3.50, so it passes under whichever
    // options the row sets.
    inp.lsph = "+0.50";  // a valid left eye
    inp.ladd = "+2.00";
    inp.llensform = 4;
    inp.inpcheckrx("Right", "Left", "Sph", "Cyl", "Axis", "Add", m, 0);
    EXPECT_EQ(inp.rrxerrlab, c.expected) << c.name;
    // A fault in the right eye must not show up as an error of the left.
    EXPECT_EQ(inp.lrxerrlab, "") << c.name;
  }
}

// One record goes through the check three times, which shows that a new check replaces the error
// text of the one before and that the converted values land in the record.
TEST(RxCheck, BothEyesAndDerivedValues) {
  test::LimitsGuard guard;
  labconfiglimits().AxisRounding = 1.0;
  const userconstdefn m = test::englishmessages();
  tInputdefn inp;
  inp.setdefaults();
  inp.Inpdefaults.Minsph = -3000;
  inp.Inpdefaults.Maxsph = 3000;
  inp.Inpdefaults.Maxcyl = 1200;
  inp.Inpdefaults.MinPower = -3000;
  inp.Inpdefaults.MaxPower = 3000;
  // Neither eye has anything entered, and the missing sphere is reported on the right eye alone.
  inp.inpcheckrx("Right", "Left", "Sph", "Cyl", "Axis", "Add", m, 0);
  EXPECT_EQ(inp.rrxerrlab, "Please enter sphere");
  EXPECT_EQ(inp.lrxerrlab, "");

  inp.rsph = "-1,50";
  inp.rcyl = "-0.75";
  inp.raxis = "179.5";
  inp.radd = "2,00";
  inp.rlensform = 4;
  inp.Inpdefaults.MaxAdd = 400;
  inp.lsph = "+1.00";
  inp.laxis = "0.4";  // rounds to 0 on the left eye: no warning
  inp.inpcheckrx("Right", "Left", "Sph", "Cyl", "Axis", "Add", m, 0.25);
  EXPECT_EQ(inp.rrxerrlab, "Right Axis Has to be in steps of 1");
  EXPECT_EQ(inp.lrxerrlab, "");
  // The axis error doesn't stop the rest: the decimal comma is rewritten in the text itself, and
  // sphere and add still get their numbers.
  EXPECT_EQ(inp.rsph, "-1.50");
  EXPECT_DOUBLE_EQ(inp.rsphr, -1.5);
  EXPECT_DOUBLE_EQ(inp.raddr, 2.0);
  // The half degree is dropped, not rounded up to 180.
  EXPECT_EQ(inp.raxisint, 179);
  // Unlike 0.4, this counts as an axis, and with no cylinder beside it the warning appears.
  inp.laxis = "0.6";
  inp.inpcheckrx("Right", "Left", "Sph", "Cyl", "Axis", "Add", m, 0.25);
  EXPECT_EQ(inp.lrxerrlab, "Cyl Warning, Axis but zero cyl!");
}

TEST(PrismCheck, FieldsAndDirections) {
  test::LimitsGuard guard;
  // Whole units, unlike the hundredths in Inpdefaults: 7 is refused against 6, and a decentration
  // of -6.5 against -6.
  labconfiglimits().MaxPrism = 6;
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char *h, *v, *s, *base, *dec;
    // Tell whether a direction was given for each part. With both parts entered and neither
    // direction given, the message expected is the vertical one.
    bool hdir, vdir;
    const char* expected;
  } cases[] = {
      {"1.50", "", "", "", "", true, false, ""},
      {"1.30", "", "", "", "", true, false, "Right Horizontal Has to be in steps of 0.25"},
      {"1.30", "0.40", "", "", "", true, true, ""},  // both given: hundredths
      {"7", "", "", "", "", true, false, "Right Horizontal Above Maximum value 6"},
      {"", "2,5", "", "", "", false, true, ""},
      {"", "", "2.25", "400", "", false, false, "Right Above Maximum value 360"},
      {"", "", "", "", "2.25", false, false, "Right Decentration Has to be in steps of 0.5"},
      {"", "", "", "", "-6.5", false, false, "Right Decentration Below Minimum value -6"},
      {"1.00", "", "", "", "", false, false, "Horizontal Prism direction needed"},
      {"1.00", "1.00", "", "", "", false, false, "Vertical Prism direction needed"},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.rhprism = c.h;
    inp.rvprism = c.v;
    inp.rsprism = c.s;
    inp.rsprismbase = c.base;
    inp.rdecbyprism = c.dec;
    // A left value that can't be read in each row shows that the left eye is checked and reported
    // whatever the right eye's result.
    inp.lhprism = "x";
    inp.inpcheckprism("Right", "Left", "Horizontal", "Vertical", "Decentration", c.hdir, c.vdir,
                      true, true, m);
    EXPECT_EQ(inp.rprismerrlab, c.expected) << c.h << "/" << c.v << "/" << c.s << "/" << c.dec;
    EXPECT_EQ(inp.lprismerrlab, "Left Horizontal Must be numeric");
  }
}

// One eye's prism in both forms: two parts with directions, and a single amount with its base in
// degrees.
struct PrismState {
  const char *h, *hdir, *v, *vdir, *s, *base;
};

// For the right eye base 0 is IN and 180 is OUT, for the left eye the reverse; 90 is UP and 270
// DOWN for both. Parts combine by Pythagoras: 1.00 IN and 2.00 DOWN give the root of 5, 2.24, at
// 360 - 63 = 297 degrees. When both forms are present the parts win, even at 0.00, and the single
// prism is emptied. A prism as small as 0.03 at 45 is left unsplit.
TEST(SinglePrism, ConvertsBothWays) {
  struct Case {
    // 0 is the right eye and 1 the left, as the rows of the pointer table below are laid out.
    int eye;
    PrismState in, out;
  } cases[] = {
      {0, {"", "", "", "", "2.00", "0"}, {"2.00", "IN", "0.00", "UP", "2.00", "0"}},
      {1, {"", "", "", "", "2.00", "0"}, {"2.00", "OUT", "0.00", "UP", "2.00", "0"}},
      {0, {"", "", "", "", "2.00", "270"}, {"0.00", "IN", "2.00", "DOWN", "2.00", "270"}},
      {0, {"", "", "", "", "0.03", "45"}, {"", "", "", "", "0.03", "45"}},
      {0, {"1.00", "90", "", "", "", ""}, {"0.00", "IN", "1.00", "UP", "1.00", "90"}},
      {1, {"1.50", "180", "", "", "", ""}, {"1.50", "IN", "0.00", "UP", "1.50", "180"}},
      {0, {"1.00", "OUT", "1.00", "270", "", ""}, {"1.00", "OUT", "1.00", "DOWN", "1.41", "225"}},
      {0, {"1.00", "IN", "2.00", "DOWN", "", ""}, {"1.00", "IN", "2.00", "DOWN", "2.24", "297"}},
      {0, {"0.00", "IN", "0.00", "UP", "3.00", "10"}, {"0.00", "IN", "0.00", "UP", "", ""}},
      {0, {"", "IN", "", "UP", "", ""}, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    PrismState s = c.in;
    // Pointers to the record's own texts let one loop fill and read either eye. Their order must
    // match the values and expected arrays.
    std::string* fields[2][6] = {
        {&inp.rhprism, &inp.rhprismdir, &inp.rvprism, &inp.rvprismdir, &inp.rsprism,
         &inp.rsprismbase},
        {&inp.lhprism, &inp.lhprismdir, &inp.lvprism, &inp.lvprismdir, &inp.lsprism,
         &inp.lsprismbase}};
    const char* values[6] = {s.h, s.hdir, s.v, s.vdir, s.s, s.base};
    for (int i = 0; i < 6; ++i) *fields[c.eye][i] = values[i];
    inp.checksingleprism();
    const char* expected[6] = {c.out.h, c.out.hdir, c.out.v, c.out.vdir, c.out.s, c.out.base};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(*fields[c.eye][i], expected[i])
          << "eye " << c.eye << " in " << s.h << " " << s.hdir << " / " << s.v << " " << s.vdir
          << " / " << s.s << " @" << s.base << " field " << i;
  }
  tInputdefn inp;
  inp.rsprism = "2.00";
  inp.rsprismbase = "90";
  // The answer is in hundredths. The call also splits the single prism into parts, which is why
  // the vertical direction can be read straight after it.
  EXPECT_EQ(inp.findorderedprism(0), 200);
  EXPECT_EQ(inp.rvprismdir, "UP");
  EXPECT_EQ(inp.findorderedprism(1), 0);
}

}  // namespace
}  // namespace brevanth
