// The daily export against the plain command-line client on the same SELECT.
//
// A table of 1,000,000 orders, 20,000 of them received on the run date. The
// export's whole run (the built program, less its one-second start delay) is
// compared with the `mariadb` client writing the same SELECT into a file.
// Goal: the export takes at most 1.3 times as long as the client.
//
// Needs a server's address in BREVANTH_MYSQL_* (as scripts/test exports it)
// and the built `brevanth` in the build folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "tests/app/exportrun.h"
#include "tests/app/ordertables.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

const char* kSelect =
    "select * from orders where `entereddate` >= \"2108090000\" and `receiveddate` >= "
    "\"2112070000\" and `receiveddate` <= \"2112072359\"";

// Everything the two runs share, made once.
struct World {
  TestDatabase db;
  TempDir dir;
  std::unique_ptr<ExportSandbox> box;
  double exportseconds = 0;
  double clientseconds = 0;

  World() {
    db.exec(kOrdersTableDdl);
    db.exec(kSettingsTableDdl);
    createpricestable(db);
    // Every 50th order is received on 7 December 2021, spread over its hours,
    // and entered within the 120 days before it; the others were entered and
    // received in 2020.
    db.exec(R"(INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate,
        ReceivedDate, Jobdata, TrackData, JobTray, TargetDays, TotalList, TotalNett, TotalCost, TotalPost,
        SupplierCode, SupplierStatus, FrameStatus, StockPicked, SupplierDelivery, Attributes, Cancelled,
        Version, Completed, LastActivity)
      SELECT seq, CONCAT(RPAD(CONCAT('AC', seq % 500), 10, ' '), 'REF', seq), CONCAT('AC', seq % 500),
        CONCAT('REF', seq), 99,
        IF(seq % 50 = 0, '2112010900', CONCAT('20', LPAD(1 + seq % 12, 2, '0'), LPAD(1 + seq % 28, 2, '0'), '0900')),
        IF(seq % 50 = 0, CONCAT('211207', LPAD((seq DIV 50) % 24, 2, '0'), LPAD(seq % 60, 2, '0')),
           CONCAT('20', LPAD(1 + seq % 12, 2, '0'), LPAD(1 + seq % 28, 2, '0'), '1700')),
        REPEAT('x', 120), 'track', 'T1', 3, 10.5, 9.5, 4.25, 1.0, 'SUP', 2, 'T', 'F', 'D1', 'AB',
        NULL, NULL, NULL, '2112071200'
      FROM seq_1_to_1000000)");
    box = std::make_unique<ExportSandbox>(dir.path());
    box->configure(db.name(), db.address().host, db.address().port, db.address().user, "");
    // Both sides then find the table in the server's buffer pool.
    db.query(std::string("SELECT COUNT(*) FROM (") + kSelect + ") AS warm");
    if (!db.address().password.empty())
      throw std::runtime_error("the export benchmark expects the test server's password-less account");
  }
};

World& world() {
  static World w;
  return w;
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_Export(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    const double start = now();
    ExportResult r = w.box->run({"DATE=211207", w.box->localfolderarg()});
    // The run starts one second after the program does.
    const double seconds = now() - start - 1.0;
    if (r.status != 0) state.SkipWithError(("export failed: " + r.output).c_str());
    state.SetIterationTime(seconds);
    w.exportseconds += seconds / static_cast<double>(state.max_iterations);
  }
}

void BM_Client(benchmark::State& state) {
  World& w = world();
  const ServerAddress& a = w.db.address();
  const std::string out = (w.dir.path() / "client.txt").string();
  for (auto _ : state) {
    std::vector<std::string> args{"mariadb", "--no-defaults", "--batch", "-h", a.host, "-P",
                                  std::to_string(a.port), "-u", a.user, w.db.name(), "-e", kSelect};
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const double start = now();
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "mariadb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int wstatus = 0;
    if (rc == 0) waitpid(pid, &wstatus, 0);
    const double seconds = now() - start;
    if (rc != 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) state.SkipWithError("mariadb client failed");
    state.SetIterationTime(seconds);
    w.clientseconds += seconds / static_cast<double>(state.max_iterations);
  }
}

BENCHMARK(BM_Export)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Client)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevanth::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& w = brevanth::test::world();
  if (w.clientseconds > 0)
    std::printf("export / client = %.3f / %.3f s = %.2f (goal: at most 1.30)\n", w.exportseconds,
                w.clientseconds, w.exportseconds / w.clientseconds);
  return 0;
}
