// The memory a client dataset's Refresh needs beyond the rows it holds, for
// 150,000 rows of 26 columns: the peak resident size during the refresh
// above the resident size before it (the loaded rows included), next to
// what the rows themselves take. A refresh that held the old rows while it
// read the new ones would need about the rows' size again.
//
// Needs the test server (BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD); it
// makes and drops a database of its own. The peak is the kernel's high-water
// mark of the process (VmHWM), reset before each step (/proc/self/clear_refs).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/db/clientdataset.h"
#include "bench/benchorders.h"
#include "platform/db/dbx.h"
#include "platform/sqlidentifier.h"

namespace brevanth {
namespace {

constexpr int kRows = 150000;


std::string g_db;


// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) * 1024.0;
  return -1;
}

// Sets the high-water mark back to the resident size now.
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  return static_cast<bool>(out.flush());
}

void BM_ClientDataSetRefresh(benchmark::State& state) {
  TSQLConnection con;
  bench::Configure(con, g_db);
  con.Open();
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText("SELECT * FROM orders");
  TDataSetProvider dsp;
  dsp.DataSet = &q;
  dsp.Options = poRetainServerOrder;
  TClientDataSet cds;
  cds.SetProvider(&dsp);
  const double empty = StatusBytes("VmRSS");
  cds.Open();
  cds.Refresh();  // the allocator's own first growth is not the refresh's
  const double rows = StatusBytes("VmRSS") - empty;
  double above = 0, seconds = 0;
  for (auto _ : state) {
    const double before = StatusBytes("VmRSS");
    if (!ResetPeak()) {
      state.SkipWithError("cannot reset the peak (/proc/self/clear_refs)");
      break;
    }
    const auto t0 = std::chrono::steady_clock::now();
    cds.Refresh();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    above = std::max(above, StatusBytes("VmHWM") - before);
    if (cds.RecordCount() != kRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows_MB"] = rows / 1e6;
  state.counters["peak_above_MB"] = above / 1e6;
  std::printf("%d rows hold %.1f MB; a refresh peaks %.1f MB above the resident size before it (%.0f ms each)\n", kRows,
              rows / 1e6, above / 1e6, state.iterations() ? seconds * 1000 / static_cast<double>(state.iterations()) : 0);
}

BENCHMARK(BM_ClientDataSetRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace brevanth

int main(int argc, char** argv) {
  using namespace brevanth;
  return bench::RunOverOrdersData(argc, argv, "refresh_bench", "bench_refresh_", kRows, g_db);
}
