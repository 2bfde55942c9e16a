// A running program whose business database server was killed and started
// again: its next allocation, read and lookup table work without a restart
// of the program.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/dbx.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqltemptable.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/tray.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class ServerRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE lab");
    server_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))", "lab");
    const test::ServerAddress& a = server_.address();
    const auto config = dir_.write("Labconfig.data", "[DATABASE]\r\nUSERNAME=" + a.user +
                                                         "\r\nUSERPASSWORD=\r\nDATABASENAME=lab\r\nHOSTNAME=" +
                                                         a.host + "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
    ASSERT_TRUE(openzyconnection(db_, config.string(), nullptr));
  }

  test::PrivateServer server_;
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> db_;
};

TEST_F(ServerRestart, NumbersTraysAndReadsWorkAgainAtTheFirstCall) {
  tzyinvoice invoices;
  ASSERT_TRUE(invoices.createinvoicetable(*db_));
  ASSERT_TRUE(invoices.openprimary("lab"));
  invoices.refreshonfind = false;
  tzytray trays;
  ASSERT_TRUE(trays.openprimary("lab"));
  trays.refreshonfind = false;
  EXPECT_EQ(invoices.allocatenextnumber(1000, "ORDER1"), 1001);
  EXPECT_EQ(trays.assignnextautotray("1", "50", "ORDER1", ""), "01");

  // Twice: a program that runs for months sees more than one restart.
  for (int restart = 1; restart <= 2; ++restart) {
    SCOPED_TRACE(restart);
    server_.restart();
    const std::string order = "ORDER" + std::to_string(restart + 1);
    EXPECT_EQ(invoices.allocatenextnumber(1000 + restart, order), 1001 + restart) << jarsession().jarerror->lasterror();
    EXPECT_EQ(trays.assignnextautotray("1", "50", order, ""), "0" + std::to_string(restart + 1));
  }
  EXPECT_EQ(server_.cell("SELECT GROUP_CONCAT(Invoice ORDER BY Invoice) FROM invoice", "lab"), "1001,1002,1003");
  EXPECT_EQ(server_.cell("SELECT GROUP_CONCAT(OrderId ORDER BY TrayId) FROM tray", "lab"), "ORDER1,ORDER2,ORDER3");
  invoices.close();
  trays.close();
}

TEST_F(ServerRestart, LookupTablesAndStatementsOfTheDatabaseObject) {
  // An idle link is asked whether it is still there before it is used.
  db_->link()->IdleCheckSeconds = 1;
  auto restartandwait = [&] {
    server_.restart();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  };
  restartandwait();
  {
    tmysqltemptable lookup(db_.get(), "u1", true, false);
    lookup.loadvalues({"A", "B"});
    EXPECT_EQ(server_.cell("SELECT COUNT(*) FROM `" + lookup.tablename + "`", "lab"), "2");
  }
  restartandwait();
  std::vector<std::string> rows;
  EXPECT_EQ(db_->RowsAsDelimitedList("SELECT TrayId FROM tray", rows, ','), 0);
  EXPECT_TRUE(db_->tableexistsindatabase("tray"));
}

TEST_F(ServerRestart, ALockWhoseLinkWasLostHandsOutNothingUntilItIsReleased) {
  db_->execdirect("CREATE TABLE counter (n INT)");
  {
    tjarserverlock lock(db_.get(), "counter");
    ASSERT_TRUE(lock.held()) << lock.error();
    server_.restart();
    // The lock went with the server: a write now would not be guarded.
    EXPECT_THROW(db_->execdirect("INSERT INTO counter VALUES (1)"), EDatabaseError);
    EXPECT_THROW(db_->execdirect("INSERT INTO counter VALUES (2)"), EDatabaseError);
  }
  EXPECT_NO_THROW(db_->execdirect("INSERT INTO counter VALUES (3)"));
  EXPECT_EQ(server_.cell("SELECT GROUP_CONCAT(n) FROM counter", "lab"), "3");
}

}  // namespace
}  // namespace brevanth
