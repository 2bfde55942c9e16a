// Opening and walking a client dataset of 100,000 rows of 26 columns,
// against fetching the same rows with the `mariadb` command-line client.
//
// Needs the test server (BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD); it
// makes and drops a database of its own. Prints the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/sqlidentifier.h"

extern char** environ;

namespace brevanth {
namespace {

constexpr int kRows = 100000;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string g_db;
std::map<std::string, double> g_seconds;  // mean wall time per iteration

void Configure(TSQLConnection& c, const std::string& database) {
  c.SetParam("HostName", Env("BREVANTH_MYSQL_HOST"));
  c.SetParam("Port", Env("BREVANTH_MYSQL_PORT"));
  c.SetParam("User_Name", Env("BREVANTH_MYSQL_USER"));
  c.SetParam("Password", Env("BREVANTH_MYSQL_PASSWORD"));
  c.SetParam("Database", database);
}

void MakeData() {
  g_db = "bench_cds_" + std::to_string(getpid());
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

void Record(const std::string& name, double seconds, int64_t iterations) {
  if (iterations > 0) g_seconds[name] = seconds / static_cast<double>(iterations);
}

void OpenAndWalk(benchmark::State& state, bool copyTexts) {
  TSQLConnection con;
  Configure(con, g_db);
  con.Open();
  auto once = [&] {
    auto t0 = std::chrono::steady_clock::now();
    TSQLDataSet q;
    q.SetSQLConnection(&con);
    q.SetCommandText("SELECT * FROM orders");
    TDataSetProvider dsp;
    dsp.DataSet = &q;
    dsp.Options = poRetainServerOrder;
    TClientDataSet cds;
    cds.SetProvider(&dsp);
    cds.Open();
    size_t bytes = 0;
    int n = cds.FieldCount();
    for (cds.First(); !cds.Eof(); cds.Next())
      for (int i = 0; i < n; ++i) {
        if (copyTexts) bytes += cds.Fields(i).AsString().size();
        else bytes += cds.Fields(i).AsStringView().size();
      }
    benchmark::DoNotOptimize(bytes);
    if (cds.RecordCount() != kRows) state.SkipWithError("wrong row count");
    cds.Close();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  once();  // fills the server's and the allocator's caches; not timed
  double total = 0;
  for (auto _ : state) total += once();
  Record(copyTexts ? "copy" : "view", total, state.iterations());
}

void BM_ClientDataSetOpenWalk(benchmark::State& state) { OpenAndWalk(state, false); }
void BM_ClientDataSetOpenWalkAsString(benchmark::State& state) { OpenAndWalk(state, true); }

void BM_MariadbCli(benchmark::State& state) {
  std::string host = Env("BREVANTH_MYSQL_HOST"), port = Env("BREVANTH_MYSQL_PORT"), user = Env("BREVANTH_MYSQL_USER");
  std::string sql = "SELECT * FROM " + quoteidentifier(g_db) + ".orders";
  std::vector<std::string> args = {"mariadb", "-h", host, "-P", port, "-u", user, "--batch", "--skip-column-names",
                                   "-e", sql};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The password goes through the client's environment, never on the command line.
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  envStore.push_back("MYSQL_PWD=" + Env("BREVANTH_MYSQL_PASSWORD"));
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  // One run of the client: its wall time, or a negative value when it failed.
  auto once = [&]() -> double {
    auto t0 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "mariadb", &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  once();  // as above: not timed
  double total = 0;
  for (auto _ : state) {
    double t = once();
    if (t < 0) {
      state.SkipWithError("the mariadb client failed");
      break;
    }
    total += t;
  }
  Record("cli", total, state.iterations());
}

BENCHMARK(BM_ClientDataSetOpenWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ClientDataSetOpenWalkAsString)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MariadbCli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace brevanth

int main(int argc, char** argv) {
  using namespace brevanth;
  if (Env("BREVANTH_MYSQL_HOST").empty() || Env("BREVANTH_MYSQL_PORT").empty()) {
    std::fprintf(stderr, "clientdataset_bench needs a server: set BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD\n");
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
  if (g_seconds.count("cli") && g_seconds["cli"] > 0) {
    for (const char* k : {"view", "copy"})
      if (g_seconds.count(k))
        std::printf("ratio client dataset open+walk (%s) / mariadb client: %.2f (%.1f ms vs %.1f ms)\n",
                    k == std::string("view") ? "views" : "AsString", g_seconds[k] / g_seconds["cli"],
                    g_seconds[k] * 1000, g_seconds["cli"] * 1000);
  }
  return 0;
}
