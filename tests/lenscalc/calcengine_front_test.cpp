/*
 * Exercises how the engine picks a front curve, corrects it for centre thickness, and takes over
 * charts, edges, curves and prism supplied from outside. The front curve tests fill the record,
 * derive its standard-index forms and then call findfrontcurve, since the file lookup uses the
 * derived power. Results are read from the record and also from debuglog, whose wording is part of
 * what is checked. Powers and curves are in hundredths of a dioptre, thicknesses in hundredths of
 * a millimetre and indexes in thousandths.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Matches a whole log line, so the leading tab and the two decimals have to be exact; a partial
// line is not found.
bool logged(const Tcalcsi& e, const std::string& line) {
  return std::find(e.debuglog.begin(), e.debuglog.end(), line) != e.debuglog.end();
}

class CalcFront : public ::testing::Test {
 protected:
  // An entry maps a power to a front curve and serves from that power up to the next entry: 3.75 D
  // falls between 2.00 and 4.00 and gets 5.00.
  void SetUp() override {
    dir_.write("basesel.ini", "[1.5]\r\n0.00=600\r\n2.00=500\r\n4.00=400\r\n");
    basesel_ = (dir_.path() / "basesel.ini").string();
  }
  // A job of the prescription with its standard-index forms worked out.
  static void prescription(Tcalcsi& e, int32_t sph, int32_t cyl, int32_t request) {
    e.rxrec.sph = sph;
    e.rxrec.cyl = cyl;
    e.rxrec.refindex = 1500;
    e.setprescriptionforms();
    // A requested front of 0 means no request: setrequest stores it as -9999.
    e.setrequest(request, 0, 0);
  }
  test::TempDir dir_;
  std::string basesel_;
};

TEST_F(CalcFront, FrontFromTheFileTheDefaultOrARequestWithinFourDioptres) {
  struct Case {
    bool withfile;
    int32_t sph, cyl, request, front;
    const char* line;
  };
  // The lookup power is sphere plus plus-cylinder, so 1.00 with 3.00 reads the 4.00 entry. For
  // 3.75 D the file gives 5.00, hence requests from 1.00 to 9.00 are taken and 9.01, which is 4.01
  // D away, is dropped.
  const Case cases[] = {
      {true, 375, 0, 0, 500, "\tFront curve found from file=5.00 using power 3.75"},
      {true, 100, 300, 0, 400, "\tFront curve found from file=4.00 using power 4.00"},
      {true, -100, 0, 0, 450, "\tFront curve is reset to 4.50"},  // no entry at -1.00 D
      {false, 375, 0, 0, 600, "\tFront curve is 6.00"},
      {true, 375, 0, 900, 900, "\tFront curve changed to requested front of 9.00"},
      {true, 375, 0, 901, 500, "\tFront curve found from file=5.00 using power 3.75"},
      {true, 375, 0, 100, 100, "\tFront curve changed to requested front of 1.00"},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    if (c.withfile) e.loadfrontcurvefile(basesel_);
    prescription(e, c.sph, c.cyl, c.request);
    e.findfrontcurve();
    EXPECT_EQ(e.rxrec.front, c.front) << c.sph << " " << c.request;
    EXPECT_TRUE(logged(e, c.line)) << c.line;
  }
}

TEST_F(CalcFront, PerLensSettingsGiveTheBlankCurveAndIgnoreRequests) {
  Tcalcsi e;
  e.loadfrontcurvefile(basesel_);
  Durnevelcalcdefn lens;
  lens.actualcurve = 550;
  lens.effactualcurve = 560;
  e.Durneveldata = &lens;
  // The request of 6.00 is only 0.50 D from the blank's 5.50, so the four dioptre limit is not
  // what rejects it. The single log line below shows that neither the file nor the request was
  // consulted.
  prescription(e, 375, 0, 600);
  e.findfrontcurve();
  EXPECT_EQ(e.rxrec.front, 550);
  EXPECT_EQ(e.rxrec.efffront, 560);
  EXPECT_EQ(e.debuglog, StringList{"\tFront curve from Durnevel data = 5.50"});
}

TEST_F(CalcFront, TheFileIsLoadedOnceUnderTheSameName) {
  Tcalcsi e;
  e.loadfrontcurvefile(basesel_);
  // Rewriting the file under the same name shows whether it is read again: 6.00 still comes back,
  // while the new name below brings in 8.00.
  dir_.write("basesel.ini", "[1.5]\r\n0.00=700\r\n");
  e.loadfrontcurvefile(basesel_);
  EXPECT_EQ(e.frontcurvefile->findbaseforpowerindex(1500, 0), 600);
  dir_.write("other.ini", "[1.5]\r\n0.00=800\r\n");
  e.loadfrontcurvefile((dir_.path() / "other.ini").string());
  EXPECT_EQ(e.frontcurvefile->findbaseforpowerindex(1500, 0), 800);
}

TEST_F(CalcFront, CompensationForTheCentreThicknessMovesTheStartPower) {
  struct Case { int32_t front, centre, index; bool rev; int32_t stdsph, start; };
  const Case cases[] = {
      {600, 330, 1498, false, 400, 392},
      {1000, 800, 1600, false, 830, 777},
      {1000, 800, 1600, true, 830, 774},  // the alternative formula uses 1.498
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    e.rxrec.front = c.front;
    e.rxrec.centsub = c.centre;
    e.rxrec.refindex = c.index;
    e.rxrec.Revformula = c.rev;
    e.rxrec.Stdsph = c.stdsph;
    e.compensatefront();
    EXPECT_EQ(e.rxrec.startpower, c.start) << c.front << " " << c.rev;
  }
  Tcalcsi e;
  e.rxrec.front = 600;
  e.rxrec.centsub = 330;
  e.rxrec.refindex = 1498;
  e.rxrec.Stdsph = 400;
  e.compensatefront();
  EXPECT_EQ(e.debuglog, (StringList{"\tFront=6.00 Centre=3.30 Ref.Index=1498 Start Power=3.92",
                                    "\tCompensated Front=6.08 compensated for the lens thickness"}));
}

TEST_F(CalcFront, ChartsLoadFromTheLensSettingsOrByName) {
  dir_.write("chart.csv", "P,60\r\n1,2|6\r\n2,2|6\r\n3,2|6\r\n4,2|6\r\n5,2|6\r\n");
  const std::string chart = (dir_.path() / "chart.csv").string();
  Tcalcsi e;
  e.CheckChart();
  EXPECT_FALSE(e.UsingChart);
  Durnevelcalcdefn lens;
  lens.Chartfilename = chart;
  e.Durneveldata = &lens;
  e.CheckChart();
  EXPECT_TRUE(e.UsingChart);
  EXPECT_TRUE(logged(e, "Using chart " + chart));
  EXPECT_TRUE(logged(e, "Chart data loaded"));
  e.SetChartcalc((dir_.path() / "missing.csv").string());
  EXPECT_FALSE(e.UsingChart);
  // Loads the good chart again so that the empty name is tested from a state where a chart is in
  // use.
  e.SetChartcalc(chart);
  EXPECT_TRUE(e.UsingChart);
  e.SetChartcalc("");
  EXPECT_FALSE(e.UsingChart);
}

// Edge_Subs is indexed from 0 for degree 1. The left eye stores an angle as 180 minus it, so
// degree 1 lands on 179 and degree 360 wraps to 180.
TEST_F(CalcFront, ExternalEdgesAreStoredByDegreeAndMirroredForTheLeftEye) {
  struct Case { int32_t eye, thinangle, thickangle; };
  const Case cases[] = {{0, 1, 360}, {1, 179, 180}};
  for (const Case& c : cases) {
    Tcalcsi e;
    e.rxrec.eyecode = c.eye;
    e.rxrec.centsub = 250;
    for (int i = 1; i <= 360; ++i) e.ExternalResultsdata.Edge_Subs[i - 1] = 100 + i;
    e.ExternalResultsdata.Cent_Subs = 320;
    e.LoadExternalResults(c.eye);
    const rxrecdefn& r = e.rxrec;
    EXPECT_EQ(r.centsub, 320);
    EXPECT_EQ(r.thinedge, 101);
    EXPECT_EQ(r.thickedge, 460);
    EXPECT_EQ(r.thinedgeangle, c.thinangle) << c.eye;
    EXPECT_EQ(r.thickedgeangle, c.thickangle) << c.eye;
    EXPECT_EQ(e.debuglog.front(), "Apply external results");
  }
}

TEST_F(CalcFront, ExternalCentreWithoutEdgesShiftsTheEdgesAndRedoesThePrescription) {
  Tcalcsi e;
  rxrecdefn& r = e.rxrec;
  r.eyecode = 1;
  r.sph = -200;
  r.cyl = -100;
  r.axis = 30;
  r.refindex = 1600;
  r.centsub = 250;
  r.thinedge = 120;
  r.thickedge = 400;
  r.edgesub[7] = 200;
  e.ExternalResultsdata.Cent_Subs = 300;
  e.ExternalResultsdata.CurvesProvided = true;
  e.ExternalResultsdata.CurveA = -450;
  e.ExternalResultsdata.CurveB = -350;
  e.LoadExternalResults(1);
  EXPECT_EQ(r.centsub, 300);
  EXPECT_EQ(r.thinedge, 170);
  EXPECT_EQ(r.thickedge, 450);
  EXPECT_EQ(r.edgesub[7], 250);
  EXPECT_EQ(r.CurveA, -450);
  EXPECT_EQ(r.CurveB, -350);
  EXPECT_EQ(r.axis, 150);     // mirrored for the left eye
  EXPECT_EQ(r.ProdAxis, 30);  // the copies keep the prescribed axis
  EXPECT_EQ(r.StdAxis, 120);
  EXPECT_EQ(r.Stdsph, -249);  // -3.00 D at 1.600 in the standard index
  EXPECT_EQ(r.Stdcyl, 83);
}

TEST_F(CalcFront, ProvidedCurvesAndPrism) {
  Tcalcsi e;
  e.ExternalResultsdata.CurveA = -500;
  e.ExternalResultsdata.CurveB = -400;
  e.ExternalResultsdata.Prismval = 150;
  e.ExternalResultsdata.PrismAng = 270;
  // Values without their Provided flag must leave the record untouched, so both loads run once
  // before the flags are set.
  e.LoadCurvesprovided(0);
  e.LoadPrismprovided(0);
  EXPECT_EQ(e.rxrec.CurveA, 0);  // not provided
  EXPECT_EQ(e.rxrec.calcprism, 0);
  e.ExternalResultsdata.CurvesProvided = true;
  e.ExternalResultsdata.PrismProvided = true;
  e.LoadCurvesprovided(0);
  e.LoadPrismprovided(0);
  EXPECT_EQ(e.rxrec.CurveA, -500);
  EXPECT_EQ(e.rxrec.CurveB, -400);
  EXPECT_EQ(e.rxrec.calcprism, 150);
  EXPECT_EQ(e.rxrec.calcprismbase, 270);
}

}  // namespace
}  // namespace brevanth
