// The knife-edge and oval checks of a semi-finished blank: where the edge of
// the surfaced blank reaches the knife allowance, the oval (trepan) cut that
// stays outside that line and the MSU, and the thicker centre asked for when
// no cut will do.
//
// Every search here is bounded: the knife search steps its diameter down to
// the MSU, the oval fit runs at most 25 rounds, the oval tries 11, the trepan
// search grows its size up to the blank, and the margin window around the MSU
// angle widens by at most a full turn.
#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

namespace {

// An angle in whole degrees brought into 1..360.
int32_t into1to360(int32_t a) {
  // The remainder keeps the sign, so -9 becomes 351, and 360 gives 0, which turns back into 360.
  // Callers index the per-degree tables with the result.
  a %= 360;
  if (a <= 0) a += 360;
  return a;
}

}  // namespace

// One run of the checks; the working values live as long as the run.
class KnifeOvalCheck {
 public:
  // Binds a reference to the Durnevel data, so the pointer must not be null; calcknifeandoval
  // tests it first.
  KnifeOvalCheck(Tcalcsi& engine, StringList& list)
      : e(engine), r(engine.rxrec), s(*engine.Durneveldata), list(list) {}

  void run(int32_t round);

 private:
  Tcalcsi& e;
  rxrecdefn& r;
  const Durnevelcalcdefn& s;
  StringList& list;
  // Cleared when the edge falls short of the allowance or the oval fit fails; ovalforknife then
  // gives up.
  bool ok = true;
  bool noknife = false;   // no knife inside the blank
  bool adjusted = false;  // the oval fit moved the oval
  // Zero until ovalfit has run, which is how run knows whether there is a fitted size to fall back
  // on.
  int32_t savedw = 0, savedh = 0;  // size saved by the oval fit
  int32_t blank = 0;               // blank diameter
  int32_t minheight = 0;           // smallest oval height
  int32_t toplimit = 0;            // knife diameter across the top and bottom

  void log(const std::string& line) {
    list.push_back("\t" + line);
    e.addlog("\t" + line);
  }
  int32_t change(int32_t d, double angle, double shareangle);
  void search(int32_t a, int32_t allowance);
  static int32_t ovalradius(double angle, int32_t w, int32_t h);
  static int32_t ovaldia(double angle, int32_t w, int32_t h);
  // The oval must be at least 1.00 mm larger than the MSU, measured at the MSU's own angle.
  bool msucleared() const { return ovaldia(r.msuangle, r.Ellw, r.Ellh) >= r.msu + 100; }
  // Holds when the oval at the knife angle does not pass the knife diameter; touching it counts as
  // outside.
  bool knifeoutside() const { return r.minknifedia >= 2 * ovalradius(r.minknifeang, r.Ellw, r.Ellh); }
  bool ovalforknife();
  void ovalfit();
  bool windowclear();
  bool trepansearch(int32_t maxw, int32_t maxh);
  bool trepancheck(int32_t w, int32_t h, int32_t maxw, int32_t maxh);
  void takesize(int32_t w, int32_t h, int32_t maxw, int32_t maxh);
  void wantedcentre(int32_t v);
};

// Returns how much thinner the lens is at diameter d than at its centre, so centsub minus this is
// the edge. The first angle picks the power meridian, the second the point where addition and
// prism are taken. It overwrites power, f1, f2 and the sags in the record, so those hold the last
// call's values afterwards.
int32_t KnifeOvalCheck::change(int32_t d, double angle, double shareangle) {
  // The knife works with the prescription's own axis, not the shape's.
  r.power = cylinmeridian(r.Stdcyl, r.StdAxis, roundtoint(angle)) + r.Stdsph;
  r.f1 = r.front;
  r.f2 = r.power - r.f1;
  const double cs = degcos(shareangle), sn = degsin(shareangle);
  // The point lies at half the diameter: d 6000 at angle 0 gives x 3000, y 0.
  e.applyaddshare(roundtoint(cs * d / 2.0), roundtoint(sn * d / 2.0), shareangle);
  r.frontsag = e.frontsagat(d);
  r.backsag = e.backsagat(d);
  r.prismsub = e.prismat(degcos(e.prismrelangle(shareangle)), d);
  return r.frontsag + r.backsag + r.prismcentsub - r.prismsub;
}

// Shrinks the diameter at one angle from the blank until the edge is thick enough, then records
// diameter and edge there. It only ever lowers the running minima, so the caller must reset them
// before a fresh search.
void KnifeOvalCheck::search(int32_t a, int32_t allowance) {
  int32_t d = blank;
  const int32_t m = r.CalculatedMSU[a];
  // With no allowance an edge of 0.10 mm is still asked for.
  const int32_t limit = allowance == 0 ? 10 : allowance;
  // d falls by at least 1.00 mm a round until it meets the MSU.
  for (;;) {
    if (m >= d) d = m;
    const int32_t edge = r.centsub + s.KnifeSmooth - change(d, a, a);
    // Reaching the MSU ends the search even with a thin edge, so the recorded edge can lie below
    // the limit; run tests for that shortage later.
    if (edge >= limit || d <= m) {
      r.blankknifedia[a] = d;
      r.blankknifeedge[a] = edge;
      r.minknifeedge = std::min(r.minknifeedge, edge);
      // The strict test keeps the first angle met among equal diameters, and leaves angle and
      // diameter as seeded when no knife falls inside the blank.
      if (d < r.minknifedia) {
        r.minknifedia = d;
        r.minknifeang = a;
      }
      return;
    }
    // The step follows the shortage: allowance 30 and edge -90 give -120 / 50, rounded to -2, so d
    // drops by 200. A shortage too small to round to a step still takes off 100.
    const int32_t step = roundtoint((edge - allowance) / 50.0) * 100;
    if (step <= 0) {
      d += step == 0 ? -100 : step;
      continue;
    }
    if (d >= blank) {
      d = blank;
      ok = false;
    }
    r.blankknifedia[a] = d;
    r.blankknifeedge[a] = edge;
    r.minknifeedge = std::min(r.minknifeedge, edge);
    return;
  }
}

int32_t KnifeOvalCheck::ovalradius(double angle, int32_t w, int32_t h) {
  // Cosine scales the half width and sine the half height, so the angle is the ellipse's
  // parameter. For 7000 by 5000, 0 gives 3500, 90 gives 2500 and 45 gives 3041.
  const double x = degcos(angle) * w / 2.0, y = degsin(angle) * h / 2.0;
  return roundtoint(std::sqrt(x * x + y * y));
}

int32_t KnifeOvalCheck::ovaldia(double angle, int32_t w, int32_t h) {
  // Each part is rounded before the root, so this can differ by a unit from twice ovalradius: 7000
  // by 5000 at 45 gives 6083 here against 6082.
  const double x = roundtoint(degcos(angle) * w);
  const double y = roundtoint(degsin(angle) * h);
  return roundtoint(std::sqrt(x * x + y * y));
}

// Works in three stages: shrink until the knife point is outside, widen again if the MSU is no
// longer cleared, then trim spare width or try a circle. The starting size must already be in Ellw
// and Ellh.
void KnifeOvalCheck::ovalfit() {
  const int32_t difflimit = s.OvalDiffLimit != 0 ? s.OvalDiffLimit : 1500;
  bool first = true;
  for (int32_t rounds = 1; r.Ellw >= 5000; ++rounds) {
    // The cap also ends the case where height sits at minheight and width is under 5.00 mm more,
    // since a round then changes nothing.
    if (rounds >= 26) {
      ok = false;
      break;
    }
    const int32_t q = ovalradius(r.minknifeang, r.Ellw, r.Ellh);
    if (!(r.minknifedia < 2 * q)) break;
    adjusted = true;
    const int32_t w = r.Ellw, h = r.Ellh;
    // Chooses the side to cut. From 7200 by 6900 with the 1500 limit, height falls to 6400 first;
    // now width is at least 7001 and height at most 6499, so width gives way next. Height is not
    // cut below minheight.
    if (w - h > difflimit || (w >= 7001 && h <= 6499)) {
      r.Ellw = w - 100;
    } else if (first || (h <= minheight && h < w)) {
      if (h < minheight || w - h >= 500) r.Ellw = w - 100;
      else r.Ellh = std::max(h - 100, minheight);
    } else {
      r.Ellh = std::max(h - 100, minheight);
    }
    first = false;
  }

  // This size is the fallback for the steps below, and run measures with it when no oval is found.
  savedw = r.Ellw;
  savedh = r.Ellh;
  if (!msucleared()) {
    // At most three steps of 1.00 mm, within the blank, and both tests must hold together for the
    // wider size to stay.
    for (int k = 0; k < 3 && !(msucleared() && knifeoutside()) && r.Ellw + 100 <= blank; ++k)
      r.Ellw += 100;
    if (!(msucleared() && knifeoutside())) {
      r.Ellw = savedw;
      r.Ellh = savedh;
      if (!msucleared()) ok = false;
    }
  }

  const int32_t margin = ovaldia(r.msuangle, r.Ellw, r.Ellh) - r.msu;
  // Tries a circle of the oval's height and puts the width back if the MSU loses its 1.00 mm. The
  // strict form also refuses a margin of exactly 1.00 mm.
  auto tryround = [this](bool strictly) {
    const int32_t w = r.Ellw;
    r.Ellw = r.Ellh;
    const int32_t d = ovaldia(r.msuangle, r.Ellw, r.Ellh);
    if (strictly ? !(d > r.msu + 100) : d < r.msu + 100) r.Ellw = w;
  };
  // With 3.00 mm or less to spare there is nothing to trim, so only a nearly round oval is made
  // round.
  if (margin <= 300) {
    if (r.Ellw - r.Ellh <= 300) tryround(false);
    return;
  }
  const int32_t diff = r.Ellw - r.Ellh;
  if (diff > 300 || diff == 0) {
    // Example: 7000 by 6600 with margin 800 starts at 400, drops to 300 because the oval is high
    // and nearly round, and loses 100 of height if above minheight, giving 6700 by 6500.
    int32_t narrow = margin > 700 ? 400 : 200;
    if (diff <= 1000 && r.Ellh >= 5600) {
      narrow -= 100;
      if (r.Ellh > minheight && diff < 500) r.Ellh -= 100;
    }
    r.Ellw -= narrow;
  } else {
    tryround(true);
  }
  r.Ellw = std::max(r.Ellw, r.Ellh);
  // Trimming is optional, so a size that breaks either test is dropped for the saved one.
  if (!msucleared() || !knifeoutside()) {
    r.Ellw = savedw;
    r.Ellh = savedh;
  }
}

// Checks the MSU margin around its angle, since the tightest point of the oval need not be at
// msuangle itself. Each sampled angle needs at least 0.80 mm.
bool KnifeOvalCheck::windowclear() {
  const double start = r.msuangle - 10;
  double end = r.msuangle + 12;
  int32_t previous = INT_MAX;
  for (double a = start; a <= end; a += 2) {
    // The window may cross the zero line: for msuangle 355 it runs from 345 to 367, and 367 reads
    // entry 7.
    const int32_t at = into1to360(roundtoint(a));
    const int32_t margin = ovaldia(at, r.Ellw, r.Ellh) - r.CalculatedMSU[at];
    if (margin < 80) return false;
    // Widen the window while the margin still shrinks at its end.
    if (a + 2 > end && margin < previous && end - start < 360) end += 2;
    previous = margin;
  }
  return true;
}

// Builds an oval that keeps the knife point outside and the MSU inside. It starts from the knife
// diameter across the width, derives the height from the ellipse through the knife point, lets
// ovalfit adjust it, then tries small changes. False means no such cut; Ellw and Ellh may still
// have been changed.
bool KnifeOvalCheck::ovalforknife() {
  if (!ok) return false;
  if (r.worktodia) {
    r.Ellw = r.Ellh = r.msu;
    return true;
  }
  r.Ellh = r.Ellw = 0;
  if (r.minknifedia < blank) {
    // The smaller knife diameter of the two horizontal ends limits the width.
    const bool side180 = r.blankknifedia[180] <= r.blankknifedia[360];
    r.Ellw = side180 ? r.blankknifedia[180] : r.blankknifedia[360];
    const int32_t edge = side180 ? r.blankknifeedge[180] : r.blankknifeedge[360];
    r.Ellw = std::max(r.Ellw, s.Mintrepandia);
    // A width inside the MSU is no use; zero marks it, and the test below returns without an oval.
    // The same exit serves a blank with no knife in it.
    if (r.Ellw < r.msu) {
      r.Ellw = 0;
      if (edge < 10) r.Flakyedge = true;
    }
  }
  if (r.Ellw == 0) return false;

  // The ellipse of this width through the knife point, up to a whole mm.
  const double h = r.minknifedia / 2;
  const double c = h * std::cos(r.minknifeang * kDegree);
  const double half = r.Ellw / 2;
  // From x²/a² + y²/b² = 1. Width 7000 with the knife at 6600 and 60 degrees gives c 1650 and g
  // 0.778; the half height is 3241, so the height becomes 6500.
  const double g = 1 - c * c / (half * half);
  // g is 0 when the knife point is the very end of the width, where no height can be solved, so a
  // circle is used.
  if (g != 0) {
    const double up = std::sin(r.minknifeang * kDegree) * h;
    r.Ellh = roundtoint(std::sqrt(up * up / g) / 50.0 + 0.49) * 100;
  } else {
    r.Ellh = r.Ellw;
  }
  r.Ellh = std::max({r.Ellh, r.minknifedia - 500, r.Mindiasag, r.msu - 500});
  r.Ellh = roundtoint(r.Ellh / 50.0) * 50;
  toplimit = std::min(r.blankknifedia[90], r.blankknifedia[270]);
  // The cap comes before the floor, so minheight wins where the knife at top or bottom would ask
  // for less.
  r.Ellh = std::min(r.Ellh, toplimit);
  r.Ellh = std::max(r.Ellh, minheight);

  ovalfit();
  if (!ok) return false;
  if (s.OvalDiffLimit != 0) r.Ellw = std::min(r.Ellw, r.Ellh + s.OvalDiffLimit);
  r.Ellw = std::min({r.Ellw, r.Ellh + 2000, blank});

  bool grow = false, hassaved = false;
  int32_t keepw = 0, keeph = 0;
  for (int i = 0; i <= 10; ++i) {
    if (grow) {
      r.Ellw = std::min(r.Ellw + 100, blank);
      r.Ellh = std::min(r.Ellh + 100, r.Ellw);
      grow = false;
    }
    bool good = false, last = false;
    // Too small for the MSU: width grows, and height with it only while it stays 1.00 mm under the
    // top limit. An oval already moved by ovalfit is not enlarged here, as that could bring the
    // knife back inside.
    if (ovaldia(r.msuangle, r.Ellw, r.Ellh) < r.msu + 100) {
      if (!adjusted) {
        r.Ellw += 100;
        if (r.Ellw < blank) {
          if (r.Ellh + 100 <= toplimit - 100) r.Ellh += 100;
        } else if (r.Ellw > blank) {
          // One step past the blank is taken back and accepted if the knife diameter is no less
          // than the height and the height is under the top limit.
          if (r.Ellw == blank + 100 && r.minknifedia >= r.Ellh && r.Ellh < toplimit) {
            r.Ellw -= 100;
            good = true;
          }
          last = true;
        }
      }
    } else {
      good = windowclear();
      grow = !good;
    }
    // A narrower trial has failed, so the wider size that had passed is returned.
    if (!good && hassaved) {
      r.Ellw = keepw;
      r.Ellh = keeph;
      // A good oval over 20.00 mm wider than high is kept while a width 5.00 mm smaller is tried:
      // 8500 by 6300 goes on to 8000 by 6300.
      good = true;
    } else if (good && r.Ellw - r.Ellh > 2000) {
      keepw = r.Ellw;
      keeph = r.Ellh;
      hassaved = true;
      r.Ellw -= 500;
      good = false;
    }
    if (good) return true;
    if (last) break;
  }
  // The allowance decides the report: without one the edge is flaky, with one the minimum
  // thickness cannot be met.
  if (s.KnifeAllowance < 1) r.Flakyedge = true;
  else r.Minthkcdnotposs = true;
  return false;
}

// Accepts a size only when it is strictly below both limits, clears the MSU radius by 2.00 mm and
// stays inside the knife line. Every tenth degree is tested first, then single degrees near the
// tightest spot.
bool KnifeOvalCheck::trepancheck(int32_t w, int32_t h, int32_t maxw, int32_t maxh) {
  if (w >= maxw || h >= maxh || w < 500 || h < 500) return false;
  int32_t smallest = INT_MAX, at = 0;
  bool fail = false;
  for (int32_t a = 10; a <= 360; a += 10) {
    const int32_t radius = ovalradius(a, w, h);
    const int32_t margin = radius - r.CalculatedMSU[a] / 2;
    if (margin < smallest) {
      smallest = margin;
      at = a;
    }
    if (margin < 200) fail = true;
    // Zero stands for no knife value at this angle. run fills every fifth degree, so the tens
    // looked at here are covered.
    if (r.blankknifedia[a] != 0 && r.blankknifedia[a] < 2 * radius) fail = true;
  }
  // The whole blank with no knife inside it may come closer to the MSU.
  const bool wholeblank = w == blank && noknife;
  if (fail && !(wholeblank && smallest > 100)) return false;
  if (smallest < 300) {
    // Copied because at moves inside the loop; the window must stay centred on the coarse minimum.
    const int32_t centre = at;
    for (int32_t a = centre - 9; a <= centre + 9; ++a) {
      const int32_t deg = into1to360(a);
      const int32_t margin = ovalradius(deg, w, h) - r.CalculatedMSU[deg] / 2;
      if (margin < smallest) {
        smallest = margin;
        at = deg;
        if (margin < 200 && !(wholeblank && margin > 100)) return false;
      }
    }
  }
  log("Oval wished " + hundredthstostr(w) + " " + hundredthstostr(h) + inttostrpadded6(smallest) +
      inttostrpadded6(at));
  return true;
}

// Improves a size that has been found: a low cut is raised towards 60.00 mm and beyond, while a
// nearly round one is lowered. The last size that passed trepancheck is kept, so a failed trial
// leaves the found size standing.
void KnifeOvalCheck::takesize(int32_t w, int32_t h, int32_t maxw, int32_t maxh) {
  int32_t lastw = w, lasth = h;
  if (h < 6000 && !r.Flakyedge) {
    // Width grows as much as height: 6500 by 5800 is tried as 6700 by 6000.
    int32_t tw = std::min(w + (6000 - h), blank), th = 6000;
    if (trepancheck(tw, th, maxw, maxh)) {
      lastw = tw;
      lasth = th;
      // Checks fail from the height limit up, so this ends.
      for (;;) {
        th += 100;
        if (tw - th < 500) tw += 100;
        if (!trepancheck(tw, th, maxw, maxh)) break;
        lastw = tw;
        lasth = th;
      }
    }
  } else {
    // Lowers the height until the oval is 5.00 mm wider than high: 6400 by 6200 can come down to
    // 5900, unless minheight or a check stops it earlier.
    for (int32_t th = h; w - th < 500 && th - 100 >= minheight;) {
      th -= 100;
      if (!trepancheck(w, th, maxw, maxh)) break;
      lasth = th;
    }
  }
  r.Ellw = lastw;
  r.Ellh = lasth;
}

// Grows a cut shaped like the lens outline until trepancheck accepts it. On failure Ellw and Ellh
// stay untouched, which lets run keep the oval it already had.
bool KnifeOvalCheck::trepansearch(int32_t maxw, int32_t maxh) {
  const int32_t sw = std::max(e.findshaperadius(360), e.findshaperadius(180));
  const int32_t sh = std::max(e.findshaperadius(90), e.findshaperadius(270));
  const double ratio = sw != 0 ? double(sh) / sw : 1.0;
  // Twice the larger horizontal radius plus 4.00 mm, but at least 60.00: radii 2800 across and
  // 2100 up start at 6000 by 4500, or at minheight if that is more.
  int32_t w = std::max(2 * sw + 400, 6000);
  int32_t h = std::max(roundtoint(w * ratio), minheight);
  bool found = false;
  // Each failed size grows by 1.00 mm towards the blank and the limits.
  for (int guard = 0; guard < 100000; ++guard) {
    w = std::min(w, blank);
    if (h > blank) {
      h = blank;
      found = true;
      break;
    }
    if (trepancheck(w, h, maxw, maxh)) {
      found = true;
      break;
    }
    if (w < maxw) {
      w += 100;
      // Once the width fills the blank, only the height can still grow; before that it follows the
      // outline's ratio.
      if (w > blank) {
        w = blank;
        h += 100;
        if (h > blank) break;
      } else {
        h = std::max(roundtoint(w / 100.0 * ratio) * 100, minheight);
      }
    } else {
      w = maxw;
      h += 100;
      if (h > maxw || h > maxh || h > blank) break;
    }
  }
  if (!found) return false;
  takesize(w, h, maxw, maxh);
  if (r.Ellh + 100 >= r.Ellw) {
    log("Width < Height, increase width");
    r.Ellw = r.Ellh;
  }
  return true;
}

void KnifeOvalCheck::wantedcentre(int32_t v) {
  // From centre 200, a need of 25 asks for 225, 45 is held to 230 and 10 is raised to 220. A need
  // under 6 leaves the zero set by run.
  if (v > 20) r.Increaseforknife = r.centsub + std::min(v, 30);
  else if (v >= 6) r.Increaseforknife = r.centsub + 20;
}

// Finds the knife line round the blank, picks an oval or trepan size, then works out whether a
// thicker centre is needed. With no blank diameter it returns before touching list or results. The
// later steps rely on the minima and minheight set here, so the order must stay.
void KnifeOvalCheck::run(int32_t round) {
  if (s.blankdia == 0) return;
  list.clear();
  ok = true;
  blank = s.blankdia * 100;
  r.blankknifedia = Resultsdefn{};
  r.blankknifeedge = Resultsdefn{};
  // Seeds for the searches, which only lower these: a diameter still at the blank afterwards means
  // no knife inside it.
  r.Ellw = r.minknifedia = blank;
  r.minknifeang = 360;
  // 9999 stands for no shortage and falls outside the 1..99 range tested at the end.
  r.Minthkcderror = 9999;
  r.minknifeedge = 9999;
  for (int32_t a = 5; a <= 360; a += 5) search(a, s.KnifeAllowance);

  // A shortage of up to 0.10 mm is tolerated. With allowance 50, an edge of 30 records an error of
  // 20.
  if (!r.worktodia && s.KnifeAllowance > 0 && r.minknifeedge < s.KnifeAllowance - 10) {
    ok = false;
    r.Minthkcderror = s.KnifeAllowance - r.minknifeedge;
  }
  if (s.KnifeAllowance != 0) {
    // Repeats the search at the worst angle with no allowance to get zeroknifedia, then with the
    // allowance to restore minknifedia. Each needs fresh minima, and minknifeedge now covers this
    // angle alone.
    r.minknifedia = blank;
    r.minknifeedge = 9999;
    search(r.minknifeang, 0);
    r.zeroknifedia = r.minknifedia;
    r.minknifedia = blank;
    r.minknifeedge = 9999;
    search(r.minknifeang, s.KnifeAllowance);
  } else {
    r.zeroknifedia = r.minknifedia;
  }
  r.Minthkcdnotposs = !ok;
  noknife = r.minknifedia == blank;
  // Mintrepandia is already in hundredths, while the two ellipse heights are in whole millimetres;
  // prism decides which of them applies.
  minheight = std::max(s.Mintrepandia,
                       (r.calcprism != 0 ? s.Minellhwithprism : s.Minellhwithoutprism) * 100);

  bool oval = false;
  if (ovalforknife()) {
    // The oval's own size is the upper limit, so a smaller cut may replace it; if none passes, the
    // oval stays.
    if (!r.worktodia) trepansearch(r.Ellw, r.Ellh);
    oval = true;
    log("Make Oval for knife");
  } else if (!trepansearch(9999, 9999)) {
    // Last resort is a round cut 1.50 mm over the MSU, rounded to whole millimetres: 6230 gives
    // 6400.
    const int32_t h = roundtoint((r.msu + 150) / 100.0) * 100;
    if (h >= s.Mintrepandia) {
      r.Ellh = std::min(h, blank);
      r.Ellw = r.Ellh;
    }
  }
  if (s.OvalDiffLimit != 0 && r.Ellw - r.Ellh > s.OvalDiffLimit) r.Ellh = r.Ellw - s.OvalDiffLimit;
  // Forced sizes come last so that neither the difference limit nor the search can change them.
  if (s.ForceEllw != 0) r.Ellw = s.ForceEllw;
  if (s.ForceEllh != 0) r.Ellh = s.ForceEllh;

  e.CribShape->clear();
  if (!r.worktodia && !e.Msucalc) {
    for (int32_t a = 0; a < 360; ++a) {
      // The crib shape uses 360 instead of 0, and radii are capped at 99.99.
      const int32_t angle = a == 0 ? 360 : a;
      e.CribShape->addradiilist(angle, std::min(e.findshaperadius(angle), 9999));
    }
  }

  log("Ellipse data:" + hundredthstostr(r.Ellh) + " " + hundredthstostr(r.Ellw));
  r.Increaseforknife = 0;
  const bool wanted =
      !(s.KnifeAllowance == 0 || r.worktodia || (oval && r.Ellh >= r.Ellw));
  int32_t q = ovalradius(r.minknifeang, r.Ellw, r.Ellh);
  if (!oval && wanted && savedh > 0 && s.ForceEllw == 0 && s.ForceEllh == 0) {
    // No oval was made, so the need is measured at the size ovalfit had reached, not at the trepan
    // size now in Ellw and Ellh.
    q = ovalradius(r.minknifeang, savedw, savedh);
    r.OvalIncrease = 0;
    if (round == 0)
      r.OvalIncrease = change(r.msu, r.msuangle, r.minknifeang) -
                       change(2 * q, r.msuangle, r.minknifeang);
    // Half the difference is asked for, with a floor of 10; after round 0 the difference is zero,
    // so the floor applies.
    r.OvalIncrease = std::max(r.OvalIncrease / 2, 10);
    if (r.OvalIncrease > 9) {
      log("Oval needs increase in subs " + hundredthstostr(r.OvalIncrease));
      wantedcentre(r.OvalIncrease);
      // Keeping the original thickness cancels the request, but OvalIncrease stays set and blocks
      // the two later requests.
      if (r.KeepOrigsubs) r.Increaseforknife = 0;
      else log("Increase for knife to be " + hundredthstostr(r.Increaseforknife));
    }
  } else {
    r.OvalIncrease = 0;
    if (round == 0) {
      int32_t k = r.minknifedia;
      if (r.minknifedia < 2 * q && r.minknifeedge < s.KnifeAllowance - 10) k = r.minknifedia - 75;
      if (k < 2 * q && r.Ellh < r.Ellw) {
        const int32_t a1 = change(k, r.minknifeang, r.minknifeang);
        const int32_t a2 = change(2 * q, r.minknifeang, r.minknifeang);
        // A larger drop at the oval than at the knife means the edge would run out inside the
        // oval. The difference is the missing thickness, and only up to 1.00 is turned into a
        // request.
        if (a1 < a2) {
          log("Knife at angle " + inttostrsafe(r.minknifeang));
          log("Knife dia=" + hundredthstostr(k) + " Subs over knife dia=" + hundredthstostr(a1));
          log("Oval dia at this angle is " + hundredthstostr(2 * q) +
              " Subs over oval dia=" + hundredthstostr(a2));
          log("Lens will knife inside the oval dia so needs to increase subs by " +
              hundredthstostr(a2 - a1));
          r.OvalIncrease = a2 - a1;
          if (r.OvalIncrease <= 100) {
            log("Oval needs to increase the subs " + hundredthstostr(r.OvalIncrease));
            wantedcentre(r.OvalIncrease);
            if (r.KeepOrigsubs) r.Increaseforknife = 0;
            else log("Increase for knife = " + hundredthstostr(r.Increaseforknife));
          }
        }
      }
    }
  }

  // Runs only if nothing is forced and nothing above asked for more. KeepKnifeAbove is in whole
  // millimetres.
  if (s.KeepKnifeAbove > 0 && r.minknifedia < s.KeepKnifeAbove * 100 && s.ForceEllh == 0 &&
      s.ForceEllw == 0 && s.Forcecentre == 0 && s.ForceRing.empty() && !r.KeepOrigsubs &&
      r.OvalIncrease == 0 && r.Increaseforknife == 0) {
    const int32_t g = change(s.KeepKnifeAbove * 100, r.minknifeang, r.minknifeang) -
                      change(r.minknifedia, r.minknifeang, r.minknifeang);
    // Adds 10 in reserve: centre 200 with g 25 asks for 235. More than 60 is not attempted.
    if (g >= 1 && g <= 60) r.Increaseforknife = r.centsub + g + 10;
  }

  // Comes last and replaces a KeepKnifeAbove request. At most 30 is added per run: centre 200 with
  // a shortage of 45 asks for 230.
  if (r.Minthkcderror >= 1 && r.Minthkcderror <= 99 && r.OvalIncrease == 0 && !r.KeepOrigsubs) {
    r.Increaseforknife = std::min(r.centsub + r.Minthkcderror, r.centsub + 30);
    e.addlog("Min thick CD " + hundredthstostrpadded(r.Increaseforknife));
  }
}

void Tcalcsi::calcknifeandoval(int32_t round, StringList& list) {
  // KnifeOvalCheck takes a reference to this data, so the test must come before it is built.
  if (!Durneveldata) return;
  KnifeOvalCheck(*this, list).run(round);
}

}  // namespace brevanth
