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
#include "bench/benchorders.h"
#include "platform/db/dbx.h"
#include "platform/sqlidentifier.h"

extern char** environ;

namespace brevanth {
namespace {

constexpr int kRows = 100000;


std::string g_db;
std::map<std::string, double> g_seconds;  // mean wall time per iteration


void Record(const std::string& name, double seconds, int64_t iterations) {
  if (iterations > 0) g_seconds[name] = seconds / static_cast<double>(iterations);
}

void OpenAndWalk(benchmark::State& state, bool copyTexts) {
  TSQLConnection con;
  bench::Configure(con, g_db);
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
  std::string host = bench::Env("BREVANTH_MYSQL_HOST"), port = bench::Env("BREVANTH_MYSQL_PORT"), user = bench::Env("BREVANTH_MYSQL_USER");
  std::string sql = "SELECT * FROM " + quoteidentifier(g_db) + ".orders";
  std::vector<std::string> args = {"mariadb", "-h", host, "-P", port, "-u", user, "--batch", "--skip-column-names",
                                   "-e", sql};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The password goes through the client's environment, never on the command line.
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  envStore.push_back("MYSQL_PWD=" + bench::Env("BREVANTH_MYSQL_PASSWORD"));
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
  if (const int status = bench::RunOverOrdersData(argc, argv, "clientdataset_bench", "bench_cds_", kRows, g_db); status != 0)
    return status;
  if (g_seconds.count("cli") && g_seconds["cli"] > 0) {
    for (const char* k : {"view", "copy"})
      if (g_seconds.count(k))
        std::printf("ratio client dataset open+walk (%s) / mariadb client: %.2f (%.1f ms vs %.1f ms)\n",
                    k == std::string("view") ? "views" : "AsString", g_seconds[k] / g_seconds["cli"],
                    g_seconds[k] * 1000, g_seconds["cli"] * 1000);
  }
  return 0;
}
