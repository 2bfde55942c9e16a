// What a business table object answers after a statement of its own was
// cut: a read, a write or a commit, each by the server's restart, by its
// link killed, or by the statement alone killed on a live server. Meanwhile
// another program deletes, changes and adds rows. From then on the same
// object's finds answer the server's rows, a write it reported not made
// never reaches the server later, and its writes work.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/prices.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/tray.h"
#include "tests/support/commitcut.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class CutRule : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE lab");
    server_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))", "lab");
    filltrays();
    // The program reaches the server through the relay, which can cut a
    // link at its COMMIT; the other kinds of cut are made at the server.
    const test::ServerAddress& a = relay_.address();
    const auto config = dir_.write("Labconfig.data", "[DATABASE]\r\nUSERNAME=" + a.user +
                                                         "\r\nUSERPASSWORD=\r\nDATABASENAME=lab\r\nHOSTNAME=" +
                                                         a.host + "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
    ASSERT_TRUE(openzyconnection(db_, config.string(), nullptr));
    ASSERT_TRUE(trays_.openprimary("lab"));
  }
  void TearDown() override { trays_.close(); }

  void filltrays() {
    server_.exec("DELETE FROM tray", "lab");
    server_.exec("INSERT INTO tray VALUES ('01','ORDER1'),('02','ORDER2'),('03','ORDER3'),('04','ORDER4'),"
                 "('05','ORDER5')",
                 "lab");
  }
  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }
  static std::string layererror() {
    const tjarerror& e = *jarsession().jarerror;
    return std::to_string(e.errorcode) + " " + e.errormess + " / " + e.lasterror();
  }

  test::PrivateServer server_;
  test::CommitCut relay_{server_.address()};
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> db_;
  tzytray trays_;
};

TEST_F(CutRule, AfterACutTheObjectAnswersTheServersRowsAndNeverWritesWhatItReportedNotWritten) {
  enum class Statement { read, write, commit };
  struct Cut {
    const char* what;
    Statement statement;
    // Runs `call` (which makes the statement) and cuts it; for a commit cut
    // `kept` says whether the server committed.
    std::function<void(const std::function<void()>& call)> run;
    bool kept = false;
  };
  auto atserver = [&](void (test::PrivateServer::*how)(const std::string&, const std::string&,
                                                       const std::function<void()>&)) {
    return [this, how](const std::function<void()>& call) { (server_.*how)("lab", "tray", call); };
  };
  auto atcommit = [&](test::CommitCut::When when) {
    return [this, when](const std::function<void()>& call) {
      relay_.arm(when, "UPDATE `tray`");
      call();
      ASSERT_TRUE(relay_.cut()) << "the write did not reach its COMMIT";
    };
  };
  const Cut cuts[] = {
      {"a read, the server restarting", Statement::read, atserver(&test::PrivateServer::restartwhilewaiting)},
      {"a read, its link killed", Statement::read, atserver(&test::PrivateServer::killwhilewaiting)},
      {"a read, the query killed", Statement::read, atserver(&test::PrivateServer::killquerywhilewaiting)},
      {"a write, the server restarting", Statement::write, atserver(&test::PrivateServer::restartwhilewaiting)},
      {"a write, its link killed", Statement::write, atserver(&test::PrivateServer::killwhilewaiting)},
      {"a write, the query killed", Statement::write, atserver(&test::PrivateServer::killquerywhilewaiting)},
      {"a commit, cut before the server saw it", Statement::commit, atcommit(test::CommitCut::When::beforecommit)},
      {"a commit, cut after the server committed", Statement::commit, atcommit(test::CommitCut::When::aftercommit),
       true},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.what);
    filltrays();
    ASSERT_EQ(trays_.readtray("04"), "ORDER4") << layererror();
    jarsession().jarerror->clearerror();
    std::string found = "not called";
    bool written = true;
    EXPECT_NO_THROW(c.run([&] {
      if (c.statement == Statement::read) {
        found = trays_.readtray("04");
        return;
      }
      // The row was found before the cut: only its write is cut.
      trays_.d.orderid = "CUT4";
      written = trays_.updatedata();
    }));
    if (c.statement == Statement::read && found != "ORDER4") {
      EXPECT_EQ(found, "");
      EXPECT_NE(jarsession().jarerror->errorcode, 0) << "a find that could not read passed for not found";
      EXPECT_FALSE(jarsession().jarerror->errormess.empty());
    }
    if (c.statement != Statement::read) {
      EXPECT_FALSE(written) << "a cut write reported made";
      EXPECT_NE(jarsession().jarerror->errorcode, 0);
    }
    // Another program changes the table meanwhile.
    server_.exec("DELETE FROM tray WHERE TrayId IN ('02','05')", "lab");
    server_.exec("UPDATE tray SET OrderId = 'CHANGED3' WHERE TrayId = '03'", "lab");
    server_.exec("INSERT INTO tray VALUES ('06','ORDER6')", "lab");
    jarsession().jarerror->clearerror();
    for (int again = 0; again < 2; ++again) {
      SCOPED_TRACE(again);
      EXPECT_EQ(trays_.readtray("05"), "") << "a deleted row answered";
      EXPECT_EQ(trays_.readtray("02"), "") << "a deleted row answered";
      EXPECT_EQ(trays_.readtray("06"), "ORDER6") << layererror();
      EXPECT_EQ(trays_.readtray("03"), "CHANGED3") << layererror();
      EXPECT_EQ(trays_.readtray("04"), c.kept ? "CUT4" : "ORDER4") << layererror();
    }
    // Writes work again, and the cut one never follows them to the server.
    trays_.updatetray("01", "AFTER1");
    trays_.updatetray("07", "NEW7");
    EXPECT_TRUE(jarsession().jarerror->pp()) << layererror();
    EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '01'"), "AFTER1");
    EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '07'"), "NEW7");
    EXPECT_EQ(trays_.readtray("01"), "AFTER1") << layererror();
    EXPECT_EQ(cell("SELECT OrderId FROM tray WHERE TrayId = '04'"), c.kept ? "CUT4" : "ORDER4");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM tray"), "5");
  }
}

// With its refresh off a table answers from the rows it loaded (another
// program's later rows are not seen), unless a failed write left them
// stale: then its next find reads the server.
TEST_F(CutRule, ATableWithoutRefreshReadsAfterAFailedWrite) {
  trays_.refreshonfind = false;
  ASSERT_EQ(trays_.readtray("04"), "ORDER4");
  server_.exec("UPDATE tray SET OrderId = 'CHANGED3' WHERE TrayId = '03'", "lab");
  EXPECT_EQ(trays_.readtray("03"), "ORDER3");
  // Another program deleted the row this object is about to change.
  ASSERT_EQ(trays_.readtray("04"), "ORDER4");
  server_.exec("DELETE FROM tray WHERE TrayId = '04'", "lab");
  trays_.d.orderid = "CUT4";
  EXPECT_FALSE(trays_.updatedata());
  EXPECT_FALSE(trays_.UpdatesPending());
  EXPECT_EQ(trays_.readtray("04"), "") << layererror();
  EXPECT_EQ(trays_.readtray("03"), "CHANGED3") << layererror();
  EXPECT_EQ(cell("SELECT COUNT(*) FROM tray WHERE TrayId = '04'"), "0");
}

// A find on a table whose last read loaded no rows: with the refresh on it
// reads the server (another program may have added the row); with it off,
// no rows answer "not found" at once.
TEST_F(CutRule, AnEmptyTableIsReadByAFindWhenItsRefreshIsOn) {
  for (const bool refresh : {true, false}) {
    SCOPED_TRACE(refresh);
    server_.exec("DELETE FROM tray", "lab");
    trays_.refreshonfind = true;
    ASSERT_EQ(trays_.readtray("01"), "");
    ASSERT_EQ(trays_.numberofrecords(), 0);
    trays_.refreshonfind = refresh;
    filltrays();
    EXPECT_EQ(trays_.readtray("01"), refresh ? "ORDER1" : "") << layererror();
  }
}

// A look-up cut by a lost link is not kept as its answer: asked again with
// the server back, it asks the server.
TEST_F(CutRule, ALookUpCutByALostLinkIsAskedAgain) {
  tzyprices prices;
  server_.exec("CREATE TABLE prices (priceindex CHAR(40) NOT NULL PRIMARY KEY, customerid VARCHAR(12), "
               "productid CHAR(20), productsize VARCHAR(6), dateid VARCHAR(4), daterange VARCHAR(20), "
               "pricegrid VARCHAR(255), prices VARCHAR(255), discounts VARCHAR(60), minpower INT, maxpower INT, "
               "maxcyl INT, minadd INT, maxadd INT, prism INT, extrasprefix VARCHAR(10), PriceDescrip VARCHAR(60))",
               "lab");
  ASSERT_TRUE(prices.openprimary("lab")) << layererror();
  ASSERT_TRUE(prices.setdiscount("C1", "P1", "12%")) << layererror();
  ASSERT_TRUE(prices.setdiscount("C1", "P2", "7%")) << layererror();
  ASSERT_EQ(prices.getdiscount("C1", "P1", false), "12%") << layererror();
  server_.kill();
  jarsession().jarerror->clearerror();
  EXPECT_EQ(prices.getdiscount("C1", "P2", false), "");
  EXPECT_NE(jarsession().jarerror->errorcode, 0) << "a look-up that could not be made passed for no discount";
  server_.start();
  jarsession().jarerror->clearerror();
  EXPECT_EQ(prices.getdiscount("C1", "P2", false), "7%") << layererror();
  prices.close();
}

// A read whose link is lost climbs the reconnect ladder and reopens the
// table: what the class's own open made comes back with it, so the highest
// and lowest numbers (and what is built on them) work afterwards.
TEST_F(CutRule, ATableReopenedOnANewLinkKeepsWhatItsOpenMade) {
  tzypoheader headers;
  ASSERT_TRUE(headers.createpoheadertable(*db_));
  headers.openprimary("lab");
  ASSERT_TRUE(headers.TableOpen);
  server_.exec("INSERT INTO po_header (PONum, PODate, POSupplier, POStatus) VALUES "
               "('000000000007','240101120000','SUP1','A'), ('000000000003','240101120000','SUP1','A')",
               "lab");
  ASSERT_TRUE(headers.refresh()) << layererror();
  ASSERT_EQ(headers.maxvalue(), 7);
  // The read of the highest number waits on the table; its link is killed.
  EXPECT_NO_THROW(server_.killwhilewaiting("lab", "po_header", [&] {
    // The read is made again on a new link, or fails: the rows are read below either way.
    (void)headers.loadmax("PONum");
  }));
  jarsession().jarerror->clearerror();
  headers.loadcurrentpos();
  EXPECT_EQ(headers.maxvalue(), 7) << layererror();
  EXPECT_EQ(headers.minvalue(), 3);
  headers.cleardata();
  headers.d.posupplier = "SUP2";
  headers.d.podate = "240102120000";
  EXPECT_EQ(headers.addwithnextponum(1), 8) << layererror();
  // The same through a reopen asked for by name.
  EXPECT_TRUE(headers.closeandreopen()) << layererror();
  EXPECT_EQ(headers.maxvalue(), 8);
  headers.close();
}

// refresh answers whether the rows were read again.
TEST_F(CutRule, ARefreshThatCannotReadSaysSo) {
  ASSERT_EQ(trays_.readtray("01"), "ORDER1");
  server_.kill();
  jarsession().jarerror->clearerror();
  EXPECT_FALSE(trays_.refresh());
  EXPECT_NE(jarsession().jarerror->errorcode, 0);
  EXPECT_TRUE(trays_.rowsstale());
  server_.start();
  EXPECT_TRUE(trays_.refresh()) << layererror();
  EXPECT_FALSE(trays_.rowsstale());
}

// A setting whose row could not be read is neither updated nor added over.
// On a settings table without a unique key on its identifier, as an older
// database may have it, an add over the row would make a second row for
// the id that every later read passes over for the first: the set answered
// done and lost. Only the find is cut (its query killed, the link left up);
// the write after it would go through. (A find whose link is killed is
// made again on a new link: its read comes.)
TEST_F(CutRule, ASettingWhoseRowCouldNotBeReadIsNotStored) {
  server_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL, Setting VARCHAR(50) NULL, KEY IDField (IDField))",
               "lab");
  server_.exec("INSERT INTO settings VALUES ('NEXTREF', '5')", "lab");
  tzysettings settings;
  ASSERT_TRUE(settings.openprimary("lab")) << layererror();
  settings.refreshonfind = true;
  const std::string rows = "SELECT GROUP_CONCAT(Setting ORDER BY Setting) FROM settings WHERE IDField = 'NEXTREF'";
  jarsession().jarerror->clearerror();
  bool stored = true;
  EXPECT_NO_THROW(server_.killquerywhilewaiting("lab", "settings", [&] { stored = settings.setid("NextRef", "9"); }));
  EXPECT_FALSE(stored);
  EXPECT_NE(jarsession().jarerror->errorcode, 0);
  EXPECT_EQ(cell(rows), "5");
  // Its row read, the set stores over it.
  jarsession().jarerror->clearerror();
  EXPECT_TRUE(settings.setid("NextRef", "9")) << layererror();
  EXPECT_EQ(cell(rows), "9");
  settings.close();
}

}  // namespace
}  // namespace brevanth
