// Whole calculations of fixture jobs against figures and logs made by a
// separate model of the calculation (tests/lenscalc/golden/calcmodel.py).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/shapes/radiilist.h"
#include "tests/lenscalc/calcgolden.h"

namespace brevanth {
namespace {

// Writes the job straight into the record instead of going through the setters, so nothing is
// rounded or translated on the way: a requested front of 0 stays 0 here, where setrequest would
// store -9999.
void fill(Tcalcsi& e, const test::GoldenInput& in) {
  rxrecdefn& r = e.rxrec;
  r.eyecode = in.eye;
  r.sph = in.sph;
  r.cyl = in.cyl;
  r.axis = in.axis;
  r.add = in.add;
  r.farpd = in.farpd;
  r.nearpd = in.nearpd;
  r.ht = in.ht;
  r.htdir = in.htdir;
  r.lensform = in.form;
  r.refindex = in.index;
  r.frametype = in.frame;
  r.shapea = in.A;
  r.shapeb = in.B;
  r.shapeed = in.ED;
  r.shapedbl = in.DBL;
  r.TracedFrame = in.traced;
  r.prism = in.prism;
  r.prismbase = in.prismbase;
  r.hprism = in.hprism;
  r.vprism = in.vprism;
  r.hpdir = in.hpdir;
  r.vpdir = in.vpdir;
  r.requestfront = in.reqfront;
  r.requestcent = in.reqcent;
  r.requestedge = in.reqedge;
  r.CalcSafetyAllowance = in.allowance;
  // A non-zero circle is a radius and replaces the outline with one point per degree, 0 to 359.
  // The list is cleared first because addradiilist appends, and leftover points would take it past
  // 360. Zero keeps the outline the engine was built with.
  if (in.circle != 0) {
    e.Radiilist->clear();
    for (int a = 0; a < 360; ++a) e.Radiilist->addradiilist(a, in.circle);
  }
}

// Looks up a result by the name used in the golden jobs and returns it as a double, so that
// integer fields and computed counts share one comparison. A new figure in the jobs needs an entry
// in this table.
double figure(const Tcalcsi& e, const std::string& name) {
  const rxrecdefn& r = e.rxrec;
  // Built on the first call and kept for the later ones, so the entries take the engine as an
  // argument. Capturing r instead would tie them to the record of the first job, which is gone by
  // the next one.
  static const std::map<std::string, std::function<double(const Tcalcsi&)>> fields = {
      {"BetterPrismthin", [](const Tcalcsi& e) { return e.rxrec.BetterPrismthin; }},
      {"CurveA", [](const Tcalcsi& e) { return e.rxrec.CurveA; }},
      {"CurveB", [](const Tcalcsi& e) { return e.rxrec.CurveB; }},
      {"Decx", [](const Tcalcsi& e) { return e.rxrec.Decx; }},
      {"LongShapeRadius", [](const Tcalcsi& e) { return e.rxrec.LongShapeRadius; }},
      {"OCpos", [](const Tcalcsi& e) { return e.rxrec.OCpos; }},
      {"ProdAxis", [](const Tcalcsi& e) { return e.rxrec.ProdAxis; }},
      {"Reqx", [](const Tcalcsi& e) { return e.rxrec.Reqx; }},
      {"Reqy", [](const Tcalcsi& e) { return e.rxrec.Reqy; }},
      {"SGOCIN", [](const Tcalcsi& e) { return e.rxrec.SGOCIN; }},
      {"SGOCUP", [](const Tcalcsi& e) { return e.rxrec.SGOCUP; }},
      {"StdAxis", [](const Tcalcsi& e) { return e.rxrec.StdAxis; }},
      {"Stdcyl", [](const Tcalcsi& e) { return e.rxrec.Stdcyl; }},
      {"Stdsph", [](const Tcalcsi& e) { return e.rxrec.Stdsph; }},
      {"calcprism", [](const Tcalcsi& e) { return e.rxrec.calcprism; }},
      {"calcprismbase", [](const Tcalcsi& e) { return e.rxrec.calcprismbase; }},
      {"calcprismradius", [](const Tcalcsi& e) { return e.rxrec.calcprismradius; }},
      {"cat55", [](const Tcalcsi& e) { return e.rxrec.Catsubs.subs(55); }},
      {"cat70", [](const Tcalcsi& e) { return e.rxrec.Catsubs.subs(70); }},
      {"cat80", [](const Tcalcsi& e) { return e.rxrec.Catsubs.subs(80); }},
      {"centsub", [](const Tcalcsi& e) { return e.rxrec.centsub; }},
      {"decentprism", [](const Tcalcsi& e) { return e.rxrec.decentprism; }},
      {"decentprismbase", [](const Tcalcsi& e) { return e.rxrec.decentprismbase; }},
      {"edge270", [](const Tcalcsi& e) { return e.rxrec.edgesub[270]; }},
      {"edge90", [](const Tcalcsi& e) { return e.rxrec.edgesub[90]; }},
      {"farpd", [](const Tcalcsi& e) { return e.rxrec.farpd; }},
      {"framepd", [](const Tcalcsi& e) { return e.rxrec.framepd; }},
      {"front", [](const Tcalcsi& e) { return e.rxrec.front; }},
      {"hmove", [](const Tcalcsi& e) { return e.rxrec.hmove; }},
      {"inset", [](const Tcalcsi& e) { return e.rxrec.inset; }},
      {"msu", [](const Tcalcsi& e) { return e.rxrec.msu; }},
      {"msuangle", [](const Tcalcsi& e) { return e.rxrec.msuangle; }},
      {"nearpd", [](const Tcalcsi& e) { return e.rxrec.nearpd; }},
      {"passes",
       [](const Tcalcsi& e) {
         // Counts the log lines that begin with "Pass "; rfind with position 0 tests only the
         // start of the line, so the word further along does not count.
         int passes = 0;
         for (const std::string& line : e.debuglog) passes += line.rfind("Pass ", 0) == 0;
         return passes;
       }},
      {"prismcentsub", [](const Tcalcsi& e) { return e.rxrec.prismcentsub; }},
      {"prismthin", [](const Tcalcsi& e) { return e.rxrec.prismthin; }},
      {"segtoppos", [](const Tcalcsi& e) { return e.rxrec.segtoppos; }},
      {"thickedge", [](const Tcalcsi& e) { return e.rxrec.thickedge; }},
      {"thickedgeangle", [](const Tcalcsi& e) { return e.rxrec.thickedgeangle; }},
      {"thinedge", [](const Tcalcsi& e) { return e.rxrec.thinedge; }},
      {"thinedgeangle", [](const Tcalcsi& e) { return e.rxrec.thinedgeangle; }},
      {"vmove", [](const Tcalcsi& e) { return e.rxrec.vmove; }},
  };
  (void)r;
  const auto it = fields.find(name);
  if (it == fields.end()) {
    // An unknown name fails the test without ending it. The value returned is far outside the
    // range of a lens figure, so the caller's comparison fails as well and names the figure.
    ADD_FAILURE() << "no field for figure " << name;
    return -1e9;
  }
  return it->second(e);
}

TEST(CalcGolden, FixtureJobsGiveTheModelsFiguresAndLog) {
  // The defaults and the shared front curve file are process-wide, and other tests change them. A
  // file left behind would be copied into each new engine and could alter the front curves, so the
  // test stops here rather than report misleading differences.
  resetcalcdefaults();
  ASSERT_EQ(globalfrontcurvefile, nullptr);
  for (const test::GoldenJob& job : test::goldenjobs()) {
    SCOPED_TRACE(job.name);
    // A new engine for each job keeps the record, the outline and the log of one job out of the
    // next.
    Tcalcsi e;
    fill(e, job.input);
    // A rejected job ends the whole test, not just its own turn, because ASSERT returns from the
    // function. The empty check guards front(), which is undefined on an empty list.
    ASSERT_TRUE(e.validateinputs()) << (e.errorlist.empty() ? "" : e.errorlist.front());
    EXPECT_EQ(e.SimpleCalculate(true), "");
    // The comparison is exact, with no tolerance, so a change in rounding of a single hundredth
    // shows up.
    for (const auto& [name, value] : job.figures) EXPECT_EQ(figure(e, name), value) << name;
    const size_t n = std::max(e.debuglog.size(), job.log.size());
    for (size_t i = 0; i < n; ++i) {
      const std::string got = i < e.debuglog.size() ? e.debuglog[i] : "<none>";
      const std::string want = i < job.log.size() ? job.log[i] : "<none>";
      if (got != want) {
        ADD_FAILURE() << "log line " << i + 1 << "\n  got:  " << got << "\n  want: " << want;
        // Stops at the first difference, since one extra line would make the following ones
        // mismatch too.
        break;
      }
    }
  }
}

}  // namespace
}  // namespace brevanth
