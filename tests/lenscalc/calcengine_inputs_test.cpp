/*
 * Covers the way job data enters the engine and the small geometry helpers that the full
 * calculation builds on. The setters are called one at a time and the record is read back, which
 * pins down units, rounding and the values that stand for "not given". Some tests change
 * process-wide defaults or the shared front curve file and put them back before they end, because
 * other tests rely on the initial state. The log file is written when an engine is destroyed, so
 * those checks depend on scopes closing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/shapes/radiilist.h"
#include "tests/lenscalc/calcjob.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Powers go to the nearest 25 and lengths to the nearest 50: 113 / 25 = 4.52 gives 125, while 112
// / 25 = 4.48 gives 100. Negative values round by distance too, -38 to -50. Exact halves go to the
// even multiple, so 6375 / 50 = 127.5 becomes 6400.
TEST(CalcInputs, PrescriptionRoundsToQuarterDioptresAndHalfMillimetres) {
  struct Case { int32_t sph, cyl, add, pd, ht; int32_t wsph, wcyl, wadd, wpd, wht; };
  const Case cases[] = {
      {113, -37, 212, 3130, 2130, 125, -25, 200, 3150, 2150},
      {112, -38, 213, 3120, 2120, 100, -50, 225, 3100, 2100},
      {-612, 0, 0, 6375, 1925, -600, 0, 0, 6400, 1900},  // 38.5 halves rounds to even
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    e.setrxcalculation(65, 70, c.sph, c.cyl, 95, c.add, c.pd, c.ht, 3);
    const rxrecdefn& r = e.rxrec;
    EXPECT_EQ(r.sph, c.wsph) << c.sph;
    EXPECT_EQ(r.cyl, c.wcyl) << c.cyl;
    EXPECT_EQ(r.add, c.wadd) << c.add;
    EXPECT_EQ(r.farpd, c.wpd) << c.pd;
    EXPECT_EQ(r.nearpd, c.wpd) << c.pd;
    EXPECT_EQ(r.ht, c.wht) << c.ht;
    EXPECT_EQ(r.nomdia, 65);
    EXPECT_EQ(r.effdia, 70);
    EXPECT_EQ(r.axis, 95);
    // The numeric direction is stored as its digit character, not as the number 3.
    EXPECT_EQ(r.htdir, '3');
  }
}

TEST(CalcInputs, RequestsPrismLensAndBlank) {
  Tcalcsi e;
  e.setrequest(0, 0, 0);
  // Only the front has a separate marker for no request; centre and edge keep 0.
  EXPECT_EQ(e.rxrec.requestfront, -9999);
  EXPECT_EQ(e.rxrec.requestcent, 0);
  EXPECT_EQ(e.rxrec.requestedge, 0);
  e.setrequest(650, 320, 150);
  EXPECT_EQ(e.rxrec.requestfront, 650);
  EXPECT_EQ(e.rxrec.requestcent, 320);
  EXPECT_EQ(e.rxrec.requestedge, 150);

  e.setprism(300, 45, 200, "IN", 150, "DOWN");
  EXPECT_EQ(e.rxrec.prism, 300);
  EXPECT_EQ(e.rxrec.prismbase, 45);
  EXPECT_EQ(e.rxrec.hpdir, "IN");
  EXPECT_EQ(e.rxrec.vprism, 150);
  EXPECT_EQ(e.rxrec.vpdir, "DOWN");

  e.setlensdata(4, 1600);
  EXPECT_EQ(e.rxrec.lensform, '4');
  EXPECT_EQ(e.rxrec.refindex, 1600);

  e.setblank(-250, -400);
  EXPECT_TRUE(e.rxrec.blankpositionspecified);
  EXPECT_EQ(e.rxrec.blankh, -250);
  EXPECT_EQ(e.rxrec.blankv, -400);
}

TEST(CalcInputs, MeshPointsAsText) {
  // The sign has to survive when the whole part is zero: -5 / 100 is 0 in integer arithmetic,
  // which would lose the minus.
  EXPECT_EQ((xyzdefn{1234, -5, 0}).asstring(), "12.34 -0.05 0.00");
}

// Working to the diameter overrides the job's own allowance, which overrides the default. The
// default is read at call time, so changing it affects an engine that already exists.
TEST(CalcInputs, SafetyAllowanceFromTheJobOrTheDefault) {
  Tcalcsi e;
  EXPECT_EQ(e.getsafetyallowance(), 100);
  calcdefaults.DefSafetyAllowance = 120;
  EXPECT_EQ(e.getsafetyallowance(), 120);
  resetcalcdefaults();
  e.rxrec.CalcSafetyAllowance = 150;
  EXPECT_EQ(e.getsafetyallowance(), 150);
  e.rxrec.worktodia = true;
  EXPECT_EQ(e.getsafetyallowance(), 0);
}

TEST(CalcInputs, SetFrameFitsTheShapeAndCutsSizesToTenths) {
  tradiilist shape;
  for (int i = 0; i < 360; ++i) shape.addradiilist(i, 2500);
  Tcalcsi e;
  // Sizes are cut, not rounded: 50.08 gives 50.00, not 50.10. The ED is not passed in; its 50.00
  // is twice the 25.00 mm radius of the outline.
  e.setframe("50.05", "50.08", "18.04", 1, &shape);
  const rxrecdefn& r = e.rxrec;
  EXPECT_EQ(r.shapea, 5000);
  EXPECT_EQ(r.shapeb, 5000);
  EXPECT_EQ(r.shapedbl, 1800);
  EXPECT_EQ(r.shapeed, 5000);
  EXPECT_EQ(r.frametype, "Metal");
  EXPECT_EQ(e.Radiilist->count(), 360);
  EXPECT_EQ(e.Radiilist->dbl, 1800);
  EXPECT_EQ(e.findshaperadius(90), 2500);
}

TEST(CalcInputs, InitClearsTheRecordAndKeepsTheShape) {
  Tcalcsi e;
  test::makecircle(e, 2500);
  e.rxrec.sph = 400;
  e.rxrec.frametype = "Metal";
  // Index 362 lies past the 360 degrees, so it shows that clearing reaches the extra points as
  // well.
  e.rxrec.edgesub[362] = 5;
  e.ShapePoints = 90;
  e.initrxrec();
  EXPECT_EQ(e.rxrec.sph, 0);
  EXPECT_TRUE(e.rxrec.frametype.empty());
  EXPECT_EQ(e.rxrec.edgesub[362], 0);
  EXPECT_EQ(e.ShapePoints, 360);
  EXPECT_EQ(e.Radiilist->count(), 360);
}

TEST(CalcInputs, ConfigGivesRoundBlanksAndTheStockCentreOfTheEye) {
  tcalcresultsconfigdefn config;
  config.fullsize = true;
  config.rstockcent = "2.5";
  config.lstockcent = "";
  Tcalcsi right;
  right.loadconfig(config);
  EXPECT_TRUE(right.RoundBlank);
  EXPECT_TRUE(right.ExternalResultsProvided);
  EXPECT_EQ(right.ExternalResultsdata.Cent_Subs, 250);
  Tcalcsi left;
  // The eye must be set before loadconfig, which uses it to choose between the two stock centres.
  // The empty left one then counts as no external result.
  left.rxrec.eyecode = 1;
  left.loadconfig(config);
  EXPECT_FALSE(left.ExternalResultsProvided);
}

TEST(CalcInputs, FreeingWritesTheLogNamedAfterTheSourceInsideItsFolder) {
  test::TempDir dir;
  const fs::path logs = dir.path() / "logs";
  fs::create_directories(logs);
  {
    Tcalcsi e;
    e.debugfolder = logs.string();  // no trailing "/"
    e.addlog("Full calculation");
    e.addlog("\tFront curve is 6.00");
  }
  // The destructor has run by now because the block closed. Without a debugsource the name falls
  // back to "Last", and lines end in CR LF.
  EXPECT_EQ(dir.read("logs/Last-calc.log"), "Full calculation\r\n\tFront curve is 6.00\r\n");
  {
    Tcalcsi e;
    e.debugfolder = logs.string() + "/";
    e.debugsource = "J1234-R";
    e.addlog("x");
  }
  EXPECT_TRUE(fs::exists(logs / "J1234-R-calc.log"));
  {
    Tcalcsi e;
    e.debugfolder = logs.string();
    e.debugsource = "../escaped";
    e.addlog("x");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "escaped-calc.log"));
  {
    Tcalcsi e;  // no folder: no file
    e.addlog("x");
  }
  // Two files, from the first two engines: the name that leads out of the folder produced none in
  // here either.
  EXPECT_EQ(std::distance(fs::directory_iterator(logs), fs::directory_iterator()), 2);
}

TEST(CalcInputs, NewEnginesCopyTheSharedBaseSelectionFile) {
  Tcalcsi before;
  EXPECT_FALSE(before.frontcurvefileloaded);
  globalfrontcurvefile = std::make_unique<tfrontcurvefiledefn>();
  globalfrontcurvefile->availableindexes = {"1500=0000:600"};
  globalfrontcurvefile->ffilename = "basesel.ini";
  Tcalcsi after;
  // Dropping the shared file before the checks proves that the engine holds its own copy. It also
  // comes ahead of the ASSERT, so an early return cannot leave the file behind for other tests.
  globalfrontcurvefile.reset();
  ASSERT_TRUE(after.frontcurvefileloaded);
  EXPECT_EQ(after.frontcurvefile->availableindexes, StringList{"1500=0000:600"});
  EXPECT_EQ(after.frontcurvefile->ffilename, "basesel.ini");
}

// The radius is the smaller of the ED circle, 26.00, and the distance to the box side. At 16
// degrees the side is at 25 / cos 16 = 26.01, so the circle wins; at 45 degrees 15 / sin 45 =
// 21.21 does.
TEST(CalcShapeHelpers, BoxShapeCutsTheCircleToTheBox) {
  Tcalcsi e;
  e.makeboxshape(50, 30, 52);
  EXPECT_EQ(e.Radiilist->count(), 360);
  struct Case { double angle; int32_t radius; };
  const Case cases[] = {{360, 2500}, {16, 2600}, {45, 2121}, {90, 1500}, {180, 2500}, {270, 1500}};
  for (const Case& c : cases) EXPECT_EQ(e.findshaperadius(c.angle), c.radius) << c.angle;
  e.makeboxshape(50, 30, 0);  // no ED: half the width plus 0.50 mm, cut to the box
  EXPECT_EQ(e.findshaperadius(360), 2500);
  EXPECT_EQ(e.findshaperadius(90), 1500);
}

// At 1.498 a 4.00 D curve has a radius of 498 / 4 = 124.5 mm, and its sag over 60 mm is 124.5 -
// sqrt(124.5² - 30²) = 3.67.
TEST(CalcShapeHelpers, CurveForSagInvertsTheSag) {
  Tcalcsi e;
  EXPECT_EQ(e.curveforsag(1498, 6000, 100, 367), 400);
  EXPECT_EQ(e.curveforsag(1498, 60, 0, 367), 400);   // whole mm; 0 counts as spherical
  EXPECT_EQ(e.curveforsag(1498, 6000, 80, 321), 400);
  EXPECT_EQ(e.curveforsag(1498, 6000, 80, 100), 125);  // under 3.50 D: the 800 weighting
  EXPECT_EQ(e.curveforsag(1498, 6000, 100, 0), 0);
}

TEST(CalcShapeHelpers, AddShareBySectorAndConstant) {
  Tcalcsi e;
  struct Case { int32_t angle, want; };
  const Case cases[] = {{270, 133}, {0, 7}, {7, 6}, {360, 7}, {180, 21}, {225, 77}};
  for (const Case& c : cases) EXPECT_EQ(e.addatangle(c.angle, 200), c.want) << c.angle;
  Durnevelcalcdefn lens;
  // The share is proportional to the constant: 190 at 1.00 and 190 * 0.70 = 133 at 0.70, which is
  // also what applies without lens settings.
  lens.add_constant = 100;
  e.Durneveldata = &lens;
  EXPECT_EQ(e.addatangle(270, 200), 190);
  lens.add_constant = 0;  // counts as 0.70
  EXPECT_EQ(e.addatangle(270, 200), 133);
}

TEST(CalcShapeHelpers, ExecutiveAddAppliesBelowTheSegmentLine) {
  Tcalcsi e;
  e.rxrec.f1 = 600;
  e.rxrec.power = 200;
  EXPECT_FALSE(e.adjustforexec(250, -400, 0));  // on the default line 4.00 mm down
  EXPECT_EQ(e.rxrec.f1, 600);
  EXPECT_TRUE(e.adjustforexec(250, -401, 0));
  EXPECT_EQ(e.rxrec.f1, 850);
  EXPECT_EQ(e.rxrec.power, 450);
  // A line given at 5.00 mm down puts the same point above it, so the add does not apply.
  EXPECT_FALSE(e.adjustforexec(250, -401, -500));
}

// A raised blank ends 1 mm above the size needed: ring 70 gives 71, and an effective diameter 5 mm
// over the nominal becomes 76. One below the nominal is brought up to equal it.
TEST(CalcShapeHelpers, RingRaisesTheBlankDiameters) {
  struct Case { int32_t nomdia, effdia, ring, minuncut, wnom, weff; };
  const Case cases[] = {
      {60, 65, 7000, 0, 71, 76},   // in hundredths; the effective excess is kept
      {60, 58, 70, 0, 71, 71},
      {70, 70, 65, 0, 70, 70},     // big enough already
      {60, 60, 70, 72, 73, 73},    // raised to the lens's smallest uncut size
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    Durnevelcalcdefn lens;
    lens.MinUncutDia = c.minuncut;
    if (c.minuncut) e.Durneveldata = &lens;
    e.rxrec.nomdia = c.nomdia;
    e.rxrec.effdia = c.effdia;
    e.CheckRing(c.ring);
    EXPECT_EQ(e.rxrec.nomdia, c.wnom) << c.ring;
    EXPECT_EQ(e.rxrec.effdia, c.weff) << c.ring;
  }
}

}  // namespace
}  // namespace brevanth
