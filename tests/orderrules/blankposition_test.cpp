/*
 * Exercises the rules that place a lens on its blank: the glazing allowance, the recognition of
 * round segments, the offsets taken from a catalogue range line or defaulted by form, the shifting
 * of a lens until its uncut size fits, and the warnings copied into the results. Tests that need
 * range data write a Ranges.data file into a temporary directory and load a catalogue from it. The
 * placing and shifting rules change the engine's rxrec, which the expectations then inspect.
 * Integer lengths are hundredths of a millimetre, so an msu of 7200 is 72.00 mm, while blank
 * diameters are whole millimetres.
 */
#include "orderrules/calc/blankposition.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/catalogueoptions.h"
#include "catalogue/dataobj.h"
#include "catalogue/lenstech.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/usersession.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The technical figure is text in millimetres: "1.20" gives 120 and "3.00" still gives 300, but
// "3.50" falls back to 50. A technical entry shuts out the laboratory's figure even when it is
// itself rejected, so "0.40" with a lab value of 200 gives 50. Squeeze gives 10 with or without a
// technical figure.
TEST(BlankPosition, GlazingAllowance) {
  struct Case {
    const char* technical;
    int lab;
    bool squeeze;
    int expected;
  } cases[] = {{"3.50", 0, false, 50},  {"1.20", 0, false, 120}, {"1.20", 0, true, 10},
               {"", 0, false, 50},      {"", 200, false, 200},   {"", 400, false, 50},
               {"0.40", 200, false, 50}, {"", 0, true, 10},      {"3.00", 0, false, 300}};
  for (const Case& c : cases) {
    usersessiondefn u;
    u.LabSafetyAllowance = c.lab;
    lens_techdefn technical;
    technical.d.inGlazeAllow = c.technical;
    EXPECT_EQ(glazeallowance(u, technical, c.squeeze), c.expected) << c.technical << " " << c.lab;
  }
}

// A size alone does not make a segment round: "Flat top 28" fails, while R28, ROUND 22 and rd38
// pass, in either letter case.
TEST(BlankPosition, RoundSegments) {
  for (auto [descrip, round] : {std::pair{"Bifocal R28 Photo", true}, {"Flat top 28", false},
                                {"ROUND 22", true}, {"Seg rd38", true}, {"Executive", false},
                                {"", false}})
    EXPECT_EQ(isroundsegment(descrip), round) << descrip;
}

class BlankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("logs/.keep", "");
    options_.filesfolder = dir_.path().string() + "/";
  }
  // The header line is written even for an empty argument, which gives a catalogue without range
  // lines. Each call replaces data_, so a reference from an earlier call must not be used
  // afterwards.
  tdataobj& catalogue(const std::string& rangelines) {
    dir_.write("Ranges.data",
               "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2,HDec,VDec,Inset,Prism,Ranges,PfD,"
               "Supplier,PowerStep\n" +
                   rangelines);
    data_ = std::make_unique<tdataobj>(&options_);
    return *data_;
  }

  // The catalogue holds a pointer to options_, so data_ is declared after it: members are
  // destroyed in reverse order and the catalogue goes first.
  test::TempDir dir_;
  tcatalogueoptions options_;
  std::unique_ptr<tdataobj> data_;
  usersessiondefn settings_;
};

TEST_F(BlankTest, BifocalsWithoutRangeLines) {
  tdataobj& cat = catalogue("");
  // With no range line the form and description decide. Form 2 gets 500 and -500, but a round
  // segment keeps only the vertical part, as form 3 does; forms 4 and 1 leave the position
  // unspecified.
  struct Case {
    int form;
    const char* descrip;
    int h, v;
  } cases[] = {{2, "Flat top 28", 500, -500}, {2, "Bifocal R28", 0, -500}, {3, "Executive", 0, -500},
               {4, "Varifocal", 0, 0}, {1, "Single vision", 0, 0}};
  for (const Case& c : cases) {
    Tcalcsi engine;
    StringList lines;
    tblanksteps state;
    setblankfromranges(engine, &lines, cat, settings_, c.form, "B1", c.descrip, state);
    EXPECT_EQ(engine.rxrec.blankh, c.h) << c.descrip;
    EXPECT_EQ(engine.rxrec.blankv, c.v) << c.descrip;
    EXPECT_EQ(engine.rxrec.blankpositionspecified, c.h != 0 || c.v != 0) << c.descrip;
    EXPECT_FALSE(state.rangestep);
  }
  Tcalcsi engine;
  tblanksteps state;
  setblankfromranges(engine, nullptr, cat, settings_, 2, "B1", "Flat top", state);
  EXPECT_FALSE(engine.rxrec.blankpositionspecified);  // no list: nothing done
}

TEST_F(BlankTest, PlacedFromTheRangeLines) {
  // An unsigned vertical figure turns negative for form 2, so "4" gives -400 and "+4" gives 400,
  // while form 4 keeps "4" as 400. "12" becomes 0 without disturbing the horizontal 200. Two zeros
  // bring back the form's defaults, and a PfD of 2 marks the design as decentred.
  struct Case {
    const char *fitth, *fittv, *pfd;
    int form;
    const char* descrip;
    bool rotates;
    int h, v;
    bool rotating, design;
  } cases[] = {
      {"2", "4", "0", 2, "Flat top", false, 200, -400, false, false},
      {"2", "+4", "0", 2, "Flat top", false, 200, 400, false, false},
      {"2", "12", "0", 2, "Flat top", false, 200, 0, false, false},
      {"0", "0", "0", 2, "Flat top", false, 500, -500, false, false},
      {"0", "0", "1", 2, "Flat top", true, 0, -500, true, false},
      {"0", "0", "0", 2, "Round 24", false, 0, -500, false, false},
      {"0", "0", "0", 2, "Round 24", true, 0, -500, true, false},
      {"1.5", "4", "2", 4, "Varifocal", false, 150, 400, false, true},
  };
  for (const Case& c : cases) {
    // The leading text fills the seven columns up to UppAdd2, so fitth lands in HDec and fittv in
    // VDec.
    tdataobj& cat = catalogue(std::string("B1,70,R,,,,,") + c.fitth + "," + c.fittv +
                              ",0,,-8:0:8:-4:B," + c.pfd + ",,\n");
    settings_.LabRotatesSeg = c.rotates;
    Tcalcsi engine;
    // The list starts with another lens's line: it is refilled for this one.
    StringList lines{"X9,65,R,,,,,1,1,0,,-8:0:8:-4:B,0,,"};
    tblanksteps state;
    // The lower-case code must still find the B1 line.
    setblankfromranges(engine, &lines, cat, settings_, c.form, "b1", c.descrip, state);
    const std::string name = std::string(c.fitth) + "/" + c.fittv + " " + c.descrip;
    EXPECT_TRUE(state.rangestep) << name;
    EXPECT_TRUE(engine.rxrec.blankpositionspecified) << name;
    EXPECT_EQ(engine.rxrec.blankh, c.h) << name;
    EXPECT_EQ(engine.rxrec.blankv, c.v) << name;
    EXPECT_EQ(engine.rxrec.rotatingseg, c.rotating) << name;
    EXPECT_EQ(state.designdecentred, c.design) << name;
    ASSERT_EQ(lines.size(), 1u);
    // A fresh state makes designdecentrecheck find the flag from the refilled list alone, not from
    // what the placing left behind.
    tblanksteps check;
    designdecentrecheck(lines, "B1", check);
    EXPECT_EQ(check.designdecentred, c.design) << name;
  }
}

TEST_F(BlankTest, ReducesTheUncutSizeForADecentredDesign) {
  const StringList lines{"B1,60,R,,,,,0,0,0,,-8:0:8:-4:B,2,,", "B1,65,R,,,,,0,0,0,,-8:0:8:-4:B,2,,"};
  Tcalcsi engine;
  engine.Radiilist->makeabed(2500, 1500, 2700, 1800, 360);
  rxrecdefn& r = engine.rxrec;
  r.sph = 100;
  r.msu = 7200;
  r.hmove = 500;
  r.vmove = 0;
  r.CalcSafetyAllowance = 100;
  reduceblankdiameter(engine, lines);
  EXPECT_LT(r.msu, 7200);
  EXPECT_LE(r.msu, 6500);  // it fits the largest blank that holds the power
  EXPECT_EQ((500 - r.hmove) % 100, 0);
  // Ten steps of 100 from 500 would end at -500, so staying above that shows the search stopped
  // because the lens fitted, not because its tries ran out.
  EXPECT_GT(r.hmove, 500 - 1000);
  EXPECT_LT(r.hmove, 500);

  // A blank that already takes the uncut size: nothing moves.
  Tcalcsi other;
  other.Radiilist->makeabed(2500, 1500, 2700, 1800, 360);
  other.rxrec.sph = 100;
  other.rxrec.msu = 6400;
  other.rxrec.hmove = 500;
  reduceblankdiameter(other, lines);
  EXPECT_EQ(other.rxrec.msu, 6400);
  EXPECT_EQ(other.rxrec.hmove, 500);

  // Never more than ten tries of 1.00 mm.
  Tcalcsi far;
  far.Radiilist->makeabed(2500, 1500, 2700, 1800, 360);
  far.rxrec.sph = 100;
  far.rxrec.msu = 9900;
  far.rxrec.hmove = -2500;
  far.rxrec.CalcSafetyAllowance = 100;
  // The single 40 mm blank is far below 99.00 mm, so the tries run to their limit. A negative move
  // also shrinks towards zero: ten steps take -2500 to -1500.
  reduceblankdiameter(far, {"B1,40,R,,,,,0,0,0,,-8:0:8:-4:B,2,,"});
  EXPECT_EQ(far.rxrec.hmove, -1500);
}

TEST(BlankResults, SizeChecks) {
  struct Case {
    // Against a 70 mm blank, 0.20 mm too much passes silently, 1.90 mm warns and 2.30 mm is an
    // error. The prism suggestion is expected only where decentration by prism is allowed.
    int msu;
    bool byprism;
    int sugg;
    const char* warn;
    const char* error;
  } cases[] = {
      {7130, true, 230, "Semi-finished diameter is too small 71.30", ""},
      {7230, false, 0, "", "Semi-finished diameter is too small 72.30"},
      {7190, false, 0, "Semi-finished diameter is too small 71.90", ""},
      {7020, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    Tcalcsi engine;
    Durnevelcalcdefn settings;
    settings.blankdia = 70;
    settings.AllowDecentrationbyPrism = c.byprism;
    settings.SFManufname = "Maker";
    settings.Lenscode = "SF1";
    settings.SFManufcode = "M7";
    settings.nominalcurve = 600;
    engine.rxrec.msu = c.msu;
    engine.rxrec.decentrationbyprism = 30;
    teyeCalcresults results;
    copyblankresults(results, engine, settings);
    EXPECT_EQ(results.SuggDecbyPrism, c.sugg) << c.msu;
    EXPECT_EQ(results.warnstr, c.warn) << c.msu;
    EXPECT_EQ(results.errorstr, c.error) << c.msu;
    EXPECT_EQ(results.SFInvencode, "SF1M7");
    EXPECT_EQ(results.blankdia, 70);
    EXPECT_EQ(results.nominal, 600);
  }
}

TEST(BlankResults, ThicknessAndEdgeChecks) {
  Durnevelcalcdefn settings;
  settings.blankdia = 70;
  settings.Blankcentresubs = 500;
  Tcalcsi engine;
  engine.rxrec.msu = 6000;
  engine.rxrec.centsub = 520;
  engine.rxrec.Minthkcdnotposs = true;
  engine.rxrec.Minthkcderror = 35;
  teyeCalcresults results;
  copyblankresults(results, engine, settings);
  // The order of the warnings matters, since whole lists are compared. The second adds the
  // shortfall to the centre: 520 + 35 = 555, given to a tenth as 5.60.
  EXPECT_EQ(engine.warnlist, (StringList{"Semi-finished CENTRE is not thick enough",
                                         "Min. Crib Edge not achieved, increase subs? (5.60)"}));
  EXPECT_EQ(engine.debuglog.back(), "WARN Blank has centre of 5.00 centre of lens is 5.20");

  Tcalcsi oval;
  oval.rxrec.Ovaledgeerror = true;
  oval.rxrec.Flakyedge = true;
  oval.rxrec.Minthkcdnotposs = false;
  teyeCalcresults ovalresults;
  copyblankresults(ovalresults, oval, Durnevelcalcdefn());
  EXPECT_EQ(oval.warnlist, (StringList{"Oval edge not achieved, increase subs?",
                                       "Lens may knife away, increase subs?"}));

  // The blank's edge against the lens's thick edge.
  for (int thickedge : {200, 3000}) {
    Durnevelcalcdefn edge;
    edge.blankdia = 70;
    // A blank centre of 9.00 against a lens centre of 4.00 keeps the centre warning out, so
    // warnstr depends on the edge alone.
    edge.Blankcentresubs = 900;
    edge.Blankedgesubs = 300;
    Tcalcsi e;
    e.rxrec.msu = 6000;
    e.rxrec.centsub = 400;
    e.rxrec.front = 400;
    e.rxrec.Asphpercent = 100;
    e.rxrec.thickedgeangle = 10;
    // The radius is filled at index 10 to match thickedgeangle.
    e.rxrec.shaperadius[10] = 2500;
    e.rxrec.thickedge = thickedge;
    teyeCalcresults r;
    r.actual = 400;
    copyblankresults(r, e, edge);
    EXPECT_EQ(r.warnstr, thickedge > 1000 ? "Semi-finished EDGE is not thick enough" : "")
        << thickedge;
  }
}

}  // namespace
}  // namespace brevanth
