// Loading a lenses file of 200,000 lines with its key index, against reading
// the file's bytes and splitting them into lines.
//
// The goal: a load, its key index included, takes at most twice the plain
// read and split; BM_LoadLensesVsReadAndSplit reports the ratio of the two.
#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "catalogue/dataobj.h"
#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "foundation/keyindex.h"
#include "platform/atomicfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

constexpr int kLines = 200000;

// A lenses file as laboratories deliver them: a title and one line per lens
// code.
struct lensfile {
  test::TempDir dir;
  std::string folder = dir.path().string() + "/";
  std::string name = folder + "Lenses.7";
  lensfile() {
    std::string text =
        "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
        "Source,Min.Ht.,Abbe,Density,Frame,Apps\r\n";
    for (int n = 1; n <= kLines; ++n) {
      const std::string code = "LNS" + std::to_string(1000000 + n);
      text += code + ",CR39,Clear,Single Vision,Regular,Lens " + code +
              " aspheric 1.6 hard coated,AR" + std::to_string(n % 7) +
              ",HC1,TF1,0,1600,1,O,0,Maker,18M:-5:B28,42,1.30,1,C:Q:\r\n";
    }
    WriteFileAtomic(name, text);
  }
};

lensfile& file() {
  static lensfile f;
  return f;
}

// Wall-clock and this thread's processor time of one step, in seconds; on a
// machine shared with other work the processor time is the steadier figure.
struct steptime {
  double wall = 0, cpu = 0;
  steptime& operator+=(const steptime& o) {
    wall += o.wall;
    cpu += o.cpu;
    return *this;
  }
};

double threadcpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class stepclock {
 public:
  steptime elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            threadcpu() - cpu_};
  }

 private:
  std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
  double cpu_ = threadcpu();
};

steptime readandsplitonce() {
  const stepclock clock;
  std::string bytes;
  ReadFileBytes(file().name, bytes);
  StringList lines;
  for (size_t pos = 0; pos < bytes.size();) {
    const char* at = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    size_t end = at == nullptr ? bytes.size() : static_cast<size_t>(at - bytes.data());
    size_t stop = end > pos && bytes[end - 1] == '\r' ? end - 1 : end;
    lines.emplace_back(bytes, pos, stop - pos);
    pos = end + 1;
  }
  benchmark::DoNotOptimize(lines.data());
  return clock.elapsed();
}

void BM_ReadAndSplitLines(benchmark::State& state) {
  file();
  for (auto _ : state) benchmark::DoNotOptimize(readandsplitonce().wall);
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

steptime loadonce(tcatalogueoptions& options) {
  const stepclock clock;
  tdataobj catalogue(&options);
  catalogue.Loadlenslist();
  benchmark::DoNotOptimize(catalogue.LensHashedlist.count());
  return clock.elapsed();
}

// Each iteration times one plain read and split and one load, one after the
// other, so that both meet the same machine; the counters give the means and
// their ratio (wall-clock, and processor time of this thread). With the
// argument 1 the companion is read (the usual load), with 0 it is removed first and the load builds and writes it (the first
// load of a new version).
void BM_LoadLensesVsReadAndSplit(benchmark::State& state) {
  const bool companion = state.range(0) == 1;
  tcatalogueoptions options;
  options.filesfolder = file().folder;
  loadonce(options);  // writes the companion
  steptime plain, load;
  for (auto _ : state) {
    if (!companion) std::filesystem::remove(file().folder + "Lenseshash.7");
    plain += readandsplitonce();
    load += loadonce(options);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_split_ms"] = plain.wall / n * 1000;
  state.counters["load_ms"] = load.wall / n * 1000;
  state.counters["ratio"] = load.wall / plain.wall;
  state.counters["ratio_cpu"] = load.cpu / plain.cpu;
}
BENCHMARK(BM_LoadLensesVsReadAndSplit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
