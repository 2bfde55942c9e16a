/*
 * Covers the results kept for each eye and for the pair: what clearing resets, what copyfrom takes
 * from an engine and its per-lens settings, and what happens when the pair is freed. copyfrom
 * reads the engine as it stands, so a calculation has to run first wherever computed figures are
 * wanted.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/canvas.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Every field gets a value first, so that a reset field and a kept one can be told apart
// afterwards.
TEST(CalcResults, ClearLeavesTheDesignRingAndMsuFigures) {
  teyeCalcresults eye;
  eye.errorstr = "e";
  eye.msustr = "52.00";
  eye.SFLensname = "blank";
  eye.SFManufcode = "kept";
  eye.nominal = eye.curve1 = eye.WorkPrism = eye.knifesat = 5;
  eye.effactual = 600;
  eye.Ringdia = 58;
  eye.Ringname = "R58";
  eye.HCLOC = 12;
  eye.MSUResults[10] = 5400;
  eye.CatResults.subs(60) = 310;
  eye.clear();
  EXPECT_TRUE(eye.errorstr.empty());
  EXPECT_TRUE(eye.msustr.empty());
  EXPECT_TRUE(eye.SFLensname.empty());
  EXPECT_EQ(eye.nominal, 0);
  EXPECT_EQ(eye.curve1, 0);
  EXPECT_EQ(eye.WorkPrism, 0);
  EXPECT_EQ(eye.knifesat, 0);
  EXPECT_EQ(eye.CatResults.subs(60), 0);
  EXPECT_EQ(eye.SFManufcode, "kept");
  EXPECT_EQ(eye.effactual, 600);
  EXPECT_EQ(eye.Ringdia, 58);
  EXPECT_EQ(eye.Ringname, "R58");
  EXPECT_EQ(eye.HCLOC, 12);
  EXPECT_EQ(eye.MSUResults[10], 5400);
}

TEST(CalcResults, CatalogueTableIsClampedTo55To80) {
  // A diameter outside the table uses the nearest end, so 50 reads the entry for 55 and 90 the
  // entry for 80.
  Catresultsdefn cat;
  cat.subs(55) = 1;
  cat.subs(80) = 2;
  EXPECT_EQ(cat.subs(50), 1);
  EXPECT_EQ(cat.subs(90), 2);
}

TEST(CalcResults, FiguresOfABifocalComeFromTheJob) {
  Tcalcsi e;
  rxrecdefn& r = e.rxrec;
  r.sph = 150;
  r.add = 200;
  r.refindex = 1498;
  r.lensform = '2';
  r.htdir = '2';
  r.ht = 300;
  r.frametype = "Plastic";
  r.farpd = 3200;
  r.nearpd = 3000;
  r.shapea = 5400;
  r.shapeb = 3800;
  r.shapeed = 5800;
  r.shapedbl = 1800;
  r.nomdia = 0;
  // The figures below all rest on this calculation, so the test stops here if it reports an error.
  ASSERT_EQ(e.SimpleCalculate(true), "");
  teyeCalcresults eye;
  eye.copyfrom(e);
  EXPECT_EQ(eye.centstr, "2.50");
  EXPECT_EQ(eye.thinstr, "1.10");
  EXPECT_EQ(eye.thickstr, "2.00");
  EXPECT_EQ(eye.msustr, "65.48");
  EXPECT_EQ(eye.actual, 600);
  EXPECT_EQ(eye.nominal, 600);  // no per-lens settings: the curve used
  EXPECT_EQ(eye.blankdia, 0);   // and the nominal diameter
  EXPECT_EQ(eye.Hmove, 100);
  // Half the 72.00 frame PD less the far PD of 32.00 is 4.00; the 2.00 inset is added, and 5.00
  // comes off for a bifocal without a blank position, leaving 1.00.
  EXPECT_EQ(eye.Vmove, -300);
  EXPECT_EQ(eye.WorkedInset, 200);
  EXPECT_EQ(eye.sgocin, -200);
  EXPECT_EQ(eye.sgocup, 300);
  EXPECT_EQ(eye.WorkPrism, 54);
  EXPECT_EQ(eye.WorkPrismAngle, 124);
  // The optical centre at 0, the segment top 3.00 mm below it.
  EXPECT_EQ(eye.HCLOC, 0);
  EXPECT_EQ(eye.OCAboveseg, 300);
  EXPECT_EQ(eye.LongShapeAngle, 140);
  // The per-angle sizes are indexed by degree, and the one at the longest radius is the MSU of the
  // whole lens.
  EXPECT_EQ(eye.MSUResults[140], r.msu);
  EXPECT_EQ(eye.CatResults.subs(70), r.Catsubs.subs(70));
}

TEST(CalcResults, PerLensSettingsNameTheBlank) {
  Durnevelcalcdefn settings;
  settings.SFManufname = "Maker";
  settings.SFLensname = "Blank 1.5";
  settings.Lenscode = "SF15";
  settings.SFManufcode = "M7";
  settings.nominalcurve = 625;
  settings.blankdia = 70;
  Tcalcsi e;
  e.Durneveldata = &settings;
  e.rxrec.front = 612;
  teyeCalcresults eye;
  eye.copyfrom(e);
  // The lens code and the manufacturer code joined, SF15 and M7.
  EXPECT_EQ(eye.SFInvencode, "SF15M7");
  EXPECT_EQ(eye.SFManufcode, "M7");
  // The nominal curve comes from the settings, while the actual one is the front held in the
  // record, so 6.25 and 6.12 stay separate.
  EXPECT_EQ(eye.nominal, 625);
  EXPECT_EQ(eye.actual, 612);
  EXPECT_EQ(eye.blankdia, 70);
}

TEST(CalcResults, FreeingThePairFreesWhatItOwnsAndWritesTheEnginesLogs) {
  test::TempDir dir;
  {
    tcalcresults results;  // nothing but the eyes and the configuration
    EXPECT_EQ(results.rightcalc, nullptr);
    EXPECT_EQ(results.leftradiilist, nullptr);
    EXPECT_FALSE(results.configsettings->fullsize);
  }
  {
    tcalcresults results;
    results.rightDurneveldata = std::make_unique<Durnevelcalcdefn>();
    results.rightcalc = std::make_unique<Tcalcsi>();
    // The engine holds a plain pointer to settings that the same results object owns.
    results.rightcalc->Durneveldata = results.rightDurneveldata.get();
    results.rightcalc->debugfolder = dir.path().string();
    results.rightcalc->debugsource = "R_job";
    results.rightcalc->addlog("Full calculation");
    results.righteye->setmsuimage(nullptr, 110, 110, "RMSU.jpeg");
    results.leftradiilist = std::make_unique<tradiilist>();
    ASSERT_NE(results.righteye->msuimage, nullptr);
    EXPECT_EQ(results.righteye->msuimage->Width(), 110);
  }
  // Looked for only after the scope has closed, since freeing the results is what writes the log;
  // its name is the debug source followed by -calc.log.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "R_job-calc.log"));
}

}  // namespace
}  // namespace brevanth
