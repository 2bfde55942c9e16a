// One eye's surfacing calculation on a traced 400-point frame shape: the
// shape resampled to the calculation's 360 points, the prescription in its
// standard-index forms, the front curve, the thickness passes until the
// centre settles, and the final edges; then the whole driver
// (SimpleCalculate: checks, centre displacement, working prism, passes,
// final edges, and with per-lens settings the knife-edge and oval rounds),
// and the two pictures drawn and saved as JPEG. Then whole orders: both eyes
// of each fixture order of tests/orderrules/calcorders.h through the per-eye
// driver calculateeyes, each eye on a fresh engine, as the session's
// calculation request runs them (no pictures). Reports the time per eye or
// per order.
//
// Goals: a whole eye with its shape preparation (BM_OneEye) at most 0.5 ms;
// the whole driver (BM_SimpleCalculate) at most 1 ms; a whole order
// (BM_CalculateEyes) at most 1 ms. Each prints its goal beside its time
// (counter goal_us); the whole orders also their runs' spread (p10, median,
// p90, slowest) and median processor time, so that a figure taken on a busy
// machine can be told from the work's own cost.
//
// Needs no database.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/stepclock.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/calc/calculateeyes.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/calcorders.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

tradiilist traced400() {
  tradiilist shape;
  test::settraced400(shape);
  return shape;
}

struct Eye {
  int32_t sph, cyl, axis, add;
  char form;
  const char* frame;
};

// The right eye's prescription, lens and frame type on a traced frame.
void setlens(rxrecdefn& r, const Eye& eye) {
  r.eyecode = 0;
  r.sph = eye.sph;
  r.cyl = eye.cyl;
  r.axis = eye.axis;
  r.add = eye.add;
  r.refindex = 1600;
  r.lensform = eye.form;
  r.frametype = eye.frame;
  r.TracedFrame = true;
}

// The job as the driver leaves it before the passes, on an engine whose shape is ready.
void setjob(Tcalcsi& e, const Eye& eye) {
  rxrecdefn& r = e.rxrec;
  setlens(r, eye);
  r.Asphpercent = 100;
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
  state.counters["goal_us"] = 500;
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

// The job as a caller fills it for the whole driver; the shape comes traced.
void setdriverjob(Tcalcsi& e, const tradiilist& shape, const Eye& eye) {
  rxrecdefn& r = e.rxrec;
  setlens(r, eye);
  r.farpd = 3000;
  r.nearpd = eye.add != 0 ? 2850 : 3000;
  r.ht = 300;
  r.htdir = '1';
  r.shapea = 5200;
  r.shapeb = 3800;
  r.shapedbl = 1800;
  e.Radiilist->copyradii(&shape);
}

// The whole driver on a new engine, as the per-eye driver runs it.
void BM_SimpleCalculate(benchmark::State& state, Eye eye, bool settings) {
  const tradiilist shape = traced400();
  const std::unique_ptr<Durnevelcalcdefn> blank = test::knifeblanksettings();
  for (auto _ : state) {
    Tcalcsi e;
    if (settings) e.Durneveldata = blank.get();
    setdriverjob(e, shape, eye);
    benchmark::DoNotOptimize(e.SimpleCalculate(true));
    int passes = 0;
    for (const std::string& line : e.debuglog) passes += line.rfind("Pass ", 0) == 0;
    state.counters["passes"] = passes;
  }
  state.counters["goal_us"] = 1000;
}

// The MSU diagram (400 x 300) and the cross-section (400 x 200) drawn and saved.
void BM_Pictures(benchmark::State& state) {
  const tradiilist shape = traced400();
  Tcalcsi e;
  setdriverjob(e, shape, {350, -50, 90, 0, '1', "Metal"});
  e.SimpleCalculate(true);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("calc_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (auto _ : state) {
    teyeCalcresults eye;
    eye.setmsuimage(nullptr, 400, 300, (folder / "RMSU.jpeg").string());
    eye.setxsectimage(nullptr, 400, 200, (folder / "RXSECT.jpeg").string());
    benchmark::DoNotOptimize(eye.savemsuimage(e) && eye.savexsectimage(e));
  }
  std::filesystem::remove_all(folder);
}

// A whole order: both eyes through the per-eye driver, each on an engine of
// its own, as the session's calculation request runs it. The order's input
// record and trace are put back before each run (the driver settles some of
// their fields), outside the time. Time is the mean wall clock of a run;
// the counters give the runs' spread and median processor time (_us).
void BM_CalculateEyes(benchmark::State& state, test::calcorder order) {
  test::TempDir dir;
  test::writecalcfiles(dir);
  const std::unique_ptr<tQVRDatadefn> session = test::makecalcsession(dir);
  test::setcalcorder(*session, order);
  const tInputdefn input = session->inp;
  const tradiilist trace = *session->inpshapelist;
  std::unique_ptr<tcalcresults> results;
  auto run = [&] {
    calculateeyes(session->inp, *session->inpshapelist, &session->inprangedatalist, *session,
                  *results, false);
  };
  std::vector<double> us, cpuus;
  for (auto _ : state) {
    session->inp = input;
    *session->inpshapelist = trace;
    results = test::makecalcresults(order);
    const stepclock clock;
    run();
    const steptime step = clock.elapsed();
    benchmark::DoNotOptimize(results->lefteye->centstr);
    state.SetIterationTime(step.wall);
    us.push_back(step.wall * 1e6);
    cpuus.push_back(step.cpu * 1e6);
  }
  // The passes of both eyes, counted in the logs of an engine pair supplied
  // as a caller may.
  session->inp = input;
  *session->inpshapelist = trace;
  results = test::makecalcresults(order);
  results->rightcalc = std::make_unique<Tcalcsi>();
  results->leftcalc = std::make_unique<Tcalcsi>();
  run();
  int passes = 0;
  for (const Tcalcsi* e : {results->rightcalc.get(), results->leftcalc.get()})
    for (const std::string& line : e->debuglog) passes += line.rfind("Pass ", 0) == 0;
  if (results->righteye->centstr.empty() || results->lefteye->centstr.empty())
    state.SkipWithError("an eye was not calculated");
  state.counters["passes"] = passes;
  setspreadcounters(state, us, cpuus, "us");
  state.counters["goal_us"] = 1000;
  state.SetLabel("goal: a whole order at most 1 ms");
}

const Eye kMinusCylinder{-425, -175, 15, 0, '1', "Metal"};
const Eye kPlusProgressive{350, -50, 90, 200, '4', "Plastic"};

BENCHMARK_CAPTURE(BM_OneEye, minus_cylinder, kMinusCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneEye, plus_progressive, kPlusProgressive)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PassesOnly, minus_cylinder, kMinusCylinder)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PassesOnly, plus_progressive, kPlusProgressive)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimpleCalculate, minus_cylinder, kMinusCylinder, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimpleCalculate, plus_progressive, kPlusProgressive, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimpleCalculate, plus_blank_knife_oval, Eye{400, 0, 0, 0, '1', "Plastic"},
                  true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pictures)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalculateEyes, single_vision_order, test::calcorder::singlevision)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalculateEyes, minus_cylinder_order, test::calcorder::minuscylinder)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalculateEyes, progressive_400_point_trace_order,
                  test::calcorder::progressive)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalculateEyes, blank_knife_edge_oval_order, test::calcorder::blankknifeoval)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
