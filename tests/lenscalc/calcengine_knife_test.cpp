/*
 * Runs full calculations on a semi-finished blank and checks where the edge runs out to a knife,
 * which oval is cut and how the centre grows to avoid a knife inside it. KnifeJob holds what a
 * test varies, and building a KnifeFixture calculates at once, so tests change the job first and
 * then only read results. The rounds of thickening leave no separate record, so they are counted
 * from the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {
namespace {

// The default frame is centred: (44.00 + 20.00) / 2 equals the 32.00 pd. Changing a or dbl without
// pd decentres the lens. Lengths are in hundredths of a millimetre except where whole millimetres
// are used, as for blankdia.
struct KnifeJob {
  int32_t sph = 400, cyl = 0, axis = 90;
  int32_t a = 4400, b = 3000, ed = 4600, dbl = 2000, pd = 3200;
  int32_t blankdia = 70, knifeallowance = 0;
  int32_t forceellw = 0;
  int32_t minovalheight = 45;  // whole mm
};

// A semi-finished blank with a flat 0.80 mm minimum edge, calculated in full.
struct KnifeFixture {
  // The engine is given the address of settings, so it is declared before e and destroyed after
  // it.
  Durnevelcalcdefn settings;
  Tcalcsi e;

  explicit KnifeFixture(const KnifeJob& j) {
    settings.dataloaded = true;
    // Clearing comes before ForceEllw is set below, so it cannot wipe the width the job forces.
    settings.ClearForceValues();
    settings.actualcurve = settings.nominalcurve = 800;
    for (auto& row : settings.EdgeSubsChart) row.fill(80);
    settings.blankdia = j.blankdia;
    settings.KnifeAllowance = j.knifeallowance;
    settings.Mintrepandia = 5000;
    settings.Minellhwithprism = settings.Minellhwithoutprism = j.minovalheight;
    settings.ForceEllw = j.forceellw;
    e.Durneveldata = &settings;
    rxrecdefn& r = e.rxrec;
    r.sph = j.sph;
    r.cyl = j.cyl;
    r.axis = j.axis;
    r.refindex = 1498;
    r.lensform = '1';
    r.htdir = '0';
    r.frametype = "Plastic";
    r.farpd = r.nearpd = j.pd;
    r.shapea = j.a;
    r.shapeb = j.b;
    r.shapeed = j.ed;
    r.shapedbl = j.dbl;
    EXPECT_EQ(e.SimpleCalculate(true), "");
  }

  // Counts over the entire log, so a line repeated in several rounds counts each time.
  long count(const std::string& start) const {
    return std::count_if(e.debuglog.begin(), e.debuglog.end(),
                         [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
};

TEST(CalcKnife, AMinusLensHasNoKnifeInsideTheBlank) {
  KnifeJob j;
  j.sph = -300;
  KnifeFixture f(j);
  const rxrecdefn& r = f.e.rxrec;
  // A minus lens thickens towards the edge, so the search never moves in from the full 70.00 mm
  // blank.
  EXPECT_EQ(r.minknifedia, 7000);
  EXPECT_EQ(r.minknifeang, 360);
  for (int a = 5; a <= 360; a += 5) EXPECT_EQ(r.blankknifedia[a], 7000) << a;
  EXPECT_EQ(r.blankknifedia[1], 0);  // only every fifth degree is searched
  EXPECT_EQ(r.Increaseforknife, 0);
  EXPECT_FALSE(r.Ovaledgeerror);
}

TEST(CalcKnife, WithoutAnAllowanceTheSearchStopsAtATenthOfAMillimetre) {
  KnifeJob j;
  j.sph = 400;
  KnifeFixture f(j);
  const rxrecdefn& r = f.e.rxrec;
  EXPECT_LT(r.minknifedia, 7000);  // a plus lens knifes inside the blank
  for (int a = 5; a <= 360; a += 5) {
    // A search that ended at the lower limit, CalculatedMSU, may have a thinner edge there, so the
    // 0.10 mm floor is checked only above it.
    if (r.blankknifedia[a] > r.CalculatedMSU[a]) {
      EXPECT_GE(r.blankknifeedge[a], 10) << a;
    }
    EXPECT_LE(r.blankknifedia[a], 7000) << a;
    EXPECT_GE(r.blankknifedia[a], r.CalculatedMSU[a]) << a;
  }
  EXPECT_EQ(r.zeroknifedia, r.minknifedia);
}

TEST(CalcKnife, TrepanSearchOfA50By30ShapeStartsAt60Millimetres) {
  KnifeJob j;
  j.sph = -300;
  j.a = 5000;
  j.b = 3000;
  j.ed = 5000;
  j.pd = 3500;  // centred
  KnifeFixture f(j);
  // Takes the earliest such line, because later rounds may log other sizes; the 24 characters
  // compared end just after the second size.
  const auto first = std::find_if(f.e.debuglog.begin(), f.e.debuglog.end(), [](const std::string& l) {
    return l.rfind("\tOval wished", 0) == 0;
  });
  ASSERT_NE(first, f.e.debuglog.end());
  EXPECT_EQ(first->substr(0, 24), "\tOval wished 60.00 50.00") << *first;
}

TEST(CalcKnife, AForcedWidthWins) {
  KnifeJob j;
  j.sph = 400;
  j.forceellw = 6650;
  KnifeFixture f(j);
  EXPECT_EQ(f.e.rxrec.Ellw, 6650);
}

TEST(CalcKnife, OnlyTheFirstRoundAsksForMoreForAKnifeInsideTheOval) {
  KnifeJob j;
  j.sph = 200;
  j.cyl = -200;
  j.a = 5400;
  j.b = 3400;
  j.ed = 5600;
  KnifeFixture f(j);
  // A reference, so the checks after the direct call below see the values that call leaves in the
  // record.
  const rxrecdefn& r = f.e.rxrec;
  // Round 0 found the knife inside the oval and asked for 1.90 mm; round 1
  // took that centre and asked nothing more.
  EXPECT_EQ(f.count("\tLens will knife inside the oval dia so needs to increase subs by 0.56"), 2);
  EXPECT_EQ(f.count("\tIncrease for knife = 1.90"), 2);
  EXPECT_EQ(f.count("Final Centre="), 2);
  EXPECT_EQ(r.centsub, 190);
  EXPECT_EQ(r.Increaseforknife, 0);

  StringList list;
  // Repeats the oval step as round 1 on the finished lens, collecting only its own lines in list.
  f.e.calcknifeandoval(1, list);
  EXPECT_EQ(r.OvalIncrease, 0);
  EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const std::string& l) {
    return l.find("knife inside the oval") != std::string::npos;
  }));
  EXPECT_EQ(list.back(), "\tEllipse data:59.00 70.00");
}

TEST(CalcKnife, AnIncreaseStillAskedAfterThreeRoundsRestoresTheOriginalCentre) {
  KnifeJob j;
  j.sph = 400;
  // The 1.00 mm allowance together with a 53 mm oval is more than the permitted rounds can satisfy
  // for this lens.
  j.knifeallowance = 100;
  j.minovalheight = 53;
  KnifeFixture f(j);
  const rxrecdefn& r = f.e.rxrec;
  EXPECT_TRUE(r.Ovaledgeerror);
  EXPECT_TRUE(r.KeepOrigsubs);
  EXPECT_EQ(r.Increaseforknife, 0);
  EXPECT_EQ(r.centsub, 300);  // the first round's centre, before any increase
  const auto restore =
      std::find(f.e.debuglog.begin(), f.e.debuglog.end(), std::string("Restore Original"));
  ASSERT_NE(restore, f.e.debuglog.end());
  EXPECT_EQ(*(restore - 1), "Oval edge not obtained");
  // Four rounds of passes before it, one pass after it.
  EXPECT_EQ(f.count("Final Centre="), 5);
  // Searches from the restore onwards, so an equal line from the first round is not counted.
  EXPECT_EQ(std::count(restore, f.e.debuglog.end(), std::string("Final Centre=3.00 Thin Edge=0.80 Thick Edge=2.10")), 1);
}

}  // namespace
}  // namespace brevanth
