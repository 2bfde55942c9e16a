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
#include "platform/db/dbx.h"
#include "platform/sqlidentifier.h"

namespace brevanth {
namespace {

constexpr int kRows = 150000;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string g_db;

void Configure(TSQLConnection& c, const std::string& database) {
  c.SetParam("HostName", Env("BREVANTH_MYSQL_HOST"));
  c.SetParam("Port", Env("BREVANTH_MYSQL_PORT"));
  c.SetParam("User_Name", Env("BREVANTH_MYSQL_USER"));
  c.SetParam("Password", Env("BREVANTH_MYSQL_PASSWORD"));
  c.SetParam("Database", database);
}

void MakeData() {
  g_db = "bench_refresh_" + std::to_string(getpid());
  TSQLConnection c;
  Configure(c, "");
  c.ExecuteDirect("CREATE DATABASE " + quoteidentifier(g_db) + " CHARACTER SET utf8mb4");
  c.ExecuteDirect("USE " + quoteidentifier(g_db));
  c.ExecuteDirect(
      "CREATE TABLE orders (AutoJobnum INT NOT NULL PRIMARY KEY, OrderId VARCHAR(40) NOT NULL,"
      " AccountNo VARCHAR(10), Reference VARCHAR(30), OrderStatus INT, EnteredDate VARCHAR(12),"
      " ReceivedDate VARCHAR(12), JobData TEXT, TrackData VARCHAR(100), JobTray VARCHAR(8), TargetDays SMALLINT,"
      " TotalList FLOAT, TotalNett FLOAT, TotalCost FLOAT, TotalPost FLOAT, SupplierCode VARCHAR(8),"
      " SupplierStatus SMALLINT, FrameStatus CHAR(1), StockPicked CHAR(1), SupplierDelivery CHAR(6),"
      " Attributes VARCHAR(10), Cancelled VARCHAR(10), Version VARCHAR(2), Completed VARCHAR(10),"
      " LastActivity VARCHAR(10), Changed DATETIME)");
  c.ExecuteDirect(
      "INSERT INTO orders SELECT seq, CONCAT(RPAD(CONCAT('ACC', seq MOD 500), 10, ' '), 'REF', seq),"
      " CONCAT('ACC', seq MOD 500), CONCAT('REF', seq), seq MOD 100, '2412141030', IF(seq MOD 3 = 0, NULL, '2412151200'),"
      " CONCAT('SPH=-1.25;-1.50\\nCYL=0.50;0.75\\nAXIS=90;85\\nLENS=PX', seq), 'Tracked at line 4', CONCAT('T', seq MOD 999),"
      " 5, 12.5, 10.25, 4.75, 1.5, 'SUP1', 2, 'T', 'F', 'DEL123', 'AB', NULL, '01', NULL, '2412141100',"
      " '2024-12-14 10:30:00' FROM seq_1_to_" + std::to_string(kRows));
}

void DropData() {
  TSQLConnection c;
  Configure(c, "");
  c.ExecuteDirect("DROP DATABASE IF EXISTS " + quoteidentifier(g_db));
}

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
  Configure(con, g_db);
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
  if (Env("BREVANTH_MYSQL_HOST").empty() || Env("BREVANTH_MYSQL_PORT").empty()) {
    std::fprintf(stderr, "refresh_bench needs a server: set BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  try {
    MakeData();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot make the benchmark data: %s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  try {
    DropData();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot drop %s: %s\n", g_db.c_str(), e.what());
  }
  return 0;
}
