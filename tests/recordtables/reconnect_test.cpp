// A running program whose business database server was killed and started
// again: its next allocation, read and lookup table work without a restart
// of the program.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/dbx.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqltemptable.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/settings.h"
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
  EXPECT_EQ(db_->tableexistsindatabase("tray"), treadanswer::found);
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

// A table whose read is cut while its link holds a server lock, or while
// the server is away: the read fails, and once the server is back the same
// object reads, finds and writes its rows again, the earlier read's text
// included.
TEST_F(ServerRestart, ATableReadCutReadsAndWritesAgainOnceTheServerIsBack) {
  server_.exec("INSERT INTO tray VALUES ('01', 'ORDER1'), ('02', 'ORDER2')", "lab");
  tmysqljartable trays;
  ASSERT_TRUE(trays.open("lab", "tray", 0));
  const std::string first = "select * from `tray` where `TrayId` = '01'";
  auto cutread = [&] {
    trays.repeatlastsql = true;
    return trays.runsql("select * from `tray` where `TrayId` = '02'");
  };
  struct Case {
    const char* what;
    std::function<bool()> cut;
  };
  const Case cases[] = {
      {"under a server lock",
       [&] {
         bool read = true;
         server_.restartwhilewaiting("lab", "tray", [&] {
           tjarserverlock lock(db_.get(), "tray");
           ASSERT_TRUE(lock.held()) << lock.error();
           read = cutread();
         });
         return read;
       }},
      {"while the server is away",
       [&] {
         server_.kill();
         bool read = true;
         try {
           read = cutread();
         } catch (...) {
           server_.start();
           throw;
         }
         server_.start();
         return read;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(trays.runsql(first));
    bool read = true;
    EXPECT_NO_THROW(read = c.cut());
    EXPECT_FALSE(read);
    EXPECT_EQ(trays.numberofrecords(), 0);
    ASSERT_TRUE(trays.runsql(first)) << jarsession().jarerror->lasterror();
    ASSERT_EQ(trays.numberofrecords(), 1);
    trays.setkeys("01");
    ASSERT_TRUE(trays.findkey()) << jarsession().jarerror->lasterror();
    ASSERT_TRUE(trays.readrecord());
    ASSERT_TRUE(trays.setupdatemode(true)) << jarsession().jarerror->lasterror();
    const std::string order = "ORDER" + std::to_string(++n);
    trays.putfield(1, order);
    EXPECT_TRUE(trays.writerecord()) << jarsession().jarerror->lasterror();
    EXPECT_EQ(server_.cell("SELECT OrderId FROM tray WHERE TrayId = '01'", "lab"), order);
  }
  trays.close();
}

// A dispatch whose link is lost while it holds the courier lock, waiting
// for a table another session has locked: the call gives no number, and the
// same objects give the next number once the server is back.
TEST_F(ServerRestart, ACourierNumberCutUnderItsLockIsNotGivenAndTheNextIsTheNextOne) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(50) NULL)", "lab");
  tzycourier courier;
  ASSERT_TRUE(courier.createcouriertable(*db_));
  courier.openprimary("lab");
  ASSERT_TRUE(courier.TableOpen);
  courier.refreshonfind = false;
  tzysettings settings;
  ASSERT_TRUE(settings.openprimary("lab"));
  settings.refreshonfind = false;
  auto dispatch = [&](const std::string& order) {
    courier.cleardata();
    courier.d.OrderID = order;
    courier.d.CourierID = "QX";
    courier.d.Veza = "240101";
    return courier.addwithnextdefnumber(settings);
  };
  ASSERT_EQ(dispatch("O1"), "1000");
  // Cut at the look-up of the courier rows, then at the counter's read.
  const char* tables[] = {"courier", "settings"};
  int next = 1001;
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    std::string cut = "not called";
    EXPECT_NO_THROW(server_.restartwhilewaiting("lab", table, [&] { cut = dispatch(std::string("CUT-") + table); }));
    EXPECT_EQ(cut, "");
    EXPECT_EQ(server_.cell(std::string("SELECT COUNT(*) FROM courier WHERE OrderID = 'CUT-") + table + "'", "lab"),
              "0");
    for (int i = 0; i < 2; ++i, ++next) {
      const std::string order = "O" + std::to_string(next);
      EXPECT_EQ(dispatch(order), std::to_string(next)) << jarsession().jarerror->lasterror();
      EXPECT_EQ(server_.cell("SELECT CourierNum FROM courier WHERE OrderID = '" + order + "'", "lab"),
                std::to_string(next));
    }
  }
  courier.close();
  settings.close();
}

}  // namespace
}  // namespace brevanth
