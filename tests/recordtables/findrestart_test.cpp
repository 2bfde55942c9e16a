// Finds of a running program cut by a lost link while they wait for a table
// another session has locked: the server restarting, the same while the
// program holds a server lock on the link, and the program's link killed
// with the server running. The cut find answers, or fails with its reason;
// from then on the same objects find, read and write their rows again,
// without another call having to read first.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/asciicase.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/tray.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class FindRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE lab");
    server_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))", "lab");
    server_.exec("INSERT INTO tray VALUES ('01', 'ORDER0'), ('02', 'OTHER')", "lab");
    const test::ServerAddress& a = server_.address();
    const auto config = dir_.write("Labconfig.data", "[DATABASE]\r\nUSERNAME=" + a.user +
                                                         "\r\nUSERPASSWORD=\r\nDATABASENAME=lab\r\nHOSTNAME=" +
                                                         a.host + "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
    ASSERT_TRUE(openzyconnection(db_, config.string(), nullptr));
    ASSERT_TRUE(headers_.createpoheadertable(*db_));
    headers_.openprimary("lab");
    ASSERT_TRUE(headers_.TableOpen);
    server_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus, Comment) "
                 "VALUES ('000000000001', '240101120000', 'SUP1', 'A', 'FIRST')",
                 "lab");
    ASSERT_TRUE(headers_.refresh()) << zylayererror();
    ASSERT_TRUE(trays_.openprimary("lab"));
  }
  void TearDown() override {
    trays_.close();
    headers_.close();
  }

  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }
  // The layer's first error since it was cleared, and its newest.
  static std::string layererror() {
    const tjarerror& e = *jarsession().jarerror;
    return std::to_string(e.errorcode) + " " + e.errormess + " / " + e.lasterror();
  }

  test::PrivateServer server_;
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> db_;
  tzytray trays_;
  tzypoheader headers_;
};

TEST_F(FindRestart, ACutFindSaysWhyAndTheNextFindsReadsAndWritesWork) {
  // A business table and an order table, each found by its own finder with
  // the refresh on find the tables have by default.
  struct Table {
    const char* name;
    std::function<std::string()> find;                     // the value found; empty when not found
    std::function<bool(const std::string&)> write;          // stores the value; false when refused
    std::function<std::string()> stored;                    // the value the server holds
  };
  const Table tables[] = {
      {"tray", [&] { return trays_.readtray("01"); },
       [&](const std::string& v) {
         trays_.updatetray("01", v);
         return jarsession().jarerror->pp();
       },
       [&] { return cell("SELECT OrderId FROM tray WHERE TrayId = '01'"); }},
      {"po_header", [&] { return headers_.readpoheader(1) ? headers_.d.pocomment : std::string(); },
       [&](const std::string& v) {
         if (!headers_.readpoheader(1)) return false;
         headers_.d.pocomment = v;
         return headers_.updatedata();
       },
       [&] { return cell("SELECT Comment FROM po_header WHERE PONum = '000000000001'"); }},
  };
  struct Cut {
    const char* what;
    bool held;  // the program holds a server lock on the link: no new link during the call
    std::function<void(const std::string& table, const std::function<void()>& find)> run;
  };
  const Cut cuts[] = {
      {"the server restarts", false,
       [&](const std::string& table, const std::function<void()>& find) {
         server_.restartwhilewaiting("lab", table, find);
       }},
      {"the server restarts under the program's server lock", true,
       [&](const std::string& table, const std::function<void()>& find) {
         server_.restartwhilewaiting("lab", table, [&] {
           tjarserverlock lock(db_.get(), table);
           ASSERT_TRUE(lock.held()) << lock.error();
           find();
         });
       }},
      {"the program's link is killed", false,
       [&](const std::string& table, const std::function<void()>& find) {
         server_.killwhilewaiting("lab", table, find);
       }},
  };
  int n = 0;
  for (const Table& t : tables) {
    for (const Cut& c : cuts) {
      SCOPED_TRACE(std::string(t.name) + ", " + c.what);
      const std::string before = t.stored();
      if (t.find() != before) {
        ADD_FAILURE() << "not found before the cut: " << layererror();
        continue;
      }
      jarsession().jarerror->clearerror();
      std::string found = "not called";
      std::string reason;
      EXPECT_NO_THROW(c.run(t.name, [&] {
        found = t.find();
        reason = jarsession().jarerror->errormess;
      }));
      if (c.held) {
        EXPECT_EQ(found, "") << "found over a link the lock was lost with";
      }
      if (found != before) {
        // Not found: the find says why, as a lost link.
        EXPECT_EQ(found, "");
        EXPECT_TRUE(asciicontainsnocase(reason, "connect")) << reason;
      }
      jarsession().jarerror->clearerror();
      for (int again = 0; again < 3; ++again)
        EXPECT_EQ(t.find(), before) << layererror();
      const std::string value = "AFTER" + std::to_string(++n);
      EXPECT_TRUE(t.write(value)) << layererror();
      EXPECT_EQ(t.stored(), value);
      EXPECT_EQ(t.find(), value) << layererror();
    }
  }
}

// A store of a tray's order after its find was cut under the program's
// server lock: nothing is written over the lost link, and the layer's log
// says which tray's order was not stored and why.
TEST_F(FindRestart, ATrayStoreAfterACutFindIsLoggedNotLost) {
  jarsession().loglist.clear();
  EXPECT_NO_THROW(server_.restartwhilewaiting("lab", "tray", [&] {
    tjarserverlock lock(db_.get(), "tray");
    ASSERT_TRUE(lock.held()) << lock.error();
    trays_.updatetray("01", "LOST");
  }));
  EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '01'"), "ORDER0");
  bool logged = false;
  for (const std::string& line : jarsession().loglist)
    if (line.find("01") != std::string::npos && line.find("LOST") != std::string::npos &&
        asciicontainsnocase(line, "connect"))
      logged = true;
  EXPECT_TRUE(logged) << "no line names the tray, the order and the lost link";
  trays_.updatetray("01", "STORED");
  EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '01'"), "STORED") << layererror();
}

// A read of the server cut under the program's server lock leaves the table
// without rows: an edit after it has no row to edit and says so; a new row
// after it is written once the lock is gone, the rows read again first.
TEST_F(FindRestart, AfterACutReadANewRowIsWrittenAndAnEditSaysWhyNot) {
  std::string read = "not called";
  EXPECT_NO_THROW(server_.restartwhilewaiting("lab", "tray", [&] {
    tjarserverlock lock(db_.get(), "tray");
    ASSERT_TRUE(lock.held()) << lock.error();
    read = trays_.readlivetray("02");
  }));
  EXPECT_EQ(read, "");
  jarsession().jarerror->clearerror();
  EXPECT_FALSE(trays_.setupdatemode(true));
  EXPECT_NE(layererror().find("no row is loaded"), std::string::npos) << layererror();
  jarsession().jarerror->clearerror();
  trays_.d.trayid = "09";
  trays_.d.orderid = "NEW";
  EXPECT_TRUE(trays_.adddata()) << layererror();
  EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '09'"), "NEW");
  EXPECT_EQ(trays_.readtray("02"), "OTHER") << layererror();
}

}  // namespace
}  // namespace brevanth
