// One eye's surfacing calculation on a traced 400-point frame shape: the
// shape resampled to the calculation's 360 points, the prescription in its
// standard-index forms, the front curve, the thickness passes until the
// centre settles, and the final edges. Reports the time per eye.
//
// Needs no database.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "lenscalc/calcengine.h"
#include "lenscalc/radiilist.h"

namespace brevanth {
namespace {

// A rounded-rectangle frame, 52 x 38 mm, traced with 400 even points.
tradiilist traced400() {
  tradiilist shape;
  for (int i = 0; i < 400; ++i) {
    const double angle = i * 360.0 / 400.0;
    const double t = angle * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    // Superellipse |x/a|^4 + |y/b|^4 = 1.
    const double a = 2600, b = 1900;
    const double r = 1.0 / std::pow(std::pow(std::abs(c) / a, 4) + std::pow(std::abs(s) / b, 4), 0.25);
    shape.addradiilist(angle, static_cast<int32_t>(std::lround(r)));
  }
  return shape;
}

struct Eye {
  int32_t sph, cyl, axis, add;
  char form;
  const char* frame;
};

// The job as the driver fills it, on an engine whose shape is ready.
void setjob(Tcalcsi& e, const Eye& eye) {
  rxrecdefn& r = e.rxrec;
  r.eyecode = 0;
  r.sph = eye.sph;
  r.cyl = eye.cyl;
  r.axis = eye.axis;
  r.add = eye.add;
  r.refindex = 1600;
  r.lensform = eye.form;
  r.frametype = eye.frame;
  r.Asphpercent = 100;
  r.TracedFrame = true;
  r.hmove = 250;
  r.vmove = -300;
  e.setprescriptionforms();
  r.StdShapeAxis = r.StdAxis;
  e.findfrontcurve();
  r.startpower = r.Stdsph;
}

int passes(Tcalcsi& e) {
  rxrecdefn& r = e.rxrec;
  int32_t last = 0;
  int i = 1;
  for (;; ++i) {
    e.calculatesubs();
    e.compensatefront();
    const int32_t diff = std::abs(r.centsub - last);
    last = r.centsub;
    if ((i > 1 && diff < 5) || (i > 5 && diff < 15) || i > 10) break;
  }
  e.finaliseedges();
  benchmark::DoNotOptimize(r.centsub);
  return i;
}

// The traced shape taken over and resampled to the calculation's points.
void prepareshape(Tcalcsi& e, const tradiilist& shape) {
  e.Radiilist->copyradii(&shape);
  e.Radiilist->convertshape(e.ShapePoints);
  e.Radiilist->findabed();
  if (!e.Radiilist->centred()) e.Radiilist->centreshape();
}

// The whole eye: a new engine, the traced shape resampled, the calculation.
void BM_OneEye(benchmark::State& state, Eye eye) {
  const tradiilist shape = traced400();
  for (auto _ : state) {
    Tcalcsi e;
    prepareshape(e, shape);
    setjob(e, eye);
    state.counters["passes"] = passes(e);
  }
}

// The calculation alone, on an engine whose shape is already resampled.
void BM_PassesOnly(benchmark::State& state, Eye eye) {
  const tradiilist shape = traced400();
  Tcalcsi e;
  prepareshape(e, shape);
  for (auto _ : state) {
    e.initrxrec();
    e.debuglog.clear();
    setjob(e, eye);
    state.counters["passes"] = passes(e);
  }
}

const Eye kMinusCylinder{-425, -175, 15, 0, '1', "Metal"};
const Eye kPlusProgressive{350, -50, 90, 200, '4', "Plastic"};

BENCHMARK_CAPTURE(BM_OneEye, minus_cylinder, kMinusCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneEye, plus_progressive, kPlusProgressive)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PassesOnly, minus_cylinder, kMinusCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PassesOnly, plus_progressive, kPlusProgressive)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
