/*
 * Runs the engine's thickness pass on small one-eye jobs and compares centres, edges, sizes and
 * log lines with worked figures in hundredths of a millimetre. A job goes through preparejob
 * first, then a test adds its chart, per-lens settings or defaults, and then come the passes. Some
 * tests stop after one calculatesubs to see a single rule, while the fixture jobs repeat passes
 * until the centre settles and then finish the edges. Engines are built per test or case, but
 * calcdefaults is shared by the whole process and has to be put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "foundation/rounding.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "tests/lenscalc/calcjob.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::CalcJob;

TEST(CalcThickness, FixtureJobsSettleOnTheirCentreAndEdges) {
  struct Case {
    const char* name;
    CalcJob job;
    int32_t centre, thin, thick, thinangle, thickangle, msu, curvea, curveb;
  };
  // Builds a job inside the table: fields the setter leaves alone keep the CalcJob defaults, so a
  // row states just what sets it apart from a 50 mm round plastic lens.
  auto job = [](auto&& set) {
    CalcJob j;
    set(j);
    return j;
  };
  // On a round lens the MSU is the diameter plus 2.00 mm, 5000 + 200 = 5200. Rows with circle = 0
  // use the box shape cut to a 52 mm ED, which gives 5400, and decentration raises that further.
  // Where all edges are equal, both angles are reported as 1. CurveA and CurveB part only in the
  // rows with a cylinder.
  const Case cases[] = {
      {"plus", job([](CalcJob& j) { j.sph = 400; }), 330, 80, 80, 1, 1, 5200, -208, -208},
      {"minus", job([](CalcJob& j) { j.sph = -400; j.front = 400; }),
       200, 470, 470, 1, 1, 5200, -802, -802},
      {"high cylinder", job([](CalcJob& j) {
         j.sph = -100; j.cyl = -400; j.axis = 180; j.index = 1600; j.frame = "Metal";
         j.front = 400; j.circle = 0;
       }), 180, 240, 320, 1, 35, 5400, -485, -817},
      {"high cylinder, left eye", job([](CalcJob& j) {
         // For eye 1 preparejob mirrors the standard axis to 180 minus itself, so this row covers
         // the left-eye path that the row above does not.
         j.sph = -100; j.cyl = -400; j.axis = 30; j.eye = 1; j.index = 1600;
         j.frame = "Metal"; j.front = 400; j.circle = 0;
       }), 150, 200, 410, 126, 35, 5400, -485, -817},
      {"prism", job([](CalcJob& j) {
         // The prism radius and its centre thickness are given directly, because preparejob copies
         // them into the record and does not work them out from the prism.
         j.sph = 200; j.prism = 200; j.prismradius = 2500; j.prismcentsub = 100;
       }), 310, 80, 280, 172, 1, 5200, -408, -408},
      {"decentred", job([](CalcJob& j) {
         j.sph = 600; j.front = 800; j.index = 1600; j.frame = "Supra"; j.circle = 0;
         j.hmove = 300; j.vmove = -200;
       }), 640, 180, 560, 145, 279, 6122, -328, -328},
      {"rimless", job([](CalcJob& j) { j.sph = -200; j.front = 500; j.frame = "Rimless"; }),
       200, 340, 340, 1, 1, 5200, -703, -703},
      {"asked edge", job([](CalcJob& j) { j.sph = 300; j.front = 700; j.requestedge = 300; }),
       490, 300, 300, 1, 1, 5200, -416, -416},
      {"progressive", job([](CalcJob& j) {
         j.sph = 100; j.add = 200; j.form = '4'; j.front = 500; j.circle = 0; j.vmove = -400;
       }), 240, 160, 220, 214, 263, 5896, -404, -404},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    test::preparejob(e, c.job);
    test::runpasses(e);
    const rxrecdefn& r = e.rxrec;
    EXPECT_EQ(r.centsub, c.centre) << c.name;
    EXPECT_EQ(r.thinedge, c.thin) << c.name;
    EXPECT_EQ(r.thickedge, c.thick) << c.name;
    EXPECT_EQ(r.thinedgeangle, c.thinangle) << c.name;
    EXPECT_EQ(r.thickedgeangle, c.thickangle) << c.name;
    EXPECT_EQ(r.msu, c.msu) << c.name;
    EXPECT_EQ(r.CurveA, c.curvea) << c.name;
    EXPECT_EQ(r.CurveB, c.curveb) << c.name;
    // A single pass can leave a centre such as 3.59, as the per-lens cases further down show; once
    // the edges are final, the thicknesses stand on whole 0.10 mm steps.
    EXPECT_EQ(r.centsub % 10, 0) << c.name;
    EXPECT_EQ(r.thinedge % 10, 0) << c.name;
    EXPECT_EQ(r.thickedge % 10, 0) << c.name;
  }
}

}  // namespace
}  // namespace brevanth

namespace brevanth {
namespace {

// A single pass of a round +0.50 D lens whose centre request frees the
// point's minimum centre, so the edge shows the request rule.
TEST(CalcThickness, EdgeRequestsTakeTheRequestOrThreeQuartersOfTheComputedEdge) {
  // The computed edge is 1.80, and three quarters of it is 1.35. A request of 0.80 is below that
  // and is raised to 1.35, while 1.50 and 3.00 are taken as asked. Zero means no request.
  struct Case { int32_t request, edge; };
  const Case cases[] = {{0, 180}, {80, 135}, {150, 150}, {300, 300}};
  for (const Case& c : cases) {
    Tcalcsi e;
    CalcJob j;
    j.sph = 50;
    j.requestedge = c.request;
    j.requestcent = 100;
    test::preparejob(e, j);
    e.calculatesubs();
    EXPECT_EQ(e.rxrec.calcedge[1], c.edge) << c.request;
    EXPECT_EQ(e.rxrec.mincent[1], 135) << c.request;
    // The sags add 0.33 to whatever edge was chosen, so an edge of 1.35 gives a centre of 1.68,
    // still above the minimum centre of 1.35.
    EXPECT_EQ(e.rxrec.centsub, 33 + c.edge) << c.request;
  }
}

TEST(CalcThickness, MinimumEdgeByPowerAndIndexOrFromTheLensChart) {
  struct Case { int32_t power, index, want; };
  // The pairs sit on either side of the limits: at index 1.600 the thinner 1.50 edge starts at
  // -1.00 D and ends at -99.00 D, and a power outside ±99.00 D gets 2.00.
  const Case cases[] = {
      {-100, 1600, 150}, {-99, 1600, 180}, {-100, 1500, 200}, {-99, 1500, 200},
      {-9900, 1600, 150}, {-9901, 1600, 200}, {25, 1531, 180}, {26, 1500, 180},
      {75, 1500, 170}, {100, 1500, 150}, {125, 1500, 130}, {175, 1500, 110},
      {250, 1500, 90}, {300, 1500, 70}, {350, 1500, 50}, {351, 1500, 30}, {9901, 1500, 200},
  };
  Tcalcsi e;
  for (const Case& c : cases) EXPECT_EQ(e.findedge(c.power, 6000, c.index), c.want) << c.power;

  Durnevelcalcdefn lens;
  // Each cell holds its own position, so the value returned names the row and column used: 848 is
  // row 8, column 48.
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 49; ++col) lens.EdgeSubsChart[row][col] = row * 100 + col;
  e.Durneveldata = &lens;
  EXPECT_EQ(e.findedge(0, 5000, 1500), 24);      // 50 mm, 0.00 D
  // Column 24 is 0.00 D, and 24 quarters below it is column 0. A diameter of 64.99 mm still takes
  // row 2, so diameters are cut down to a row and not rounded up.
  EXPECT_EQ(e.findedge(-612, 6499, 1500), 200);  // 60 mm row, -6.00 D column
  EXPECT_EQ(e.findedge(1000, 12000, 1500), 848); // beyond the last row and column
  EXPECT_EQ(e.findedge(37, 4000, 1500), 25);     // 0.37 D takes the 0.25 D column
}

// The chart's column is the power rounded to a quarter dioptre, halves to
// even, between -6.00 and +6.00 D.
TEST(CalcThickness, LensChartColumnIsThePowerInQuarters) {
  Durnevelcalcdefn lens;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 49; ++col) lens.EdgeSubsChart[row][col] = row * 100 + col;
  Tcalcsi e;
  e.Durneveldata = &lens;
  std::vector<int32_t> powers;
  for (int32_t p = -1000; p <= 1000; ++p) powers.push_back(p);
  // Adding or subtracting half a step before dividing would overflow at these powers; they still
  // have to land on the first or last column.
  for (int32_t p : {INT32_MIN, INT32_MIN + 12, -2147483625, 2147483635, INT32_MAX - 12, INT32_MAX})
    powers.push_back(p);
  for (int32_t p : powers) {
    // The 50 mm diameter selects row 0, so the value is the column itself. For 112 that is 4.48
    // quarters, rounded to 4, and column 28.
    const int32_t want = std::clamp(roundtoint(p / 25.0) + 24, 0, 48);
    EXPECT_EQ(e.findedge(p, 5000, 1500), want) << p;
  }
}

// The figures a pass leaves, and after the final edges those and the log.
std::string passfigures(const Tcalcsi& e) {
  const rxrecdefn& r = e.rxrec;
  std::string text;
  for (const Resultsdefn* a : {&r.subchange, &r.calcedge, &r.calccent, &r.mincent,
                               &r.CalculatedMSU, &r.shaperadius, &r.catsubchange, &r.edgesub})
    for (int32_t v : a->values) text += std::to_string(v) + " ";
  for (int32_t v : {r.centsub, r.msu, r.catcentsub, r.thickedge, r.thinedge, r.CurveA})
    text += std::to_string(v) + " ";
  return text + "\n";
}

// Four passes of a job, then the final edges; with `changes`, the job is
// moved onto a round shape before the second pass, its optical centre moved
// before the third and its start power raised before the fourth.
struct TurnJob {
  // The count is fixed, not run until the centre settles, so that two runs of a job are changed
  // between the same passes and record the same number of figures.
  static constexpr int kPasses = 4;
  Tcalcsi e;
  bool changes = false;
  std::string seen;
  // Has to be called with i from 0 upwards, once each: i picks the change to make, and the last
  // value also finishes the edges and adds the log, which has been growing since the first pass.
  void pass(int i) {
    if (changes && i == 1) test::makecircle(e, 2400);
    if (changes && i == 2) e.rxrec.hmove = -100;
    if (changes && i == 3) e.rxrec.startpower += 25;
    e.calculatesubs();
    e.compensatefront();
    seen += passfigures(e);
    if (i == kPasses - 1) {
      e.finaliseedges();
      seen += passfigures(e);
      for (const std::string& line : e.debuglog) seen += line + "\n";
    }
  }
};

// Engines taking turns on one thread, one of them changed between its
// passes, each get the figures they get alone on a thread of their own:
// what the pass keeps between passes is its own engine's and worked out for
// the same arguments.
TEST(CalcThickness, EnginesTakingTurnsGetTheFiguresTheyGetAlone) {
  CalcJob progressive;
  progressive.sph = 350;
  progressive.form = '4';
  progressive.add = 200;
  progressive.circle = 0;
  progressive.hmove = 250;
  progressive.vmove = -300;
  progressive.prism = 150;
  progressive.prismbase = 270;
  progressive.prismradius = 2000;
  CalcJob cylinder;
  cylinder.sph = -425;
  cylinder.cyl = -175;
  cylinder.axis = 15;
  cylinder.index = 1600;
  cylinder.frame = "Metal";
  cylinder.eye = 1;
  auto alone = [](const CalcJob& job, bool changes) {
    std::string seen;
    // A new thread starts with fresh thread-local state, so nothing left by the engines on the
    // test's thread can reach this run. Joining at once keeps the captured references valid.
    std::thread([&] {
      TurnJob run;
      run.changes = changes;
      preparejob(run.e, job);
      for (int i = 0; i < TurnJob::kPasses; ++i) run.pass(i);
      seen = run.seen;
    }).join();
    return seen;
  };
  // a and c start from the same job but only a is changed, so a figure carried over from one to
  // the other would show up in c. The cylinder job takes its turn between them.
  TurnJob a, b, c;
  a.changes = true;
  // Found without the test:: prefix through the namespace of its CalcJob argument.
  preparejob(a.e, progressive);
  preparejob(b.e, cylinder);
  preparejob(c.e, progressive);
  for (int i = 0; i < TurnJob::kPasses; ++i) {
    a.pass(i);
    b.pass(i);
    c.pass(i);
  }
  EXPECT_EQ(a.seen, alone(progressive, true));
  EXPECT_EQ(b.seen, alone(cylinder, false));
  EXPECT_EQ(c.seen, alone(progressive, false));
}

TEST(CalcThickness, DiametersJustOverAWholeMillimetreAreTakenAtIt) {
  struct Case { int32_t radius, diasag; };
  // A radius of 25.01 makes 50.02 mm, which is taken as 50.00; 25.02 makes 50.04 mm, which is
  // kept, and its MSU is 52.04.
  const Case cases[] = {{2500, 5000}, {2501, 5000}, {2502, 5004}};  // 0.02 and 0.04 mm over
  for (const Case& c : cases) {
    Tcalcsi e;
    CalcJob j;
    j.sph = 400;
    j.circle = c.radius;
    test::preparejob(e, j);
    e.calculatesubs();
    EXPECT_EQ(e.rxrec.calcradius[90], c.diasag / 2) << c.radius;
    EXPECT_EQ(e.rxrec.CalculatedMSU[90], c.diasag + 200) << c.radius;
  }
}

TEST(CalcThickness, RimlessFramesCheckTwoShorterDrillPoints) {
  Tcalcsi e;
  CalcJob j;
  j.sph = 400;
  j.frame = "Rimless";
  test::preparejob(e, j);
  // Set after the job is prepared and before the pass that reads it. The default is global, so it
  // is restored straight after the pass, or later tests would run with an edge of 0.90.
  calcdefaults.StdEdgeMetal = 90;  // the regular points of a rimless frame use the metal edge
  e.calculatesubs();
  resetcalcdefaults();
  const rxrecdefn& r = e.rxrec;
  // Entries 361 and 362 follow the points around the shape; both drill points lie 1.50 mm inside
  // the 25.00 radius.
  EXPECT_EQ(r.shaperadius[361], 2350);
  EXPECT_EQ(r.shaperadius[362], 2350);
  EXPECT_EQ(r.calcedge[361], 220);  // the rimless thickness
  EXPECT_EQ(r.calcedge[362], 220);
  EXPECT_EQ(r.calcedge[1], 90);
  EXPECT_EQ(r.calcradius[361], 2350);
  EXPECT_EQ(r.msu, 5200);  // the drill points never set the MSU
}

TEST(CalcThickness, MsuOnlyPassFillsTheSizesAndLeavesTheCentre) {
  Tcalcsi e;
  CalcJob j;
  j.sph = 400;
  j.circle = 0;
  test::preparejob(e, j);
  e.Msucalc = true;
  // The longest radius is 26.00, so the MSU is 2 * 2600 + 200 = 5400. The same sum at 90 degrees,
  // half the 30 mm height, gives 3200.
  EXPECT_EQ(e.calcmsu(), 5400);
  const rxrecdefn& r = e.rxrec;
  EXPECT_EQ(r.centsub, 0);
  EXPECT_EQ(r.LongShapeRadius, 2600);  // the box corners are cut to the 52 mm ED
  EXPECT_EQ(r.msuangle, 16);
  EXPECT_EQ(r.shaperadius[90], 1500);
  EXPECT_EQ(r.calcradius[90], 1500);
  EXPECT_EQ(r.CalculatedMSU[90], 3200);
  EXPECT_EQ(r.calcedge[90], 0);
}

TEST(CalcThickness, ChartCentresStandInForTheSags) {
  test::TempDir dir;
  dir.write("chart.csv",
            "Power,50,55\r\n3.50,3.0|6.00,3.2|6.00\r\n4.00,3.1|6.00,3.3|6.00\r\n"
            "4.25,3.4|6.00,3.6|6.00\r\n4.50,3.5|6.00,3.7|6.00\r\n5.00,3.9|6.00,4.1|6.00\r\n");
  Tcalcsi e;
  CalcJob j;
  j.sph = 400;
  test::preparejob(e, j);
  e.SetChartcalc((dir.path() / "chart.csv").string());
  ASSERT_TRUE(e.UsingChart);
  e.calculatesubs();
  // The chart's 3.10 for +4.00 D at 50 mm less 1.00 leaves 2.10 in place of the sag difference;
  // the 0.80 edge then brings the centre to 2.90.
  EXPECT_EQ(e.rxrec.subchange[1], 310 - 100);
  EXPECT_EQ(e.rxrec.centsub, 210 + 80);
  EXPECT_NE(std::find(e.debuglog.begin(), e.debuglog.end(),
                      "Centre from chart for dia   5000, power  4.00=  3.10"),
            e.debuglog.end());
}

}  // namespace
}  // namespace brevanth

namespace brevanth {
namespace {

// One pass of a round +4.00 D lens (front sag 3.85, back sag -1.26 at 50 mm)
// with per-lens settings whose edge chart asks 1.00 mm everywhere.
TEST(CalcThickness, PerLensSettingsShapeTheEdgeAndTheCentre) {
  struct Case {
    const char* name;
    void (*set)(Durnevelcalcdefn&, rxrecdefn&);
    int32_t centre, edge;
    const char* line;
  };
  // Outside the lenticular case, centre and edge stay 3.85 - 1.26 = 2.59 apart. Rules on the edge
  // move the centre, as 1.50 + 2.59 = 4.09, and rules on the centre move the edge, as 3.00 - 2.59
  // = 0.41.
  const Case cases[] = {
      {"chart edge", [](Durnevelcalcdefn&, rxrecdefn&) {}, 359, 100, "\tRequired Edge = 1.00"},
      {"thinner edge", [](Durnevelcalcdefn& l, rxrecdefn&) { l.ThinnerEdge = true; }, 339, 80,
       "\tThinner Edge    80"},
      {"minimum edge", [](Durnevelcalcdefn& l, rxrecdefn&) { l.Minedgesubs = 150; }, 409, 150,
       "\tDurnevel needs min. edge of 1.50"},
      {"minimum centre", [](Durnevelcalcdefn& l, rxrecdefn&) { l.Mincentresubs = 500; }, 500, 241,
       "Centre below minimum, increased to 5.00"},
      {"forced centre", [](Durnevelcalcdefn& l, rxrecdefn&) { l.Forcecentre = 300; }, 300, 41,
       "Force centre=3.00"},
      {"knife increase", [](Durnevelcalcdefn&, rxrecdefn& r) { r.Increaseforknife = 450; }, 450,
       191, "Increased for knife to 4.50"},
      {"engine takes the frame edge",
       [](Durnevelcalcdefn& l, rxrecdefn&) { l.Enginecode = 9; l.FrameEdge = 120; }, 379, 120,
       "\tRequired Edge = 1.20"},
      {"lenticular",
       [](Durnevelcalcdefn& l, rxrecdefn& r) {
         l.Lensform = 'L';
         r.Bowldia = 4000;
         r.carrier = 300;
       },
       287, 100,
       "\tBowl dia = 4000 Bowl Front sag = 2.45 Bowl Rear Sag = 1.21 Carrier = 3.00 Carrier Sag = 3.73"},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    CalcJob j;
    j.sph = 400;
    test::preparejob(e, j);
    Durnevelcalcdefn lens;
    for (EdgeSubsChartrowdefn& row : lens.EdgeSubsChart) row.fill(100);
    lens.FrameEdge = 80;
    // Runs after the common settings and the prepared job, so a case can override either, as the
    // frame edge of 1.20 does.
    c.set(lens, e.rxrec);
    e.Durneveldata = &lens;
    e.calculatesubs();
    EXPECT_EQ(e.rxrec.centsub, c.centre) << c.name;
    EXPECT_EQ(e.rxrec.calcedge[1], c.edge) << c.name;
    EXPECT_NE(std::find(e.debuglog.begin(), e.debuglog.end(), c.line), e.debuglog.end())
        << c.name << ": " << c.line;
  }
}

}  // namespace
}  // namespace brevanth
