// Frame-shape trace operations at the sizes the device records use.
//
// The calculation asks the radius at every whole degree of a shape; the
// record writers resample to 400 or 1024 points and write radii strings.
// These show what one such pass costs with the text items the traces keep.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "lenscalc/shapes/radiilist.h"

namespace brevanth {
namespace {

void LoadShape(tradiilist& shape, int32_t points) {
  shape.clear();
  for (int32_t i = 0; i < points; ++i) {
    shape.addradiilist(i * 360.0 / points, 2400 + (i * 7919 % 200));
  }
  shape.findabed();
}

void BM_RadiusAtEveryDegree(benchmark::State& state) {
  tradiilist shape;
  LoadShape(shape, static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int angle = 0; angle < 360; ++angle) sum += shape.findradiusforangle(angle);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RadiusAtEveryDegree)->Arg(360)->Arg(400)->Arg(1024);

void BM_Resample(benchmark::State& state) {
  tradiilist source;
  LoadShape(source, 400);
  for (auto _ : state) {
    tradiilist shape;
    shape.copyradii(&source);
    shape.convertshape(static_cast<int32_t>(state.range(0)));
    benchmark::DoNotOptimize(shape.a);
  }
}
BENCHMARK(BM_Resample)->Arg(128)->Arg(1024);

void BM_RadiiStringRoundTrip(benchmark::State& state) {
  tradiilist source;
  LoadShape(source, 400);
  for (auto _ : state) {
    tradiilist shape;
    shape.loadfromradiistr(source.makeradiistr(true));
    benchmark::DoNotOptimize(shape.a);
  }
}
BENCHMARK(BM_RadiiStringRoundTrip);

void BM_AmendAndCentre(benchmark::State& state) {
  tradiilist source;
  LoadShape(source, 400);
  for (auto _ : state) {
    tradiilist shape;
    shape.copyradii(&source);
    shape.amendshape(5200, 4000);
    shape.centreshape();
    benchmark::DoNotOptimize(shape.a);
  }
}
BENCHMARK(BM_AmendAndCentre);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
