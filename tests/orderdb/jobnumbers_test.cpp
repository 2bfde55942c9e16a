// Job numbers from the counter row against the real server, one program and
// two at once.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "orderdb/qvrdatamodule.h"
#include "tests/support/commitcut.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::anyline;
using test::OrderDbTest;

class JobNumberTest : public OrderDbTest {
 protected:
  void SetUp() override { maketables(); }
  std::string counter() { return db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextNum'"); }
  void setcounter(const std::string& value) {
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '" + value + "')");
  }
};

TEST_F(JobNumberTest, CounterRowAndRebuilds) {
  struct Case {
    const char* name;
    const char* row;                // counter text; nullptr: no row
    std::vector<int64_t> jobnums;   // orders already in the table
    bool forcemaximum;
    int32_t current;                // the module's current order record
    int64_t expected;
    const char* report;             // a line the module reports
  };
  const std::vector<Case> cases = {
      {"the counter moves on", "1000", {5000}, false, 0, 1001, "Order:"},
      {"a missing row is made from the maximum", nullptr, {12, 5000}, false, 0, 5001, "NextNum not found"},
      {"forced from the maximum", "10", {5000}, true, 0, 5001, "Nextnum - get maximum"},
      {"forced, the counter ahead of the table", "7000", {5000}, true, 0, 7001, "GetMax:5000"},
      {"an empty table starts at 1", nullptr, {}, false, 0, 1, "New Max=0  "},
      {"a counter that is no number counts as 0", "abc", {5000}, false, 0, 1, "Order:"},
      {"numbers from 9999999 up are another range", nullptr, {500, 20000000}, false, 0, 501, "GetMax:500"},
      {"the current order's number widens the search", nullptr, {500, 20000000}, false, 600, 20000001,
       "GetMax:20000000"},
      {"a full range widens the search", nullptr, {9999998, 15000000}, false, 0, 15000001, "GetMax:15000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DELETE FROM settings");
    db_.exec("DELETE FROM orders");
    if (c.row) setcounter(c.row);
    for (int64_t j : c.jobnums) insertorder(j, "ACC1", "R" + std::to_string(j), 10, "2112010900");
    TQVRDataModule m;
    open(m);
    m.RunSQLRequest("select * from orders where AccountNo = 'ACC1'");
    m.DBOrder->orderrec.AutoJobnum = c.current;
    const size_t rows = m.DBOrder->numberofrecords();
    EXPECT_EQ(m.findnextautonum("acc1", "ref", c.forcemaximum), c.expected);
    EXPECT_EQ(counter(), std::to_string(c.expected));
    EXPECT_TRUE(anyline(m.sqlerrorlist, c.report)) << test::alllines(m.sqlerrorlist);
    // The orders selection is left as it was.
    EXPECT_EQ(m.QVROrderds->Lastsql, "select * from orders where AccountNo = 'ACC1'");
    EXPECT_EQ(static_cast<size_t>(m.DBOrder->numberofrecords()), rows);
    m.closesql();
  }
}

TEST_F(JobNumberTest, ReportsTheOrderAndMovesByTheStep) {
  setcounter("1000");
  open();
  m_.NextNuminc = 16;
  EXPECT_EQ(m_.findnextautonum("acc1", "ref-9", false), 1016);
  EXPECT_TRUE(anyline(m_.sqlerrorlist, "Order:ACC1      REF-9" + std::string(25, ' ')));
  m_.NextNuminc = 1;
  EXPECT_EQ(m_.findnextautonum("", "", false), 1017);
}

TEST_F(JobNumberTest, UpdatenextautonumSetsOrAddsTheRow) {
  open();
  EXPECT_TRUE(m_.Updatenextautonum(42));
  EXPECT_EQ(counter(), "42");
  EXPECT_TRUE(m_.Updatenextautonum(7));
  EXPECT_EQ(counter(), "7");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM settings"), "1");
  EXPECT_EQ(m_.findnextautonum("a", "b", false), 8);
}

TEST_F(JobNumberTest, WithoutTheSettingsTableNoNumberIsHandedOut) {
  open();
  db_.exec("DROP TABLE settings");
  EXPECT_EQ(m_.findnextautonum("a", "b", false), 0);
  EXPECT_TRUE(anyline(m_.sqlerrorlist, " setting next num"));
  EXPECT_FALSE(m_.Updatenextautonum(5));
}

// A plain counter row by its key: made at 1 when missing, then counted on;
// the job-number row is not touched, and without the table nothing is given.
TEST_F(JobNumberTest, PlainCountersByKey) {
  setcounter("1000");
  open();
  EXPECT_EQ(m_.takecounter("NextInvennum", " setting next tx num"), 1);
  EXPECT_EQ(m_.takecounter("NextInvennum", " setting next tx num"), 2);
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextInvennum'"), "2");
  EXPECT_EQ(counter(), "1000");
  db_.exec("DROP TABLE settings");
  EXPECT_EQ(m_.takecounter("NextInvennum", " setting next tx num"), 0);
  EXPECT_TRUE(anyline(m_.sqlerrorlist, " setting next tx num"));
}

// A counter's day begins once: the day row and the start value are written
// together, a second call on the same day changes nothing, the next day
// begins again and tells the day that ended.
TEST_F(JobNumberTest, ACounterDayBeginsOnce) {
  setcounter("1000");
  open();
  std::string oldday = "x";
  EXPECT_TRUE(m_.startcounterday("NextBin", "Dynamicbindate", "261215", "500", oldday, " new bin day"));
  EXPECT_EQ(oldday, "");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextBin'"), "500");
  EXPECT_EQ(m_.takecounter("NextBin", " bin"), 501);
  EXPECT_FALSE(m_.startcounterday("NextBin", "DynamicBinDate", "261215", "", oldday, " new bin day"));
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextBin'"), "501");
  EXPECT_TRUE(m_.startcounterday("NextBin", "Dynamicbindate", "261216", "", oldday, " new bin day"));
  EXPECT_EQ(oldday, "261215");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextBin'"), "");
  EXPECT_EQ(m_.takecounter("NextBin", " bin"), 1);
  EXPECT_EQ(counter(), "1000");
}

// A day that needs a step first (the old day's numbers taken back) begins
// only once the step is done: a step not done leaves both rows as they
// were, and is tried again; a begun day runs no step.
TEST_F(JobNumberTest, ACounterDayWaitsForItsStep) {
  setcounter("1000");
  open();
  std::string oldday;
  ASSERT_TRUE(m_.startcounterday("NextBin", "Dynamicbindate", "261215", "7", oldday, " new bin day"));
  std::vector<std::string> seen;
  auto never = [&](const std::string& ending) {
    seen.push_back(ending);
    return false;
  };
  EXPECT_EQ(m_.begincounterday("NextBin", "Dynamicbindate", "261216", "", oldday, " new bin day", never),
            TQVRDataModule::tdaystart::failed);
  EXPECT_GT(seen.size(), 1u);
  EXPECT_EQ(seen.front(), "261215");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'Dynamicbindate'"), "261215");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextBin'"), "7");
  EXPECT_TRUE(anyline(m_.sqlerrorlist, " new bin day"));

  seen.clear();
  auto secondtry = [&](const std::string& ending) {
    seen.push_back(ending);
    return seen.size() == 2;
  };
  EXPECT_EQ(m_.begincounterday("NextBin", "Dynamicbindate", "261216", "", oldday, " new bin day", secondtry),
            TQVRDataModule::tdaystart::begun);
  EXPECT_EQ(seen, (std::vector<std::string>{"261215", "261215"}));
  EXPECT_EQ(oldday, "261215");
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextBin'"), "");

  seen.clear();
  EXPECT_EQ(m_.begincounterday("NextBin", "Dynamicbindate", "261216", "", oldday, " new bin day", never),
            TQVRDataModule::tdaystart::already);
  EXPECT_TRUE(seen.empty());
}

// Two programs taking numbers at once never get the same one, whether the
// counter row is there or both find it missing.
TEST_F(JobNumberTest, TwoConnectionsAllocatingAtOnceGetDistinctNumbers) {
  constexpr int kEach = 500;
  struct Case {
    const char* name;
    bool row;
    int64_t first;
  };
  for (const Case& c : {Case{"counter row", true, 1001}, Case{"missing row", false, 5001}}) {
    SCOPED_TRACE(c.name);
    db_.exec("DELETE FROM settings");
    db_.exec("DELETE FROM orders");
    insertorder(5000, "ACC1", "R1", 10, "2112010900");
    if (c.row) setcounter("1000");
    TQVRDataModule a, b;
    open(a);
    open(b);
    std::vector<int64_t> got[2];
    auto take = [&](TQVRDataModule& m, std::vector<int64_t>& out) {
      for (int i = 0; i < kEach; ++i) out.push_back(m.findnextautonum("ACC1", "R", false));
    };
    std::thread ta(take, std::ref(a), std::ref(got[0]));
    std::thread tb(take, std::ref(b), std::ref(got[1]));
    ta.join();
    tb.join();
    std::set<int64_t> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    EXPECT_EQ(all.size(), 2u * kEach);
    EXPECT_EQ(*all.begin(), c.first);
    EXPECT_EQ(*all.rbegin(), c.first + 2 * kEach - 1);
    EXPECT_EQ(counter(), std::to_string(c.first + 2 * kEach - 1));
    // Each program's own numbers rise.
    for (const auto& mine : got) EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    a.closesql();
    b.closesql();
  }
}

}  // namespace
}  // namespace brevanth

namespace brevanth {
namespace {

// A laboratory that keeps its orders in a local SQLite file: numbers, keys
// with quotes and customer selections speak SQLite's own SQL.
TEST(JobNumbersSQLite, CounterAndSelectionsOnASQLiteFile) {
  test::TempDir files;
  test::makesqlitelab(
      files, {"CREATE TABLE orders (AutoJobnum INTEGER NOT NULL UNIQUE, OrderId VARCHAR(40) PRIMARY KEY, "
              "AccountNo VARCHAR(10), Reference VARCHAR(30), OrderStatus INTEGER, EnteredDate VARCHAR(12), "
              "ReceivedDate VARCHAR(12), JobTray VARCHAR(10))",
              "CREATE TABLE settings (IDField VARCHAR(40) PRIMARY KEY, Setting TEXT)",
              "INSERT INTO orders VALUES (7, 'ACC1      O''B\"X\\', 'ACC1', 'O''B\"x\\', 10, '2112010900', '', '')",
              "INSERT INTO orders VALUES (3, 'ACC10     R1', 'ACC10', 'R1', 10, '2112010900', '', '')"});
  TQVRDataModule m;
  StringList log;
  m.initialisesql(files.path().string() + "/", "", &log);
  ASSERT_TRUE(m.dbconnected()) << test::alllines(m.sqlerrorlist);
  EXPECT_EQ(m.findnextautonum("ACC1", "R", false), 8);
  EXPECT_EQ(m.findnextautonum("ACC1", "R", false), 9);
  EXPECT_TRUE(m.Updatenextautonum(100));
  EXPECT_EQ(m.findnextautonum("ACC1", "R", false), 101);

  TDBorder& o = *m.DBOrder;
  EXPECT_TRUE(o.readOrderdataviaSQL(makeorderidkey("ACC1", "O'B\"x\\", false)));
  EXPECT_EQ(o.numberofrecords(), 1);
  o.selectordersforcustomers({"ACC1", "x' OR '1'='1"}, "u");
  ASSERT_TRUE(m.RunSQLSuccess) << test::alllines(m.sqlerrorlist);
  o.firstrecord();
  o.readrecord();
  EXPECT_EQ(o.orderrec.AutoJobnum, 7);
  EXPECT_EQ(o.numberofrecords(), 1);
  EXPECT_EQ(o.countrecords(tordersfilter().add(ordercolumn::AccountNo, orderop::beginswith, "ACC1")), 2);
  EXPECT_EQ(o.countrecords(tordersfilter().add(ordercolumn::Reference, orderop::contains, "'B\"x\\")), 1);
  m.closesql();
}

// A counter whose COMMIT loses its answer: the counter alone carries the
// number, so which program holds a value cannot be told afterwards. The
// call tries again on a new link and answers the next number: a number the
// server kept is skipped, never handed out a second time, and none is lost
// when the server rolled back.
TEST_F(JobNumberTest, ACounterWhoseCommitAnswerIsLostHandsNoNumberOutTwice) {
  test::CommitCut relay(db_.address());
  const test::ServerAddress& a = relay.address();
  files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                                     "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                     "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
  StringList log;
  m_.initialisesql(filesfolder(), "", &log);
  ASSERT_TRUE(m_.dbconnected()) << test::alllines(log);
  struct Counter {
    const char* key;
    std::function<int64_t()> take;
  };
  const Counter counters[] = {
      {"NextNum", [&] { return m_.findnextautonum("acc1", "ref", false); }},
      {"NextInvennum", [&] { return m_.takecounter("NextInvennum", " setting next tx num"); }},
  };
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.key);
    db_.exec(std::string("INSERT INTO settings (IDField, Setting) VALUES ('") + c.key + "', '1000')");
    auto stored = [&] { return db_.cell(std::string("SELECT Setting FROM settings WHERE IDField = '") + c.key + "'"); };
    // Kept by the server, 1002 is skipped; rolled back, 1004 is handed out.
    EXPECT_EQ(c.take(), 1001);
    relay.arm(test::CommitCut::When::aftercommit, "UPDATE `settings` SET `Setting`");
    EXPECT_EQ(c.take(), 1003);
    EXPECT_TRUE(relay.cut());
    EXPECT_EQ(stored(), "1003");
    relay.arm(test::CommitCut::When::beforecommit, "UPDATE `settings` SET `Setting`");
    EXPECT_EQ(c.take(), 1004);
    EXPECT_TRUE(relay.cut());
    EXPECT_EQ(stored(), "1004");
    EXPECT_EQ(c.take(), 1005);
  }
}

}  // namespace
}  // namespace brevanth
