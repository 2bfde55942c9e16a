// A one-eye job set up the way the calculation driver leaves it before the
// thickness passes, and the passes it runs, for the engine tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth::test {

struct CalcJob {
  int32_t sph = 0, cyl = 0, axis = 0, eye = 0, index = 1498;
  std::string frame = "Plastic";
  char form = '1';
  int32_t add = 0, front = 600;
  int32_t circle = 2500;          // radius of a round shape, or 0 for the box below
  int32_t boxa = 50, boxb = 30, boxed = 52;
  int32_t hmove = 0, vmove = 0;
  int32_t prism = 0, prismbase = 0, prismradius = 0, prismcentsub = 0;
  int32_t requestedge = 0, requestcent = 0;
};

// A round shape of `radius` with one point per degree.
inline void makecircle(Tcalcsi& e, int32_t radius) {
  e.Radiilist->clear();
  for (int i = 0; i < 360; ++i) e.Radiilist->addradiilist(i, radius);
}

inline void preparejob(Tcalcsi& e, const CalcJob& j) {
  rxrecdefn& r = e.rxrec;
  r.eyecode = j.eye;
  r.sph = j.sph;
  r.cyl = j.cyl;
  r.axis = j.axis;
  r.add = j.add;
  r.refindex = j.index;
  r.frametype = j.frame;
  r.lensform = j.form;
  r.Asphpercent = 100;
  if (j.circle != 0) makecircle(e, j.circle);
  else e.makeboxshape(j.boxa, j.boxb, j.boxed);
  e.setprescriptionforms();
  r.StdShapeAxis = j.eye == 1 ? 180 - r.StdAxis : r.StdAxis;
  r.front = j.front;
  r.startpower = r.Stdsph;
  r.hmove = j.hmove;
  r.vmove = j.vmove;
  r.calcprism = j.prism;
  r.calcprismbase = j.prismbase;
  r.calcprismradius = j.prismradius;
  r.prismcentsub = j.prismcentsub;
  r.requestedge = j.requestedge;
  r.requestcent = j.requestcent;
}

// Passes until the centre settles (as the driver stops them), then the final edges.
inline void runpasses(Tcalcsi& e) {
  int32_t last = 0;
  for (int i = 1;; ++i) {
    e.calculatesubs();
    e.compensatefront();
    const int32_t diff = std::abs(e.rxrec.centsub - last);
    last = e.rxrec.centsub;
    if ((i > 1 && diff < 5) || (i > 5 && diff < 15) || i > 10 || e.UsingChart) break;
  }
  e.finaliseedges();
}

}  // namespace brevanth::test
