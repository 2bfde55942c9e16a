// Writing the glazing cells back when the object goes: thirteen cells of
// some fifteen keys each, and their include and exclude lists, into
// "Glazingcells.ini" of the files folder. Each write reaching the disk on
// its own made this over a second; held and written once it should be a few
// milliseconds.
#include <string>

#include <benchmark/benchmark.h>

#include "operations/common/glazingcells.h"
#include "recordtables/zyfolders.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

void BM_SaveGlazingCells(benchmark::State& state) {
  test::TempDir dir;
  const std::string saved = zyfilesfolder;
  zyfilesfolder = dir.path().string() + "/";
  {
    glazingcellarray cells;
    for (auto& cell : cells.celldata) {
      cell->includecodes = {"SV15", "SV16", "PR15"};
      cell->excludecodes = {"GL17"};
    }
    for (auto _ : state) benchmark::DoNotOptimize(cells.savecelldata());
  }
  zyfilesfolder = saved;
}
BENCHMARK(BM_SaveGlazingCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
