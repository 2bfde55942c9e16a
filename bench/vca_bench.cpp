// VCA records at the sizes tracers send: both eyes of 400 or 1000 points,
// read from the tag list and written back, in the ASCII and binary forms,
// and a whole record split from its text. The order session does this for
// every order it loads or sends on.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"

namespace brevanth {
namespace {

// A record holding both eyes of `points` points in the given trace mode.
tomafileobj MakeRecord(int32_t points, char mode) {
  tradiilist right, left;
  for (int32_t i = 0; i < points; ++i) right.addradiilist(i * 360.0 / points, 2400 + (i * 7919 % 200));
  right.trcfmtstr = std::string(1, mode) + ";" + std::to_string(points) + ";E;R;F";
  left.mirrorshape(&right);
  tomafileobj record;
  record.omalist = {"REQ=FIL", "JOB=123456", "DO=B"};
  tradiilist writer;
  writer.passradiilisttoomalist2(record.omalist, &right, &left, true);
  record.listtoomastr();
  return record;
}

void BM_ReadTraces(benchmark::State& state) {
  const tomafileobj record = MakeRecord(static_cast<int32_t>(state.range(0)),
                                        state.range(1) ? '3' : '1');
  for (auto _ : state) {
    tradiilist shape, right, left;
    benchmark::DoNotOptimize(shape.extractradiilistfromomalist2(record.omalist, &right, &left, true));
  }
}
BENCHMARK(BM_ReadTraces)->Args({400, 0})->Args({400, 1})->Args({1000, 0})->Args({1000, 1});

void BM_WriteTraces(benchmark::State& state) {
  const tomafileobj record = MakeRecord(static_cast<int32_t>(state.range(0)),
                                        state.range(1) ? '3' : '1');
  tradiilist shape, right, left;
  shape.extractradiilistfromomalist2(record.omalist, &right, &left, true);
  for (auto _ : state) {
    StringList list = record.omalist;
    shape.passradiilisttoomalist2(list, &right, &left, true);
    benchmark::DoNotOptimize(list.size());
  }
}
BENCHMARK(BM_WriteTraces)->Args({400, 0})->Args({400, 1})->Args({1000, 0})->Args({1000, 1});

void BM_SplitAndCheck(benchmark::State& state) {
  const tomafileobj record = MakeRecord(static_cast<int32_t>(state.range(0)), '3');
  for (auto _ : state) {
    tomafileobj copy;
    copy.omastr = record.omastr;
    copy.omastrtolist();
    benchmark::DoNotOptimize(copy.checkvalidtrace());
  }
}
BENCHMARK(BM_SplitAndCheck)->Arg(400)->Arg(1000);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
