// A stock movement whose link goes at its COMMIT: once the server has
// committed (the answer lost, or the program's side of the link gone before
// the server had finished) the movement counts as made and nothing reports
// it failed; before (the server rolled back) it is reported and
// nothing of it is stored. Either way the next movement of the same
// objects starts from what the server holds.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "operations/inventory/invenobj.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/support/commitcut.h"

namespace brevanth {
namespace {

class StockCut : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    db_.exec(test::keyedordersddl());
    db_.exec(test::kSettingsTableDdl);
    // The program reaches the server through the relay only.
    test::writeinventoryconfig(relay_.address(), db_.name(), files_);
    conn_ = std::make_unique<test::InventoryConnection>(relay_.address(), db_.name(), files_, "TESTER");
    ASSERT_TRUE(conn_->opened());
    ASSERT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
  }
  void TearDown() override { conn_.reset(); }

  tInvenObj& inv() { return conn_->inv(); }
  std::string cell(const std::string& sql) { return db_.cell(sql); }

  test::TestDatabase db_;
  test::CommitCut relay_{db_.address()};
  test::TempDir files_;
  std::unique_ptr<test::InventoryConnection> conn_;
};

TEST_F(StockCut, AMovementWhoseCommitAnswerIsLostIsMadeWhenTheServerHoldsItsLine) {
  const std::string code = "L-ABC65+01.00+00.50";
  db_.exec("INSERT INTO inv_header (Code, Description, Level, Supplier1Cost) VALUES ('" + code +
           "', 'Item', 9, 2.5)");
  ASSERT_TRUE(inv().consignmentadd(0, "X1", code, 50, 1, "NEW"));
  // Five in as a receipt of the item and as a change of its consignment
  // row (a unit of its own), five out as an issue from consignment stock
  // (the consignment row held inside the item's unit); `line` is the
  // line's "quantity>new level".
  struct Movement {
    const char* name;
    int change;  // of the level
    std::function<void(const std::string& reference)> make;
    std::function<std::string(const std::string& reference)> line;
    std::function<int()> level;
  };
  auto line = [&](const std::string& prefix, const std::string& reference) {
    return cell("SELECT CONCAT(Quantity, '>', NewLevel) FROM inv_tx WHERE Code LIKE '" + prefix +
                "%' AND Reference = '" + reference + "'");
  };
  auto consigned = [&] { return std::stoi(cell("SELECT Level FROM consignment WHERE Keyval = 'X1*" + code + "'")); };
  const Movement movements[] = {
      {"a receipt", 5,
       [&](const std::string& reference) {
         int64_t n = 0;
         inv().Setstockreceipt(n, code, 5, reference, "SUP");
       },
       [&](const std::string& reference) { return line(code, reference); },
       [&] { return std::stoi(cell("SELECT Level FROM inv_header WHERE Code = '" + code + "'")); }},
      {"a consignment change", 5,
       [&](const std::string& reference) { inv().consignmentadd(0, "X1", code, 5, 1, reference); },
       [&](const std::string& reference) { return line("X1*" + code, reference); }, consigned},
      {"an issue from consignment stock", -5,
       [&](const std::string& reference) {
         inv().UsingConsignmentstock = true;
         inv().UseConsigncode = "X1";
         int64_t n = 0;
         inv().Setstockissue(n, code, 5, reference, "", "");
         inv().UsingConsignmentstock = false;
       },
       [&](const std::string& reference) { return line("X1*" + code, reference); }, consigned},
  };
  int n = 0;
  for (const Movement& m : movements) {
    for (const test::CommitCut::Case& k : test::CommitCut::cases) {
      SCOPED_TRACE(std::string(m.name) + ", " + k.what);
      const std::string tag = std::string(k.kept ? "KEPT" : "LOST") + std::to_string(++n);
      const int before = m.level();
      const size_t errors = inv().Txerrlog.size();
      relay_.arm(k.when, "INSERT INTO `inv_tx`");
      m.make(tag);
      ASSERT_TRUE(relay_.cut()) << "the movement did not reach its COMMIT";
      const int now = k.kept ? before + m.change : before;
      EXPECT_EQ(m.level(), now);
      if (k.kept) {
        EXPECT_EQ(m.line(tag), "5>" + std::to_string(now));
        EXPECT_EQ(inv().Txerrlog.size(), errors) << "a movement the server holds is reported failed: "
                                                 << inv().Txerrlog.back();
      } else {
        EXPECT_EQ(m.line(tag), "<null>");
        EXPECT_GT(inv().Txerrlog.size(), errors) << "the lost movement is not reported";
      }
      m.make(tag + "NEXT");
      EXPECT_EQ(m.line(tag + "NEXT"), "5>" + std::to_string(now + m.change))
          << (inv().Txerrlog.empty() ? "" : inv().Txerrlog.back());
      EXPECT_EQ(m.level(), now + m.change);
    }
  }
}

}  // namespace
}  // namespace brevanth
