#include <gtest/gtest.h>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {
namespace {

// A settled pass of a plano lens: every edge is `edge` except the thinnest at
// 90 degrees; every point needs `required` and a centre of `mincentre`.
struct Settled {
  const char* frame;
  int32_t centre, edge, thin, required, mincentre, drillmargin;
};

void fill(Tcalcsi& e, const Settled& s) {
  rxrecdefn& r = e.rxrec;
  r.frametype = s.frame;
  r.refindex = 1498;
  r.front = 600;
  r.centsub = s.centre;
  for (int u = 1; u <= 362; ++u) {
    r.subchange[u] = s.centre - (u == 90 ? s.thin : s.edge);
    r.calcedge[u] = s.required;
    r.mincent[u] = s.mincentre;
  }
  // The rimless drill points: their edge less what they need.
  r.subchange[361] = r.subchange[362] = s.centre - (s.required + s.drillmargin);
}

TEST(CalcEdges, AverageSubstanceRaiseAndThinningTrim) {
  struct Case {
    const char* name;
    Settled in;
    int32_t centre, thin, thick;
  };
  const Case cases[] = {
      {"raised to the 2.00 mm average", {"Plastic", 150, 150, 150, 150, 100, 0}, 200, 200, 200},
      {"raise limited to 0.30 mm over a 2.00 mm centre",
       {"Plastic", 212, 100, 100, 100, 100, 0}, 240, 130, 130},
      {"no raise from 2.20 mm", {"Plastic", 220, 100, 100, 100, 100, 0}, 220, 100, 100},
      {"spare 0.30 mm trimmed", {"Plastic", 300, 250, 130, 100, 200, 0}, 270, 100, 220},
      {"spare 0.09 mm kept", {"Plastic", 300, 250, 109, 100, 200, 0}, 300, 110, 250},
      {"trim stops at the minimum centre", {"Plastic", 300, 250, 130, 100, 290, 0}, 290, 120, 240},
      {"rimless drill points within 0.40 mm keep the margin",
       {"Rimless", 300, 250, 130, 100, 200, 30}, 300, 130, 250},
      {"rimless drill points with room allow the trim",
       {"Rimless", 300, 250, 130, 100, 200, 50}, 270, 100, 220},
  };
  for (const Case& c : cases) {
    Tcalcsi e;
    fill(e, c.in);
    e.finaliseedges();
    const rxrecdefn& r = e.rxrec;
    EXPECT_EQ(r.centsub, c.centre) << c.name;
    EXPECT_EQ(r.thinedge, c.thin) << c.name;
    EXPECT_EQ(r.thickedge, c.thick) << c.name;
    EXPECT_EQ(r.thinedgeangle, c.in.thin < c.in.edge ? 90 : 1) << c.name;  // first on ties
    EXPECT_EQ(r.thickedgeangle, 1) << c.name;
  }
}

TEST(CalcEdges, EdgesFollowTheCentreAndTheLogNamesTheChanges) {
  Tcalcsi e;
  fill(e, {"Plastic", 300, 250, 130, 100, 290, 0});
  e.finaliseedges();
  // Trimmed by 0.30 mm, 0.20 mm of it given back for the minimum centre.
  EXPECT_EQ(e.rxrec.edgesub[1], 240);
  EXPECT_EQ(e.rxrec.edgesub[90], 120);
  const StringList tail(e.debuglog.end() - 2, e.debuglog.end());
  EXPECT_EQ(tail, (StringList{"Adjust thickness by 0.30",
                              "Final Centre=2.90 Thin Edge=1.20 Thick Edge=2.40"}));

  Tcalcsi raised;
  fill(raised, {"Plastic", 150, 150, 150, 150, 100, 0});
  raised.finaliseedges();
  EXPECT_EQ(raised.debuglog.front(), "Average Subs of 1.50 is below 2.00, increase by 0.50");
}

TEST(CalcEdges, CatalogueTableByBlankDiameter) {
  Tcalcsi e;
  fill(e, {"Plastic", 300, 250, 130, 100, 200, 0});
  rxrecdefn& r = e.rxrec;
  r.catdia = 7000;
  r.catedge = 80;
  r.Catf1 = 600;
  r.Catf2 = -200;
  r.Asphpercent = 100;
  r.CatMinCentSub = 420;
  e.finaliseedges();
  EXPECT_EQ(r.Catsubs.Catedge, 80);
  // Edge 0.80 plus the front and back sags of each diameter, at least 4.20.
  EXPECT_EQ(r.Catsubs.subs(55), 420);  // 0.80 + 4.69 - 1.52 = 3.97
  EXPECT_EQ(r.Catsubs.subs(60), 460);  // 0.80 + 5.61 - 1.81
  EXPECT_EQ(r.Catsubs.subs(80), 784);  // 0.80 + 10.27 - 3.23
  EXPECT_EQ(r.Catsubs.subs(90), 784);  // beyond 80 mm reads the 80 mm entry
}

}  // namespace
}  // namespace brevanth
