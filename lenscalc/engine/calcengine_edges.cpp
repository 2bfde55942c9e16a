// The final edge pass: edges from the settled centre, the average-substance
// raise and the thinning trim, the back curves and the catalogue table.
#include <algorithm>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"

namespace brevanth {

namespace {


// Turns the settled centre thickness into final edge thicknesses, in hundredths of a millimetre.
// finaliseedges takes each edge as centsub less its subchange, finds the thinnest and thickest,
// then raises a lens that is thin on average, trims spare thickness and checks a point inside the
// edge. These corrections move centre and edges together. Rounding to tenths follows, and only
// then the back curves, which use the rounded centre, and the catalogue table. The passes that
// fill subchange and calcedge must have run before.
int32_t totenth(int32_t v) { return roundtoint(v / 10.0) * 10; }

}  // namespace

void Tcalcsi::finaliseedges() {
  rxrecdefn& r = rxrec;
  const Durnevelcalcdefn* settings = Durneveldata;
  // Extremes that the first point replaces; an angle still 0 afterwards means no point was found.
  r.thickedge = -999999;
  r.thinedge = 999999;
  r.thickedgeangle = 0;
  r.thinedgeangle = 0;
  const bool rimless = r.frametype == "Rimless";
  // A rimless frame has two more entries behind the shape points, for its drill points.
  const int32_t n = rimless ? ShapePoints + 2 : ShapePoints;

  for (int32_t u = 1; u <= ShapePoints; ++u) {
    r.edgesub[u] = r.centsub - r.subchange[u];
    // Strict comparison keeps the first of several equal points.
    if (r.edgesub[u] > r.thickedge) {
      r.thickedge = r.edgesub[u];
      r.thickedgeangle = u;
    }
    if (r.edgesub[u] < r.thinedge) {
      r.thinedge = r.edgesub[u];
      r.thinedgeangle = u;
    }
  }
  // A shape without points leaves no thinnest point to measure from.
  if (r.thinedgeangle == 0) return;
  const int32_t thin = r.thinedgeangle;
  const double thinangle = double(thin) * 360.0 / ShapePoints;

  // Spare thickness at the thinnest edge: 180 against a required 150 leaves 30 to trim.
  int32_t S = r.thinedge - r.calcedge[thin];
  for (int32_t u = ShapePoints + 1; u <= n; ++u) {
    r.edgesub[u] = r.centsub - r.subchange[u];
    // The rimless drill-point checks keep their margin.
    if (r.edgesub[u] - r.calcedge[u] < 40) S = 0;
  }

  // Upper limit for the trim: a quarter of the centre, but at least 0.50 mm. A centre of 300 gives
  // 75.
  int32_t G = std::max(roundtoint(r.centsub * 0.25), 50);
  // The lowest centre the trim may leave.
  int32_t V = r.mincent[thin];

  if (settings) {
    // With G at 0 the trim below cannot happen, so a forced centre or a knife increase is kept.
    if (settings->Forcecentre != 0 || r.Increaseforknife != 0) G = 0;
    V = std::max(V, settings->Mincentresubs);
    r.power = poweratangle(roundtoint(thinangle), r.startpower);
    if (r.centsub < 300 && r.centsub + 10 < r.calcedge[thin]) {
      // Follow the thickness change outwards along the thinnest angle.
      r.startpower = poweratangle(roundtoint(thinangle), r.Stdsph);
      const double cs = std::cos(thinangle * kDegree), sn = std::sin(thinangle * kDegree);
      const double relcos = std::cos(prismrelangle(thinangle) * kDegree);
      int32_t largest = 0;
      // Steps 1 mm of radius at a time from the optical centre towards the MSU.
      for (int32_t d = 100; d < r.CalculatedMSU[thin]; d += 200) {
        r.power = r.startpower;
        r.f1 = r.front;
        r.f2 = r.power - r.f1;
        applyaddshare(roundtoint(cs * d / 2.0 - r.hmove), roundtoint(sn * d / 2.0 - r.vmove),
                      thinangle);
        r.prismsub = prismat(relcos, d);
        r.frontsag = frontsagat(d);
        r.backsag = backsagat(d);
        // How far the lens is thinner here than at its centre; starting from 0 means only thinning
        // counts.
        largest = std::max(largest, r.frontsag + r.backsag + r.prismcentsub - r.prismsub);
      }
      // The floor rises by at most 0.50 mm, so a drop of 80 adds 50.
      if (largest > 10) V += std::min(largest, 50);
    }
  }

  const int32_t Av = settings ? settings->AverageSubs : 200;
  if (r.centsub < Av + 20 && r.thinedge < Av + 20) {
    // With Av 200, centre 190 and thin edge 150, m is 170 and g is 30, giving 220 and 180. Once
    // the centre is above Av, the raise is capped at 30.
    const int32_t m = (r.centsub + r.thinedge) / 2;
    int32_t g = Av - m;
    if (Av < r.centsub) g = std::min(g, 30);
    if (g > 5) {
      // The trim is cut by the same amount, or it would take the raise away again.
      S = std::max(S - g, 0);
      r.thinedge += g;
      r.thickedge += g;
      r.centsub += g;
      for (int32_t u = 1; u <= ShapePoints; ++u) r.edgesub[u] += g;
      addlog("Average Subs of " + hundredthstostr(m) + " is below " + hundredthstostr(Av) +
             ", increase by " + hundredthstostr(g));
    }
  }

  if (S > 9 && S < G) {
    addlog("Adjust thickness by " + hundredthstostr(S));
    r.thinedge -= S;
    r.thickedge -= S;
    r.centsub -= S;
    if (r.centsub < V) {
      // Gives back what went below the floor: centre 200, S 30 and V 185 lead to 170, then 15
      // returned and a net S of 15. S turns negative if the centre began below V, and the edges
      // then rise.
      const int32_t shortfall = V - r.centsub;
      r.thinedge += shortfall;
      r.thickedge += shortfall;
      r.centsub += shortfall;
      S -= shortfall;
    }
    if (std::abs(S) > 9)
      for (int32_t u = 1; u <= ShapePoints; ++u) r.edgesub[u] -= S;
  }

  if (settings && r.calcedge[thin] < r.centsub && settings->Mincentresubs > 50) {
    // 20 mm less in diameter, so a point 10 mm inside the MSU along the thinnest angle.
    const int32_t d = r.CalculatedMSU[thin] - 2000;
    r.prismsub = prismat(std::cos(prismrelangle(thinangle) * kDegree), d);
    r.frontsag = frontsagat(d);
    r.backsag = backsagat(d);
    const int32_t thickness = r.centsub + r.prismsub - r.frontsag - r.backsag - r.prismcentsub;
    if (thickness + 10 < settings->Mincentresubs) {
      // At most 0.30 mm is added: a minimum of 150 against 130 adds 20, against 100 adds 30.
      const int32_t increase = std::min(settings->Mincentresubs - thickness, 30);
      r.centsub += increase;
      r.thinedge += increase;
      r.thickedge += increase;
      for (int32_t u = 1; u <= ShapePoints; ++u) r.edgesub[u] += increase;
      addlog("Centre increased by " + hundredthstostr(increase));
    }
  }

  // Only these three are rounded; the single edges keep their hundredths.
  r.thickedge = totenth(r.thickedge);
  r.thinedge = totenth(r.thinedge);
  r.centsub = totenth(r.centsub);
  addlog("Final Centre=" + hundredthstostr(r.centsub) + " Thin Edge=" + hundredthstostr(r.thinedge) +
         " Thick Edge=" + hundredthstostr(r.thickedge));

  calcbackcurves(r.front, r.centsub, r.refindex, r.Revformula, r.Stdsph, r.Stdcyl, 1.0, r.CurveA,
                 r.CurveB);
  if (settings && settings->ForceMesh) makewheeldata();

  if (r.catdia != 0) {
    r.Catsubs.Catedge = r.catedge;
    const double rel = r.CatAngle - r.CatCalcPrismBase + 180.0;
    // One entry per whole millimetre of diameter, none below CatMinCentSub.
    for (int32_t dia = 55; dia <= 80; ++dia) {
      const int32_t d = dia * 100;
      const int32_t front = sagfrompower(r.Catf1, d, 1498, r.Asphpercent);
      const int32_t back = sagfrompower(r.Catf2, d, 1498, 100);
      const int32_t t = roundtoint(r.CatCalcPrismradius - std::cos(rel * kDegree) * d / 2.0);
      const int32_t prism = prismthickness(r.CatCalcPrism, roundtoint(t / 50.0), 1498);
      r.Catsubs.subs(dia) =
          std::max(r.Catsubs.Catedge + front + back + r.prismcentsub - prism, r.CatMinCentSub);
    }
  }
}

}  // namespace brevanth
