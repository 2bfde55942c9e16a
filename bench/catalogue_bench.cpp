// Loading a lenses file of 20,000, 200,000 and 2,000,000 lines with its key
// index, against reading the file's bytes and splitting them into lines.
//
// The goal: a load, its key index and the companion's check included, takes
// at most 1.5 times the plain read and split of the same file. Each
// iteration times one read and split and one load, one after the other, so
// both meet the same machine and the same page cache; the counters give the
// means (read_split_ms beside load_ms), their ratio (wall-clock, and this
// thread's processor time, the steadier figure on a shared machine) and the
// goal. The key index makes its hash at the first look-up by name, so the
// first look-up after each load is timed apart (first_lookup_ms, outside
// the ratio). The second argument 1 reads the companion (the usual load), 0
// removes it first so the load builds and writes it (the first load of a new
// version; no goal).
#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/stepclock.h"
#include "catalogue/dataobj.h"
#include "foundation/delimited.h"
#include "foundation/keyindex.h"
#include "foundation/listfiles.h"
#include "platform/atomicfile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A lenses file as laboratories deliver them: a title and one line per lens
// code.
struct lensfile {
  test::TempDir dir;
  std::string folder = dir.path().string() + "/";
  std::string name = folder + "Lenses.7";
  explicit lensfile(int lines) {
    std::string text =
        "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
        "Source,Min.Ht.,Abbe,Density,Frame,Apps\r\n";
    for (int n = 1; n <= lines; ++n) {
      const std::string code = "LNS" + std::to_string(1000000 + n);
      text += code + ",CR39,Clear,Single Vision,Regular,Lens " + code +
              " aspheric 1.6 hard coated,AR" + std::to_string(n % 7) +
              ",HC1,TF1,0,1600,1,O,0,Maker,18M:-5:B28,42,1.30,1,C:Q:\r\n";
    }
    WriteFileAtomic(name, text);
  }
};

// One file per size, made at its first use; only the size in use is kept.
lensfile& file(int lines) {
  static std::unique_ptr<lensfile> f;
  static int made = 0;
  if (made != lines) {
    f.reset();
    f = std::make_unique<lensfile>(lines);
    made = lines;
  }
  return *f;
}

// The baseline: the file read in pieces of 256 KiB, as the load reads it,
// and split at line ends into a fresh list, as the load's own list is fresh;
// no digest, no index. (Reading the whole file into one buffer first would
// pay a page fault for every page of a buffer the size of the file.)
steptime readandsplitonce(const std::string& name) {
  const stepclock clock;
  StringList lines;
  std::string carry;
  ReadFilePieces(name, 256 * 1024, [&](std::string_view piece) {
    size_t pos = 0;
    while (pos < piece.size()) {
      const char* at = static_cast<const char*>(std::memchr(piece.data() + pos, '\n', piece.size() - pos));
      if (at == nullptr) {
        carry.append(piece.substr(pos));
        break;
      }
      const size_t end = static_cast<size_t>(at - piece.data());
      std::string_view line = piece.substr(pos, end - pos);
      if (!carry.empty()) {
        carry.append(line);
        line = carry;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.emplace_back(line);
      carry.clear();
      pos = end + 1;
    }
    return true;
  });
  if (!carry.empty()) lines.push_back(carry);
  benchmark::DoNotOptimize(lines.data());
  return clock.elapsed();
}

// The load, and after it the first look-up of a lens code.
steptime loadonce(tcatalogueoptions& options, steptime* firstlookup = nullptr) {
  const stepclock clock;
  tdataobj catalogue(&options);
  catalogue.Loadlenslist();
  benchmark::DoNotOptimize(catalogue.LensHashedlist.count());
  const steptime load = clock.elapsed();
  const stepclock lookup;
  benchmark::DoNotOptimize(catalogue.LensHashedlist.indexofname("LNS1000001"));
  if (firstlookup != nullptr) *firstlookup += lookup.elapsed();
  return load;
}

void BM_LoadLensesVsReadAndSplit(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const bool companion = state.range(1) == 1;
  const lensfile& f = file(lines);
  tcatalogueoptions options;
  options.filesfolder = f.folder;
  loadonce(options);  // writes the companion
  readandsplitonce(f.name);
  steptime plain, load, firstlookup;
  for (auto _ : state) {
    if (!companion) std::filesystem::remove(f.folder + "Lenseshash.7");
    plain += readandsplitonce(f.name);
    load += loadonce(options, &firstlookup);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_split_ms"] = plain.wall / n * 1000;
  state.counters["load_ms"] = load.wall / n * 1000;
  state.counters["first_lookup_ms"] = firstlookup.wall / n * 1000;
  state.counters["ratio"] = load.wall / plain.wall;
  state.counters["ratio_cpu"] = load.cpu / plain.cpu;
  if (companion) state.counters["ratio_goal"] = 1.5;
}
BENCHMARK(BM_LoadLensesVsReadAndSplit)
    ->ArgsProduct({{20000, 200000, 2000000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevanth

BENCHMARK_MAIN();
