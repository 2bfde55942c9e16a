// Stock movements of a running program whose business database server was
// killed while a movement held its row lock and waited for a table another
// session had locked: that movement is not made, and the next movements of
// the same objects are made whole once the server is back.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "operations/inventory/invenobj.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/support/privateserver.h"

namespace brevanth {
namespace {

class StockRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    server_.exec("CREATE DATABASE lab");
    server_.exec(test::keyedordersddl(), "lab");
    server_.exec(test::kSettingsTableDdl, "lab");
    test::writeinventoryconfig(server_.address(), "lab", files_);
    conn_ = std::make_unique<test::InventoryConnection>(server_.address(), "lab", files_, "TESTER");
    ASSERT_TRUE(conn_->opened());
    ASSERT_TRUE(zyapp->CheckConsignmentOpen("TESTER"));
  }
  void TearDown() override { conn_.reset(); }

  tInvenObj& inv() { return conn_->inv(); }
  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }

  test::PrivateServer server_;
  test::TempDir files_;
  std::unique_ptr<test::InventoryConnection> conn_;
};

// Cut at the consignment row's read under the consignment lock, and at the
// item's read under the stock lock.
TEST_F(StockRestart, AnIssueCutUnderItsLockIsNotMadeAndTheNextIsWhole) {
  inv().UsingConsignmentstock = true;
  inv().UseConsigncode = "X1";
  const char* tables[] = {"consignment", "inv_header"};
  int item = 0;
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    const std::string code = "L-ABC" + std::to_string(65 + 5 * item++) + "+01.00+00.50";
    const std::string key = "X1*" + code;
    server_.exec("INSERT INTO inv_header (Code, Description, Level, Supplier1Cost) VALUES ('" + code +
                     "', 'Item', 9, 2.5)",
                 "lab");
    ASSERT_TRUE(inv().consignmentadd(0, "X1", code, 50, 1, "NEW"));
    auto issue = [&](const std::string& reference) {
      int64_t n = 0;
      inv().Setstockissue(n, code, 1, reference, "", "");
    };
    auto line = [&](const std::string& reference) {
      return cell("SELECT CONCAT(Quantity, '>', NewLevel) FROM inv_tx WHERE Code LIKE '" + key +
                  "%' AND Reference = '" + reference + "'");
    };
    auto level = [&] { return cell("SELECT Level FROM consignment WHERE Keyval = '" + key + "'"); };
    issue("JOB1");
    ASSERT_EQ(line("JOB1"), "1>49");

    const size_t errors = inv().Txerrlog.size();
    EXPECT_NO_THROW(server_.restartwhilewaiting("lab", table, [&] { issue("CUT"); }));
    EXPECT_EQ(line("CUT"), "<null>");
    EXPECT_EQ(level(), "49");
    EXPECT_GT(inv().Txerrlog.size(), errors) << "the cut movement is not reported";

    issue("JOB2");
    EXPECT_EQ(line("JOB2"), "1>48") << (inv().Txerrlog.empty() ? "" : inv().Txerrlog.back());
    EXPECT_EQ(level(), "48");
    issue("JOB3");
    EXPECT_EQ(line("JOB3"), "1>47");
    EXPECT_EQ(level(), "47");
    EXPECT_EQ(cell("SELECT Level FROM inv_header WHERE Code = '" + code + "'"), "9");
  }
}

}  // namespace
}  // namespace brevanth
