/*
 * Exercises the order session from raw input to finished calculation: first the validity check
 * that lists what an order lacks, then the full run that fills in results, diameters, pictures and
 * error lines. The tests share one fixture, which starts from a complete plastic-framed single
 * vision order; each test spoils or extends that order through inp(), runs the session, and reads
 * the outcome back from the same session. Lengths held as integers are hundredths of a millimetre,
 * while the order's text fields hold millimetres.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/atomicfile.h"
#include "platform/base64.h"
#include "tests/lenscalc/vcarecords.h"
#include "tests/orderrules/calcorderfixture.h"

namespace brevanth {
namespace {

// Base setup runs first, so the values assigned here have the last word. Each chained assignment
// gives both eyes the same value, which lets a test change one eye and attribute the resulting
// message to it.
class CalcRequestTest : public test::CalcOrderTest {
 protected:
  void SetUp() override {
    CalcOrderTest::SetUp();
    inp().rrefindex = inp().lrefindex = 1498;
    inp().rlensform = inp().llensform = 1;
    inp().frametype = "Plastic";
  }
  // The flag is raised before the call, so a later EXPECT_FALSE(outside_) proves that the session
  // cleared it and did not merely leave it alone.
  StringList check(bool ranges = false) {
    StringList lines;
    outside_ = true;
    session().CheckForCalculationValidity(lines, ranges, outside_);
    return lines;
  }
  bool outside_ = false;
};

TEST_F(CalcRequestTest, WhatTheOrderLacks) {
  // A null set leaves the fixture's order untouched. The expected list is compared whole, so an
  // extra message or a different order of messages fails the row too.
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> set;
    StringList expected;
  } cases[] = {
      {"a complete order", nullptr, {}},
      {"index 1.450 is no lens", [](tQVRDatadefn& s) {
         s.inp.rrefindex = 1450;
         s.inp.lsph.clear();
       }, {"Lens not specified"}},
      {"no sphere", [](tQVRDatadefn& s) {
         // A lone space counts as no sphere, and the message comes even though a cylinder is
         // given.
         s.inp.rsph = " ";
         s.inp.rcyl = "-1.00";
       }, {"Right lens needs a sphere value"}},
      {"single vision with an add", [](tQVRDatadefn& s) { s.inp.ladd = "+1.00"; },
       {"Left Single vision lens should not have an add"}},
      {"varifocal without an add", [](tQVRDatadefn& s) {
         s.inp.rlensform = 4;
         s.inp.rht = "18";
       }, {"Right lens needs an add value"}},
      {"degressive without an add", [](tQVRDatadefn& s) {
         // Form 5 passes without an add, whereas form 4 above, with the same height, is refused.
         s.inp.rlensform = 5;
         s.inp.rht = "18";
       }, {}},
      {"bifocal with a far PD only", [](tQVRDatadefn& s) {
         // With one PD present the message asks for both; the next row clears that one too and
         // gets the plain PD message instead.
         s.inp.rlensform = 2;
         s.inp.radd = "+2.00";
         s.inp.rht = "3";
       }, {"Right Bifocal needs near and distance pd entered"}},
      {"bifocal with neither PD", [](tQVRDatadefn& s) {
         s.inp.rlensform = 2;
         s.inp.radd = "+2.00";
         s.inp.rht = "3";
         s.inp.rpd.clear();
       }, {"Right PD needs a value"}},
      {"varifocal without a height", [](tQVRDatadefn& s) {
         s.inp.llensform = 4;
         s.inp.ladd = "+2.00";
       }, {"Left Direction needs a value"}},
      {"a height reference without a height", [](tQVRDatadefn& s) { s.inp.rhtdircode = 2; },
       {"Right Direction needs a value"}},
      {"single vision, no height and no reference", [](tQVRDatadefn& s) {
         s.inp.rhtdircode = -1;
       }, {}},
      {"diameter only", [](tQVRDatadefn& s) {
         // Source 0 works from diameters alone: the cleared frame type draws no message, and only
         // the eye without a diameter is named.
         s.inp.shapesource = "0";
         s.inp.frametype.clear();
         s.inp.lphysicaldia = "65";
       }, {"Right diameter needed"}},
      {"standard shape without a choice or sizes", [](tQVRDatadefn& s) {
         s.inp.shapesource = "1";
         s.inp.framea.clear();
         // A DBL of 0.4 is reported just like a missing one.
         s.inp.framedbl = "0.4";
       }, {"A shape needs to be selected", "Frame A needs a value", "DBL needs a value"}},
      {"the user's own shape", [](tQVRDatadefn& s) {
         s.inp.shapesource = "1";
         s.inp.Shapeselected = 99;
       }, {}},
      {"traced frame without a trace", [](tQVRDatadefn& s) {
         s.inp.shapesource = "2";
         s.inpshapelist->clear();
       }, {"A shape needs to be selected"}},
      {"no frame type", [](tQVRDatadefn& s) { s.inp.frametype.clear(); },
       {"Frame type needs a selection"}},
      {"unknown shape source", [](tQVRDatadefn& s) { s.inp.shapesource = "7"; },
       {"A shape source needs to be selected"}},
  };
  // Every row rebuilds the fixture so that one row's changes cannot leak into the next. SetUp and
  // TearDown therefore run repeatedly on one object, in addition to googletest's own calls, and
  // must tolerate that.
  for (const Case& c : cases) {
    SetUp();
    if (c.set) c.set(session());
    EXPECT_EQ(check(), c.expected) << c.name;
    EXPECT_FALSE(outside_) << c.name;
    TearDown();
  }
}

TEST_F(CalcRequestTest, RangeChecksOnRequest) {
  // The table is written before SetUp is repeated, so the session under test is prepared with the
  // file already in place.
  dir_.write("Ranges.data",
             "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2,HDec,VDec,Inset,Prism,Ranges,PfD,"
             "Supplier,PowerStep\nSV1,70,R,,,,,0,0,0,,-8:0:8:-4:B,0,,\n");
  SetUp();
  inp().rphysicaldia = inp().lphysicaldia = "65";
  EXPECT_TRUE(check(true).empty());
  EXPECT_FALSE(outside_);
  inp().rsph = "+12.00";  // beyond every range
  const StringList lines = check(true);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(outside_);
  StringList full;  // the one-argument form checks the ranges
  session().CheckForCalculationValidity(full);
  EXPECT_EQ(full, lines);
  // The sphere is still +12.00; with range checking off it yields neither a message nor the flag.
  EXPECT_TRUE(check(false).empty());
  EXPECT_FALSE(outside_);
}

// The expectations fit adding 0.40 and rounding halves to the even number: 64.10 becomes 64.50 and
// gives 64, while 65.10 becomes 65.50 and gives 66. An empty MSU gives 0.
TEST(UncutDiameter, FromTheMSU) {
  for (auto [msu, dia] : {std::pair{"64.10", "64"}, {"65.10", "66"}, {"65.20", "66"},
                          {"57.86", "58"}, {"", "0"}})
    EXPECT_EQ(tQVRDatadefn::uncutdiameter(msu), dia) << msu;
}

TEST_F(CalcRequestTest, OrderFromInputToResultsAndPictures) {
  // The trailing slash matters, because the checks below append file names directly to this
  // string.
  const std::string folder = dir_.path().string() + "/jpegs/";
  dir_.write("jpegs/.keep", "");
  session().Usersessiondata->LabJpegsfolder = folder;
  session().Usersessiondata->LabJpegswidth = 300;
  session().Usersessiondata->LabJpegsheight = 200;
  // The slash and the space both turn into underscores in the picture names, giving AB_12_3.
  inp().jobreference = "AB/12 3";
  inp().rfitth = 250;
  // The global points at this test's session only during the calculation and is cleared
  // afterwards, so it cannot outlive the fixture.
  setglobaldatadefn(&session());
  // The stale RJPEG entry must be replaced, not joined by a second one; the count further down
  // checks this.
  StringList errors, advice{"RJPEG=old"};
  session().calculatedia(errors, advice, 3, true);
  setglobaldatadefn(nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The figures of the expected results file, now in the order.
  for (const tcalcresultsdefn* c : {&inp().Rcalc, &inp().LCalc}) {
    EXPECT_EQ(c->cent, "4.00");
    EXPECT_EQ(c->thin, "0.80");
    EXPECT_EQ(c->thick, "3.10");
    EXPECT_EQ(c->thinangle, "164");
    EXPECT_EQ(c->thickangle, "79");
    EXPECT_EQ(c->front, 600);
    EXPECT_EQ(c->catresults.subs(70), 557);
    // Slots count from zero, so degree 164 sits at index 163. Its 5786 is the 57.86 mm from which
    // the uncut diameter is derived.
    EXPECT_EQ(c->msuresults[163], 5786);  // degree 164
  }
  // MSU 57.86 + 0.40 = 58.26: 58 mm uncut; the optical diameter adds twice
  // the right fitting point's 2.50 mm.
  EXPECT_EQ(inp().rphysicaldia, "58");
  EXPECT_EQ(inp().lphysicaldia, "58");
  EXPECT_EQ(inp().ropticaldia, "63");
  EXPECT_EQ(inp().lopticaldia, "58");
  for (const char* prefix : {"RMSU", "RXSECT", "LMSU", "LXSECT"})
    EXPECT_TRUE(std::filesystem::exists(folder + prefix + "AB_12_3.jpeg")) << prefix;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(folder + "RMSUAB_12_3.jpeg", bytes));
  std::string value;
  ASSERT_TRUE(findnamevalue(advice, "RJPEG", value));
  EXPECT_EQ(value, base64encode(bytes));
  EXPECT_EQ(std::count_if(advice.begin(), advice.end(),
                          [](const std::string& l) { return l.rfind("RJPEG=", 0) == 0; }),
            1);
  ASSERT_TRUE(findnamevalue(advice, "LJPEG", value));
  EXPECT_FALSE(value.empty());
  const StringList& log = *session().QVRLoglist;
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
    return l.find("Jpegs=" + folder + "RMSUAB_12_3.jpeg") != std::string::npos;
  }));
}

TEST_F(CalcRequestTest, EyeErrorsBecomeOrderErrors) {
  struct Case {
    const char *rsph, *lsph, *lcyl;
    StringList expected;
  } cases[] = {
      {"+4.10", "+4.20", "", {"Sphere In Wrong steps 0.125"}},  // the same text once
      {"+4.10", "+4.00", "", {"Right Sphere In Wrong steps 0.125"}},
      {"+4.10", "+4.00", "-1.10",
       {"Right Sphere In Wrong steps 0.125", "Left Cylinder In Wrong steps 0.125"}},
  };
  for (const Case& c : cases) {
    SetUp();
    inp().rsph = c.rsph;
    inp().lsph = c.lsph;
    inp().lcyl = c.lcyl;
    StringList errors, advice;
    session().calculatedia(errors, advice, 0, false);
    EXPECT_EQ(errors, c.expected) << c.rsph << " " << c.lsph;
    EXPECT_TRUE(advice.empty());
    EXPECT_EQ(inp().rphysicaldia, "0");  // no results, no diameter
    EXPECT_TRUE(inp().Rcalc.cent.empty());
    TearDown();
  }
}

TEST_F(CalcRequestTest, StandardShapeTakesTheOrdersSizes) {
  session().dataobj->Currentshapelist = std::make_unique<tradiilist>();
  session().dataobj->Currentshapelist->copyradii(&trace());
  inp().shapesource = "1";
  inp().Shapeselected = 5;
  inp().framea = "48";
  inp().frameb = "32";
  StringList errors, advice;
  session().calculatedia(errors, advice, 0, true);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Measures the shape again before a and b are read: 48 by 32 mm should come out as 4800 by 3200,
  // within 0.10 mm.
  trace().findabed();
  EXPECT_NEAR(trace().a, 4800, 10);
  EXPECT_NEAR(trace().b, 3200, 10);
  EXPECT_FALSE(inp().Rcalc.cent.empty());
}

TEST_F(CalcRequestTest, AnOrderWithoutLensesShapeOrPictureFolder) {
  // Nothing in the catalogue, no trace, a picture folder that is not there.
  session().inpshapelist.reset();
  inp().rlenscode = "X";
  inp().llenscode.clear();
  inp().lsph.clear();
  inp().shapesource.clear();
  inp().rrefindex = 0;
  inp().rlensform = 0;
  session().Usersessiondata->LabJpegsfolder = dir_.path().string() + "/nowhere";
  StringList errors, advice;
  session().calculatedia(errors, advice, 3, true);
  // Just one error, and it names the right eye: the left, with neither lens code nor sphere,
  // contributes none.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().rfind("Right ", 0), 0u) << errors.front();
  EXPECT_EQ(inp().rphysicaldia, "0");
  EXPECT_EQ(inp().shapesource, "0");
  // Starts non-empty so that the check below proves an empty RJPEG value was really delivered.
  std::string value = "x";
  ASSERT_TRUE(findnamevalue(advice, "RJPEG", value));
  EXPECT_TRUE(value.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "nowhere"));
}

TEST_F(CalcRequestTest, TracedFrameTakesBothEyesFromTheRecord) {
  // A 50 x 30 right trace and a 46 x 30 left one in the order's record.
  tradiilist righttrace, lefttrace;
  // The arguments are half axes, so 2500 and 1500 make a shape 50 mm wide and 30 mm high.
  test::LoadEllipse(righttrace, 2500, 1500, 360);
  test::LoadEllipse(lefttrace, 2300, 1500, 360);
  session().omafile = makeslot<tomafileobj>();
  session().omafile->omalist = test::TraceRecord({"JOB=1"}, &righttrace, &lefttrace);
  // The order's own shape starts as a new list, so the width of 5000 found afterwards has to come
  // from the record's right trace.
  session().inpshapelist = makeslot<tradiilist>();
  inp().shapesource = "2";
  StringList errors, advice;
  session().calculatedia(errors, advice, 0, true);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_NEAR(trace().a, 5000, 10);
  const int right = strtointsafe(inp().rphysicaldia), left = strtointsafe(inp().lphysicaldia);
  EXPECT_GT(right, 50);
  EXPECT_LT(left, right);  // the narrower left trace needs a smaller blank
}

}  // namespace
}  // namespace brevanth
