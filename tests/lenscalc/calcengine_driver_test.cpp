/*
 * Runs the calculation engine as a whole on one small single-vision job and checks what it reports
 * and stores. The tests start from a job that passes validation, change a few record fields or
 * engine switches, then call validateinputs alone or SimpleCalculate, which validates first when
 * its argument is true. Results are read back from the error list, the debug log and the record.
 * The log serves as evidence of which steps ran: MSU only, thickness passes, a worked diameter or
 * a chart. Message labels and limits live outside the engine, so tests that depend on them reset
 * or restore them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A single-vision job on a 50 x 30 box that passes every check.
void validjob(Tcalcsi& e) {
  // Sizes are in hundredths of a millimetre. A 50.00 plus DBL 18.00 gives a frame PD of 68.00;
  // half of that, 34.00, less the PD of 32.00 leaves the lens 2.00 mm off centre.
  rxrecdefn& r = e.rxrec;
  r.eyecode = 0;
  r.sph = 200;
  r.refindex = 1498;
  r.lensform = '1';
  r.htdir = '0';
  r.frametype = "Plastic";
  r.farpd = r.nearpd = 3200;
  r.shapea = 5000;
  r.shapeb = 3000;
  r.shapeed = 5200;
  r.shapedbl = 1800;
}

// Compares whole lines, so the text must be given exactly as logged.
bool haslog(const Tcalcsi& e, const std::string& line) {
  return std::find(e.debuglog.begin(), e.debuglog.end(), line) != e.debuglog.end();
}

TEST(CalcValidation, EachFaultGivesItsMessage) {
  resetcalcdefaults();
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(rxrecdefn&);
    std::vector<std::string> messages;
  };
  // Powers are in hundredths too: 212 passes because 2.125 cannot be written exactly, while 210 is
  // too far from an eighth.
  const Case cases[] = {
      {"valid", [](rxrecdefn&) {}, {}},
      {"sphere one unit under the limit", [](rxrecdefn& r) { r.sph = -4050; }, {}},
      {"sphere below", [](rxrecdefn& r) { r.sph = -4125; }, {"Sph Below Minimum value -41"}},
      {"sphere above", [](rxrecdefn& r) { r.sph = 4025; }, {"Sph Above Maximum value 40"}},
      {"sphere within the eighth tolerance", [](rxrecdefn& r) { r.sph = 212; }, {}},
      {"sphere in wrong steps", [](rxrecdefn& r) { r.sph = 210; }, {"Sph In Wrong steps 0.125"}},
      {"two prisms in hundredths",
       [](rxrecdefn& r) {
         // With both prisms given, 1.30 and 2.41 pass although neither is a multiple of 0.125; the
         // next case shows 1.30 refused when it stands alone.
         r.hprism = 130;
         r.hpdir = "IN";
         r.vprism = 241;
         r.vpdir = "UP";
       },
       {}},
      {"one prism in wrong steps",
       [](rxrecdefn& r) {
         r.hprism = 130;
         r.hpdir = "IN";
       },
       {"Horizontal Prism In Wrong steps 0.125"}},
      {"prism words",
       [](rxrecdefn& r) {
         r.hprism = 100;
         r.hpdir = "UP";
         r.vprism = 100;
         r.vpdir = "IN";
       },
       {"Invalid Horizontal Prism Direction", "Invalid Vertical Prism Direction"}},
      {"eye code", [](rxrecdefn& r) { r.eyecode = 2; }, {"Invalid Eye code"}},
      {"axis", [](rxrecdefn& r) { r.axis = 181; }, {"Axis Above Maximum value 180"}},
      {"index", [](rxrecdefn& r) { r.refindex = 2000; }, {"Refractive Index Above Maximum value 1999"}},
      {"add on single vision", [](rxrecdefn& r) { r.add = 200; }, {"Add is not needed for Single Vision"}},
      {"executive without add", [](rxrecdefn& r) { r.lensform = '3'; }, {"lens needs an add value"}},
      {"degressive without add", [](rxrecdefn& r) { r.lensform = '5'; }, {}},
      {"near PD and height",
       [](rxrecdefn& r) {
         r.nearpd = 8100;
         r.ht = 4100;
       },
       {"Near PD Above Maximum value 80", "Height Above Maximum value 40"}},
      {"PD steps", [](rxrecdefn& r) { r.farpd = 3220; }, {"Far PD In Wrong steps 0.5"}},
      {"frame sizes",
       [](rxrecdefn& r) {
         r.shapea = 8600;
         r.shapedbl = 4100;
         r.shapeed = 10200;
       },
       {"Frame Width (A) Above Maximum value 85", "Frame DBL Above Maximum value 40",
        "Frame ED Above Maximum value 101"}},
      {"frame depth against width", [](rxrecdefn& r) { r.shapeb = 6600; },
       {"Frame Depth (B) Above Maximum value 65"}},
      {"codes",
       [](rxrecdefn& r) {
         // The add message comes first although the height direction is changed first: the order
         // follows the checks, not the assignments. Form 6 with no add earns two messages.
         r.htdir = '5';
         r.lensform = '6';
         r.frametype = "Wood";
       },
       {"lens needs an add value", "Invalid Height Direction", "Invalid Lens form",
        "Invalid Frame type"}},
      {"no shape", [](rxrecdefn& r) { r.shapeb = 0; }, {"Frame shape is missing"}},
      {"worked to a diameter skips the frame",
       [](rxrecdefn& r) {
         // The nominal diameter is in whole millimetres, unlike the frame sizes. Setting it is
         // enough to skip the PD, height and frame checks, so the bad values below give no
         // message.
         r.nomdia = 65;
         r.farpd = 9000;
         r.ht = -100;
         r.shapea = 0;
         r.htdir = '9';
         r.frametype = "";
       },
       {}},
      {"diameter", [](rxrecdefn& r) { r.nomdia = 95; }, {"Diameter Above Maximum value 90"}},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    validjob(e);
    c.change(e.rxrec);
    const bool ok = e.validateinputs();
    EXPECT_EQ(ok, c.messages.empty()) << c.name;
    // Comparing whole lists also catches extra messages and a changed order.
    EXPECT_EQ(std::vector<std::string>(e.errorlist.begin(), e.errorlist.end()), c.messages)
        << c.name;
  }
}

TEST(CalcValidation, LabelsComeFromTheMessageTable) {
  const std::string saved = calcmesstext[cmHeight];
  calcmesstext[cmHeight] = "Hauteur";
  Tcalcsi e;
  validjob(e);
  e.rxrec.ht = 4100;
  EXPECT_FALSE(e.validateinputs());
  // Restored before the ASSERT, which leaves the test on failure and would otherwise leave the
  // changed label for later tests.
  calcmesstext[cmHeight] = saved;
  ASSERT_EQ(e.errorlist.size(), 1u);
  EXPECT_EQ(e.errorlist.front(), "Hauteur Above Maximum value 40");
}

TEST(CalcDriver, FailingInputsReturnTheFirstMessageAndCalculateNothing) {
  Tcalcsi e;
  validjob(e);
  // Both sphere and axis are wrong, but only the sphere message is returned, as it is checked
  // first.
  e.rxrec.sph = 210;
  e.rxrec.axis = 200;
  EXPECT_EQ(e.SimpleCalculate(true), "Sph In Wrong steps 0.125");
  EXPECT_EQ(e.rxrec.errormessage, "Sph In Wrong steps 0.125");
  EXPECT_TRUE(e.debuglog.empty());
  EXPECT_EQ(e.rxrec.centsub, 0);

  // Without the range check the record is calculated as it stands.
  Tcalcsi f;
  validjob(f);
  f.rxrec.sph = 210;
  EXPECT_EQ(f.SimpleCalculate(false), "");
  EXPECT_GT(f.rxrec.centsub, 0);
}

TEST(CalcDriver, MsuOnlyLeavesTheCentreAtZero) {
  Tcalcsi e;
  validjob(e);
  e.Msucalc = true;
  EXPECT_EQ(e.SimpleCalculate(true), "");
  EXPECT_EQ(e.debuglog.front(), "Calculation for MSU only Shape points to consider = 360");
  EXPECT_TRUE(haslog(e, "Calculating MSU"));
  EXPECT_FALSE(haslog(e, "Pass 1"));
  EXPECT_EQ(e.rxrec.centsub, 0);
  // 50 x 30 box centred 2.00 mm out: the far corner's diameter plus the allowance.
  EXPECT_EQ(e.rxrec.msu, 5786);
}

TEST(CalcDriver, WorkingToADiameterMakesAShapeAndKeepsTheCentre) {
  struct Case {
    int32_t nomdia, effdia;
    bool roundblank, settings;
    std::string log;
  };
  const Case cases[] = {
      {65, 0, false, false, "Use dia:65 Horiz:65 Vert:55"},
      {55, 0, false, false, "Use dia:55 Horiz:55 Vert:50"},
      {65, 0, true, false, "Use dia:65 Horiz:65 Vert:65"},
      {70, 65, false, true, "Use dia:65 Horiz:65 Vert:65"},  // the smaller blank: full size
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    Durnevelcalcdefn settings;
    settings.actualcurve = 600;
    for (auto& row : settings.EdgeSubsChart) row.fill(100);
    // The engine holds only a pointer, so the settings must live through the calculation;
    // FullSizeUncuts is read back from this same object.
    if (c.settings) e.Durneveldata = &settings;
    validjob(e);
    e.rxrec.nomdia = c.nomdia;
    e.rxrec.effdia = c.effdia;
    e.rxrec.worktodia = true;
    e.RoundBlank = c.roundblank;
    EXPECT_EQ(e.SimpleCalculate(true), "") << c.log;
    EXPECT_TRUE(haslog(e, c.log)) << c.log;
    // Without a worked diameter this job would move 2.00 mm sideways.
    EXPECT_EQ(e.rxrec.hmove, 0);
    EXPECT_EQ(e.rxrec.vmove, 0);
    EXPECT_EQ(e.rxrec.framepd, 6800);  // worked out all the same
    if (c.settings) {
      EXPECT_TRUE(settings.FullSizeUncuts);
    }
  }
}

TEST(CalcDriver, WithAChartTheThicknessPassRunsOnce) {
  test::TempDir dir;
  std::string chart = "Power,60,65,70,75\n";
  // 33 rows from -4.00 to +4.00 in quarter steps, so the job's +2.00 sphere has a row of its own.
  for (int p = -400; p <= 400; p += 25) {
    chart += std::to_string(p / 100.0) + ",";
    chart += "3.0|4.00,3.2|4.00,3.4|4.00,3.6|4.00\n";
  }
  const auto file = dir.write("thick.csv", chart);
  Tcalcsi e;
  validjob(e);
  e.SetChartcalc(file.string());
  // Stops here if the chart was not taken up, since the counts below hold for a chart calculation.
  ASSERT_TRUE(e.UsingChart);
  EXPECT_EQ(e.SimpleCalculate(true), "");
  auto count = [&](const std::string& start) {
    return std::count_if(e.debuglog.begin(), e.debuglog.end(),
                         [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_EQ(count("Pass "), 1);
  EXPECT_EQ(count("Final Centre="), 1);
  // One chart lookup is logged for each of the 360 shape points.
  EXPECT_EQ(count("Centre from chart"), 360);
}

}  // namespace
}  // namespace brevanth
