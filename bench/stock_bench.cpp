// Stock receipts and issues on the items of one family (the rows whose codes
// share their first five characters, which the inventory loads together),
// at 40 and at 20,000 items. Each movement takes its transaction number,
// holds the item under the server lock, reads its row again from the server
// and writes its line and the item's new level.
//
// Goal: at most 5 ms median per movement with a local MariaDB, alike at 40
// and at 20,000 items, and no movement waiting on the reload throttle (a
// 100 ms pause) unless its family really was loaded again.
//
// One movement an iteration, timed alone (manual time), so the benchmark's
// time is the mean movement. Counters, in ms: the median, the 10th and 90th
// percentiles and the slowest movement, and the median of the program's own
// processor time per movement (a busy machine shows in the wall clock, not
// there); then the movements that took over
// 50 ms, the movements that loaded their family again (each load counts
// towards the 100 ms pause), and the family's first movement (which loads
// the family), timed apart. A movement on
// an item waits outside the timing until a second has passed since the
// item's last one: a line's key holds its second.
//
// Needs a server's address in BREVANTH_MYSQL_* (as scripts/test exports it).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench/stepclock.h"
#include "operations/inventory/invenobj.h"
#include "recordtables/jarsession.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartLevel = 100000;
constexpr auto kItemSpacing = std::chrono::milliseconds(1050);

// The product default row "ABC" and `size` lens items of it, stored as this
// system leaves its rows (empty texts and zeros, no NULLs), so that a
// movement writes only the columns it changes.
class StockFamily {
 public:
  explicit StockFamily(int size) {
    jarfinalization();
    makeinventorydatabase(db_, files_);
    conn_ = std::make_unique<InventoryConnection>(db_, files_, "BENCH");
    codes_.reserve(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
      const double sph = -12.5 + 0.25 * (i % 100);
      const double cyl = 0.25 * ((i / 100) % 5);
      codes_.push_back(fmt::format("L-ABC{:02}{:+06.2f}{:+06.2f}", 50 + i / 500, sph, cyl));
    }
    db_.exec("INSERT INTO inv_header (Code, Description, Level, Supplier1Cost) VALUES ('ABC', 'Lens ABC', 0, 2.5)");
    for (size_t first = 0; first < codes_.size(); first += 1000) {
      std::string sql = "INSERT INTO inv_header (Code, Description, Level, Supplier1Cost, Bin) VALUES ";
      for (size_t i = first; i < std::min(codes_.size(), first + 1000); ++i)
        sql += fmt::format("{}('{}', 'Lens ABC', {}, 2.5, 'PK1')", i == first ? "" : ",", codes_[i], kStartLevel);
      db_.exec(sql);
    }
    db_.exec(
        "UPDATE inv_header SET Category = '', PackSize = 0, PackUnit = 0, Available = 0, ReorderMethod = 0, "
        "SafetyLevel = 0, TriggerLevel = 0, MinOrderQty = 0, Supplier1 = '', Supplier1LeadTime = 0, "
        "Supplier1LastCost = 0, Supplier2 = '', Supplier2LeadTime = 0, Supplier2Cost = 0, Supplier2LastCost = 0, "
        "Calc_AverageCost = 0, LastReorder = '', MaxTriggerx = 0, Cat1 = '', Cat2 = '', Cat3 = '', Cat4 = '', "
        "Cat5 = '', Cat6 = '', Labnum = '', Created = '', OverstockLevel = 0, OverstockBin = '', ExpectDate = '', "
        "ZeroCounted = '0', LastCounted = ''");
    last_.assign(codes_.size(), Clock::time_point());
  }
  ~StockFamily() {
    conn_.reset();
    jarfinalization();
  }
  StockFamily(const StockFamily&) = delete;
  StockFamily& operator=(const StockFamily&) = delete;

  bool opened() const { return conn_->opened(); }
  tInvenObj& inv() const { return conn_->inv(); }
  size_t size() const { return codes_.size(); }
  TestDatabase& db() { return db_; }

  // The next item in turn, once a second has passed since its last
  // movement ended.
  const std::string& next() {
    current_ = turn_++ % codes_.size();
    std::this_thread::sleep_until(last_[current_] + kItemSpacing);
    return codes_[current_];
  }
  // The movement of the item next() gave has ended.
  void moved() { last_[current_] = Clock::now(); }

 private:
  TestDatabase db_;
  TempDir files_;
  std::unique_ptr<InventoryConnection> conn_;
  std::vector<std::string> codes_;
  std::vector<Clock::time_point> last_;
  size_t turn_ = 0;
  size_t current_ = 0;
};

enum class Movement { receipt, issue };

void runmovements(benchmark::State& state, Movement kind) {
  StockFamily family(static_cast<int>(state.range(0)));
  if (!family.opened()) {
    state.SkipWithError("the inventory did not open");
    return;
  }
  tInvenObj& inv = family.inv();
  int loads = 0;  // movements that loaded their family again
  auto move = [&](const std::string& code) {
    int64_t number = 0;
    const int32_t loadsbefore = inv.loadcount;
    const stepclock clock;
    if (kind == Movement::receipt)
      inv.Setstockreceipt(number, code, 1, "BENCH", "ACME");
    else
      inv.Setstockissue(number, code, 1, "BENCH", "", "");
    const steptime step = clock.elapsed();
    family.moved();
    if (inv.loadcount != loadsbefore) ++loads;
    return step;
  };
  const double first = move(family.next()).wall;
  loads = 0;
  std::vector<double> ms, cpums;
  for (auto _ : state) {
    const steptime step = move(family.next());
    state.SetIterationTime(step.wall);
    ms.push_back(step.wall * 1000);
    cpums.push_back(step.cpu * 1000);
  }
  if (!inv.Txerrlog.empty()) {
    state.SkipWithError(("a movement failed: " + inv.Txerrlog.front()).c_str());
    return;
  }
  const std::string moved = family.db().cell("SELECT COUNT(*) FROM inv_tx");
  if (moved != std::to_string(ms.size() + 1)) {
    state.SkipWithError(("lines written: " + moved).c_str());
    return;
  }
  setspreadcounters(state, ms, cpums, "ms");
  state.counters["over_50ms"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 50; }));
  state.counters["family_loads"] = loads;
  state.counters["first_ms"] = first * 1000;
  state.SetLabel("goal: median at most 5 ms, no family loads after the first");
}

void BM_StockReceipt(benchmark::State& state) { runmovements(state, Movement::receipt); }
void BM_StockIssue(benchmark::State& state) { runmovements(state, Movement::issue); }

BENCHMARK(BM_StockReceipt)
    ->ArgName("items")
    ->Arg(40)
    ->Arg(20000)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockIssue)
    ->ArgName("items")
    ->Arg(40)
    ->Arg(20000)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevanth::test

BENCHMARK_MAIN();
