// The daily export against the plain command-line client on the same SELECT,
// on tables of 1,000,000 and 5,000,000 orders kept as laboratories keep them:
// every order carries about 600 bytes of job data (the job data list of its
// prescription, lens, frame and notes), one order in 50 was received on the
// run date (20,000 and 100,000 rows selected), and `ReceivedDate` is indexed.
//
// The export is the built program's whole run; the client is `mariadb`
// writing the same SELECT into a file. Printed at the end, per size: the
// wall-clock ratio as the run stands and less the program's one-second start
// timer (the wait before the run that the program makes on purpose; goal at
// most 1.3), the ratio of processor time, user and system, each process's
// own (goal at most 0.5), and of peak resident memory (goal at most 1 at
// 1,000,000 orders). Means over the iterations, with the lowest and highest
// iteration beside processor time and memory; the processor figures are
// the steadier ones on a shared machine.
//
// Rows are made on the server (INSERT ... SELECT over a sequence table), so
// seeding 5,000,000 orders takes minutes, not hours. The table grows from
// the first size to the second, so it is seeded once in all.
//
// Needs a server's address in BREVANTH_MYSQL_* (as scripts/test exports it)
// and the built `brevanth` in the build folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "tests/app/exportrun.h"
#include "tests/orderdb/ordertables.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

const char* kSelect =
    "select * from orders where `entereddate` >= \"2108090000\" and `receiveddate` >= "
    "\"2112070000\" and `receiveddate` <= \"2112072359\"";

// One job data list as the order screens write it: name=value lines, per-eye
// values as right;left. Fixed lines first, then the order's own, cut to 600.
const char* kJobDataLines =
    "JOBTYPE=RX\r\nLENSCODE=SV167AR\r\nLENSNAME=Single vision 1.67 aspheric\r\nSPH=-2.25;-2.50\r\n"
    "CYL=-0.75;-0.50\r\nAXIS=175;10\r\nADD=;\r\nPRISM1=0.00;0.00\r\nBASE1=;\r\nPD=31.5;32.0\r\n"
    "HEIGHT=21.0;21.5\r\nFRAMETYPE=FULLMETAL\r\nFRAMENAME=Titan 5204 gunmetal\r\nA=52.0\r\nB=38.5\r\n"
    "DBL=18.0\r\nED=55.5\r\nCOATING=HMC+\r\nTINT=\r\nTINTPERCENT=\r\nBASECURVE=4.00;4.00\r\n"
    "CENTRE=1.8;1.8\r\nEDGE=4.9;4.6\r\nDIAMETER=65;65\r\nSUPPLIER=INHOUSE\r\nTRAY=";

// Everything the runs share, made once; the table only ever grows.
struct World {
  TestDatabase db;
  TempDir dir;
  std::unique_ptr<ExportSandbox> box;
  long rows = 0;
  struct Times {
    double exportseconds = 0;  // the whole run, start timer included
    double clientseconds = 0;
    double exportcpu = 0, clientcpu = 0;  // processor seconds
    double exportkib = 0, clientkib = 0;  // peak resident memory
    // Each iteration's figures, for the spread.
    std::vector<double> exportcpus, clientcpus, exportkibs, clientkibs;
  };
  std::map<long, Times> times;

  World() {
    if (!db.address().password.empty())
      throw std::runtime_error("the export benchmark expects the test server's password-less account");
    db.exec(kOrdersTableDdl);
    db.exec("ALTER TABLE orders ADD KEY ReceivedDate (ReceivedDate)");
    db.exec(kSettingsTableDdl);
    createpricestable(db);
    box = std::make_unique<ExportSandbox>(dir.path());
    box->configure(db.name(), db.address().host, db.address().port, db.address().user, "");
  }

  // Adds orders `rows`+1 .. `total`. Every 50th is received on 7 December
  // 2021, spread over its hours, and entered within the 120 days before it;
  // the others were entered and received in 2020.
  void growto(long total) {
    if (rows >= total) return;
    const std::string first = std::to_string(rows + 1), last = std::to_string(total);
    db.exec(std::string(R"(INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate,
        ReceivedDate, Jobdata, TrackData, JobTray, TargetDays, TotalList, TotalNett, TotalCost, TotalPost,
        SupplierCode, SupplierStatus, FrameStatus, StockPicked, SupplierDelivery, Attributes, Cancelled,
        Version, Completed, LastActivity)
      SELECT seq, CONCAT(RPAD(CONCAT('AC', seq % 500), 10, ' '), 'REF', seq), CONCAT('AC', seq % 500),
        CONCAT('REF', seq), 99,
        IF(seq % 50 = 0, '2112010900', CONCAT('20', LPAD(1 + seq % 12, 2, '0'), LPAD(1 + seq % 28, 2, '0'), '0900')),
        IF(seq % 50 = 0, CONCAT('211207', LPAD((seq DIV 50) % 24, 2, '0'), LPAD(seq % 60, 2, '0')),
           CONCAT('20', LPAD(1 + seq % 12, 2, '0'), LPAD(1 + seq % 28, 2, '0'), '1700')),
        LEFT(CONCAT('ACCOUNT=AC', seq % 500, '\r\nREFERENCE=REF', seq, '\r\n', ')") +
            kJobDataLines + R"(', 'T', seq % 400, '\r\nNOTES=', REPEAT(CONCAT('order ', seq, ' '), 20)), 600),
        'Received', CONCAT('T', seq % 400), 3, 10.5, 9.5, 4.25, 1.0, 'SUP', 2, 'T', 'F', 'D1', 'AB',
        NULL, NULL, NULL, '2112071200'
      FROM seq_)" + first + "_to_" + last);
    rows = total;
    // Both sides then find the day's rows in the server's buffer pool.
    db.query(std::string("SELECT COUNT(*) FROM (") + kSelect + ") AS warm");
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
  w.growto(state.range(0));
  for (auto _ : state) {
    const double start = now();
    ExportResult r = w.box->run({"DATE=211207", w.box->localfolderarg()});
    const double seconds = now() - start;
    if (r.status != 0) state.SkipWithError(("export failed: " + r.output).c_str());
    // Timed without the start timer; both forms are printed at the end.
    state.SetIterationTime(seconds - 1.0);
    const double share = 1.0 / static_cast<double>(state.max_iterations);
    World::Times& t = w.times[state.range(0)];
    t.exportseconds += seconds * share;
    t.exportcpu += r.cpuseconds * share;
    t.exportkib += static_cast<double>(r.peakkib) * share;
    t.exportcpus.push_back(r.cpuseconds);
    t.exportkibs.push_back(static_cast<double>(r.peakkib));
  }
}

void BM_Client(benchmark::State& state) {
  World& w = world();
  w.growto(state.range(0));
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
    rusage usage{};
    if (rc == 0) wait4(pid, &wstatus, 0, &usage);
    const double seconds = now() - start;
    if (rc != 0 || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) state.SkipWithError("mariadb client failed");
    state.SetIterationTime(seconds);
    const double share = 1.0 / static_cast<double>(state.max_iterations);
    World::Times& t = w.times[state.range(0)];
    t.clientseconds += seconds * share;
    t.clientcpu += usageseconds(usage) * share;
    t.clientkib += static_cast<double>(usage.ru_maxrss) * share;
    t.clientcpus.push_back(usageseconds(usage));
    t.clientkibs.push_back(static_cast<double>(usage.ru_maxrss));
  }
}

// Each size's pair runs before the table grows to the next.
BENCHMARK(BM_Export)->Arg(1000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Client)->Arg(1000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(5000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Client)->Arg(5000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// "lowest-highest" of one figure over the iterations, with `decimals` places.
std::string spread(const std::vector<double>& values, double scale, int decimals) {
  if (values.empty()) return "-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return fmt::format("{:.{}f}-{:.{}f}", *low * scale, decimals, *high * scale, decimals);
}

}  // namespace
}  // namespace brevanth::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [orders, t] : brevanth::test::world().times) {
    if (t.clientseconds <= 0 || t.exportseconds <= 0) continue;
    std::printf("%ld orders: export %.3f s, client %.3f s; export / client = %.2f as it stands, "
                "%.2f less the 1 s start timer (goal: at most 1.30)\n",
                orders, t.exportseconds, t.clientseconds, t.exportseconds / t.clientseconds,
                (t.exportseconds - 1.0) / t.clientseconds);
    using brevanth::test::spread;
    std::printf("%ld orders: processor time export %.3f s (%s), client %.3f s (%s); export / client = %.2f "
                "(goal: at most 0.50)\n",
                orders, t.exportcpu, spread(t.exportcpus, 1, 3).c_str(), t.clientcpu,
                spread(t.clientcpus, 1, 3).c_str(), t.exportcpu / t.clientcpu);
    std::printf("%ld orders: peak memory export %.1f MiB (%s), client %.1f MiB (%s); export / client = %.2f%s\n",
                orders, t.exportkib / 1024, spread(t.exportkibs, 1.0 / 1024, 1).c_str(),
                t.clientkib / 1024, spread(t.clientkibs, 1.0 / 1024, 1).c_str(), t.exportkib / t.clientkib,
                orders == 1000000 ? " (goal: at most 1.00)" : "");
  }
  return 0;
}
