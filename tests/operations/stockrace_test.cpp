// Two programs issuing from one item at the same time: each in its own
// process with its own connections; no transaction number is shared and no
// movement is lost.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "operations/inventory/invenobj.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/forkedprograms.h"
#include "tests/operations/inventoryfixture.h"

namespace brevanth {
namespace {

constexpr int kEach = 200;
constexpr int kStart = 1000;
const char* const kItem = "L-ABC65+01.00+00.50";

// One program's issues; the numbers it got, or none when it could not open.
std::vector<int64_t> issue(test::TestDatabase& db, const test::TempDir& files, int program) {
  std::vector<int64_t> got;
  test::InventoryConnection conn(db, files, "P" + std::to_string(program));
  if (!conn.opened()) return got;
  tzyinvtx& tx = *zyinvtxobj();
  for (int i = 0; i < kEach; ++i) {
    // Each line a second of its own: the key allows one line of an item a second.
    tx.overridetime = fmt::format("{:02}0101{:02}{:02}{:02}", program, i / 3600, (i / 60) % 60, i % 60);
    int64_t n = 0;
    conn.inv().Setstockissue(n, kItem, 1, "JOB" + std::to_string(i), "", "");
    got.push_back(n);
  }
  if (!conn.inv().Txerrlog.empty()) got.clear();
  return got;
}

TEST(StockRace, TwoProgramsIssuingFromOneItemShareNoNumberAndLoseNoMovement) {
  test::TestDatabase db;
  test::TempDir files;
  test::makeinventorydatabase(db, files);
  {
    // The tables made once beforehand: the race is about movements.
    jarfinalization();
    test::InventoryConnection setup(db, files, "SETUP");
    ASSERT_TRUE(setup.opened());
  }
  db.exec("INSERT INTO inv_header (Code, Description, Level, Supplier1Cost) VALUES ('" + std::string(kItem) +
          "', 'Lens', " + std::to_string(kStart) + ", 1)");
  const std::vector<int64_t> got =
      test::runprograms(2, kEach, [&](int program) { return issue(db, files, program); });
  const std::set<int64_t> numbers(got.begin(), got.end());
  const size_t total = got.size();
  EXPECT_EQ(total, 2u * kEach);
  EXPECT_EQ(numbers.size(), 2u * kEach);
  EXPECT_EQ(numbers.count(0), 0u);
  EXPECT_EQ(db.cell("SELECT COUNT(DISTINCT TxNum) FROM inv_tx"), std::to_string(2 * kEach));
  EXPECT_EQ(db.cell("SELECT Level FROM inv_header WHERE Code = '" + std::string(kItem) + "'"),
            std::to_string(kStart - 2 * kEach));
  // Each movement saw the level the one before it left.
  EXPECT_EQ(db.cell("SELECT COUNT(DISTINCT NewLevel) FROM inv_tx"), std::to_string(2 * kEach));
  EXPECT_EQ(db.cell("SELECT MIN(NewLevel) FROM inv_tx"), std::to_string(kStart - 2 * kEach));
  EXPECT_EQ(db.cell("SELECT Setting FROM settings WHERE IDField = 'NextInvennum'"), std::to_string(2 * kEach));
}

}  // namespace
}  // namespace brevanth
