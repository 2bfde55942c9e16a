#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {
namespace {

TEST(CalcPrism, BaseWordsGiveBaseAnglesByEye) {
  struct Case {
    int eye;
    const char* hword;
    const char* vword;
    int32_t hbase, vbase;
  };
  const Case cases[] = {
      {0, "IN", "UP", 0, 90},      {1, "IN", "UP", 180, 90},
      {0, "OUT", "DOWN", 180, 270}, {1, "OUT", "DOWN", 0, 270},
      {0, "in", "", 7, 8},         // other words leave the angles as they are
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    e.rxrec.eyecode = c.eye;
    e.rxrec.hpdir = c.hword;
    e.rxrec.vpdir = c.vword;
    e.rxrec.hpbase = 7;
    e.rxrec.vpbase = 8;
    e.setprismbases();
    EXPECT_EQ(e.rxrec.hpbase, c.hbase) << c.eye << c.hword;
    EXPECT_EQ(e.rxrec.vpbase, c.vbase) << c.eye << c.vword;
  }
}

TEST(CalcPrism, CentreDisplacementFromPdsHeightsAndBlank) {
  struct Case {
    const char* name;
    char form;
    int32_t a, dbl, farpd, nearpd, ht;
    char htdir;
    bool blank;
    int32_t blankh, blankv;
    int32_t framepd, inset, hmove, vmove, deltafary;
  };
  const Case cases[] = {
      // Near PD 32.00 against far 33.00 at frame PD 70.00: an inset of 1.00 mm;
      // no blank position moves the centre 5.00 mm more and the far point 4.00 mm up.
      {"bifocal PDs", '2', 5200, 1800, 3300, 3200, 0, '0', false, 0, 0, 7000, 100, -200, 0, 400},
      // A near value under 15.00 mm is the inset itself.
      {"bifocal inset", '2', 5200, 1800, 3300, 200, 0, '0', false, 0, 0, 7000, 200, -100, 0, 400},
      // Rounded to the nearest 0.50 mm, not cut down: 68.80 gives 69.00.
      {"frame PD rounds", '1', 5080, 1800, 3200, 3200, 300, '2', false, 0, 0, 6900, 0, 250, -300,
       -300},
      {"box bottom height", '1', 5000, 2000, 3500, 3500, 2000, '3', false, 0, 0, 7000, 0, 0, 500,
       500},
      {"box top height", '4', 5000, 2000, 3500, 3300, 1200, '4', false, 0, 0, 7000, 200, 0, 300,
       300},
      {"blank position", '4', 5000, 2000, 3400, 3400, 400, '1', true, 150, -200, 7000, 0, -50, 600,
       400},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    rxrecdefn& r = e.rxrec;
    r.lensform = c.form;
    r.shapea = c.a;
    r.shapeb = 3000;
    r.shapedbl = c.dbl;
    r.farpd = c.farpd;
    r.nearpd = c.nearpd;
    r.ht = c.ht;
    r.htdir = c.htdir;
    if (c.blank) e.setblank(c.blankh, c.blankv);
    e.calchmovevmove();
    EXPECT_EQ(r.framepd, c.framepd) << c.name;
    EXPECT_EQ(r.inset, c.inset) << c.name;
    EXPECT_EQ(r.hmove, c.hmove) << c.name;
    EXPECT_EQ(r.vmove, c.vmove) << c.name;
    EXPECT_EQ(r.Deltafary, c.deltafary) << c.name;
  }
}

// A shape whose radius grows with the angle, so each angle tells itself apart.
void growingshape(Tcalcsi& e) {
  e.Radiilist->clear();
  for (int a = 0; a < 360; ++a) e.Radiilist->addradiilist(a, 2000 + 2 * a);
}

TEST(CalcPrism, WorkingPrismIsMeasuredAcrossItsBaseMeridian) {
  struct Case {
    int eye;
    int32_t prism, base;
    int32_t radius, opposite;
    int32_t finalbase;
  };
  const Case cases[] = {
      {0, 200, 200, 2400, 20, 200},
      {0, 300, 90, 2180, 270, 90},
      {1, 200, 200, 2400, 20, 340},  // the left eye's base is mirrored for the passes
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    growingshape(e);
    rxrecdefn& r = e.rxrec;
    r.eyecode = c.eye;
    r.refindex = 1600;
    r.prism = c.prism;
    r.prismbase = c.base;
    r.lensform = '1';
    e.calcworkprism();
    double factor = 0;
    const int32_t std = calcstdpower(c.prism, 1600, factor);
    EXPECT_EQ(r.calcprism, std);
    EXPECT_EQ(r.calcprismradius, c.radius);
    const int32_t width = static_cast<int32_t>(
        std::lround((2000 + 2 * (c.opposite % 360) + c.radius) / 100.0));
    EXPECT_EQ(r.prismcentsub, prismthickness(std, width, 1498));
    EXPECT_EQ(r.calcprismbase, c.finalbase);
    const std::string expected = "\tPrism radius = " + std::string(c.radius == 2400 ? "24.00" : "21.80") +
                                 " @ " + std::to_string(c.opposite);
    EXPECT_NE(std::find(e.debuglog.begin(), e.debuglog.end(), expected), e.debuglog.end())
        << expected;
  }
}

TEST(CalcPrism, DecentrationAndThinningJoinThePrescribedPrism) {
  Tcalcsi e;
  growingshape(e);
  rxrecdefn& r = e.rxrec;
  r.refindex = 1498;
  r.lensform = '4';
  r.sph = r.sphplus = 400;
  r.inset = 250;  // a progressive decentred by its inset: 2.50 mm in at +4.00 D
  r.hprism = 100;
  r.hpdir = "IN";
  r.prismthin = 150;
  e.calcworkprism();
  // 1.00 base 0 prescribed, 1.00 base 180 from the decentration, 1.50 base 270 thinning.
  EXPECT_EQ(r.decentprism, 100);
  EXPECT_EQ(r.decentprismbase, 180);
  EXPECT_EQ(r.calcprism, 150);
  EXPECT_EQ(r.calcprismbase, 270);
}

TEST(CalcPrism, PrismThinningFromTheAddAndTheOtherEye) {
  struct Case {
    const char* name;
    int32_t above, percent, othereyeform, othersph, forced;
    int32_t thin;
  };
  const Case cases[] = {
      {"from the add", 0, 65, 1, 0, -2, 130},
      {"not above the limit", 300, 65, 1, 0, -2, 0},
      {"other eye disallows", 100, 65, 4, -100, -2, 0},
      {"other eye allows", 100, 65, 4, 100, -2, 130},
      {"forced", 0, 65, 1, 0, 120, 120},
      {"forced under 0.10", 0, 65, 1, 0, 9, 0},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    Durnevelcalcdefn settings;
    settings.ForcePrismthin = c.forced;
    if (c.forced != -2) e.Durneveldata = &settings;
    rxrecdefn& r = e.rxrec;
    r.sphminus = 100;
    r.add = 200;
    r.Prismthintobeappliedabove = c.above;
    r.prismthinpercent = c.percent;
    e.othereyerec.lensform = c.othereyeform;
    e.othereyerec.sph = c.othersph;
    e.othereyerec.add = 150;
    e.calcprismthin();
    EXPECT_EQ(r.prismthin, c.thin) << c.name;
  }
}

TEST(CalcPrism, OpticalCentreOnTheDatumLine) {
  struct Case {
    const char* name;
    int32_t forced;  // per-lens ForceHCLOC; -999 none
    int32_t ochtdir, ocht;
    int32_t ocpos;
    bool message;
  };
  const Case cases[] = {
      {"forced 1 means 0", 1, 0, 0, 0, false},
      {"forced height", 420, 0, 0, 420, false},
      {"segment top 1.50 mm below", -999, 0, 0, 50, false},
      {"7.49 mm above the segment", -999, 1, 649, 649, false},
      {"7.50 mm above the segment", -999, 1, 650, 650, true},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    growingshape(e);
    Durnevelcalcdefn settings;
    settings.ForceHCLOC = c.forced;
    e.Durneveldata = &settings;
    rxrecdefn& r = e.rxrec;
    r.lensform = '2';
    r.workprismfordecent = true;
    r.OCtobeondatum = true;
    r.vmove = -300;
    r.blankv = 200;  // segment top at -1.00 mm
    r.ochtdir = c.ochtdir;
    r.ocht = c.ocht;
    e.calcdecentprism();
    EXPECT_EQ(r.segtoppos, -100) << c.name;
    EXPECT_EQ(r.OCpos, c.ocpos) << c.name;
    EXPECT_EQ(r.Vdecmove, c.ocpos + 300) << c.name;
    const bool listed = std::find(e.errorlist.begin(), e.errorlist.end(),
                                  calcmesstext[cmInvalidOCaboveSeg]) != e.errorlist.end();
    EXPECT_EQ(listed, c.message) << c.name;
  }
}

TEST(CalcPrism, BestThinningBalancesTopAndBottomOnlyWithAThinning) {
  Tcalcsi e;
  e.Radiilist->clear();
  for (int a = 0; a < 360; ++a) e.Radiilist->addradiilist(a, 2500);
  rxrecdefn& r = e.rxrec;
  r.BetterPrismthin = 77;
  r.edgesub[90] = 150;
  r.edgesub[270] = 350;
  e.findbetterprismthin();
  EXPECT_EQ(r.BetterPrismthin, 77);  // no thinning: no search

  // The bottom edge is 2.00 mm thicker than the top with a 1.50 base-down
  // thinning, which adds 1.51 mm at the bottom of a 50 mm lens; 0.50 base up
  // instead adds 0.50 mm at the top and leaves them 0.01 mm apart.
  r.prismthin = 150;
  e.findbetterprismthin();
  EXPECT_EQ(r.BetterPrismthin, -50);
}

}  // namespace
}  // namespace brevanth
