// The tray and trace tables against the real server: trays mapped to orders
// without regard to case and rebuilt from the live orders; traces stored,
// read back, left alone when unchanged and selected by keys, numbers,
// ranges and dates.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderdb/dbtrace.h"
#include "orderdb/dbtray.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::alllines;
using test::LookupApp;
using test::OrderDbTest;

class TrayTraceTest : public OrderDbTest {
 protected:
  void SetUp() override {
    maketables();
    db_.exec(test::kTrayTableDdl);
    db_.exec(test::kTraceTableDdl);
    open();
    ASSERT_TRUE(m_.DBTray);
    ASSERT_TRUE(m_.DBTrace);
  }
  TDBTray& tray() { return *m_.DBTray; }
  TDBTrace& trace() { return *m_.DBTrace; }
  void reloadtrays() {
    m_.QVRTrayds->closecds(m_.cdsTray);
    m_.QVRTrayds->setsql("SELECT * FROM `tray`");
    ASSERT_TRUE(m_.QVRTrayds->opencds(m_.cdsTray));
  }
  std::vector<std::string> traceorders() {
    std::vector<std::string> out;
    TDBTrace& t = trace();
    t.firstrecord();
    while (t.pp) {
      t.simplereadrecord();
      out.push_back(t.tracerec.OrderId);
      t.nextrecord();
    }
    return out;
  }
};

TEST_F(TrayTraceTest, TraysMapToOrdersIgnoringCase) {
  TDBTray& t = tray();
  StringList errors;
  t.updatetray("a1", "ORDER-1", errors);
  ASSERT_TRUE(t.pp) << alllines(errors);
  t.updatetray("A10", "ORDER-10", errors);
  t.updatetray("A11", "ORDER-11", errors);
  t.updatetray("B2", "ORDER-2", errors);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "4");
  // Found again whatever the case: the row's order changes, no row is added.
  t.updatetray(" A1 ", "ORDER-1B", errors);
  ASSERT_TRUE(t.pp) << alllines(errors);
  EXPECT_EQ(db_.cell("SELECT OrderId FROM tray WHERE TrayId = 'a1'"), "ORDER-1B");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "4");

  reloadtrays();
  struct Case {
    std::string key, order;
  };
  const Case cases[] = {{"a1", "ORDER-1B"}, {"A1", ""}, {"A10", "ORDER-10"}, {"b2", ""}, {"B2", "ORDER-2"},
                        {"  ", ""},        {"C", ""}};
  for (const Case& c : cases) EXPECT_EQ(t.readtraydata(c.key), c.order) << c.key;

  t.cleartray(" b2");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray WHERE TrayId = 'B2'"), "0");
}

TEST_F(TrayTraceTest, ABlankTrayAddsNothingAndSaysWhy) {
  TDBTray& t = tray();
  StringList errors;
  t.trayrec.TrayID = "   ";
  t.trayrec.OrderId = "X";
  t.addrecord(errors);
  EXPECT_EQ(t.pperr, dberradd);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Blank tray id"), std::string::npos);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "0");

  // A blank tray key never takes another tray's row.
  t.updatetray("T1", "ORDER-1", errors);
  reloadtrays();
  errors.clear();
  t.updatetray("  ", "ORDER-2", errors);
  EXPECT_EQ(t.pperr, dberradd);
  t.cleartray("");
  EXPECT_EQ(db_.cell("SELECT OrderId FROM tray"), "ORDER-1");
  db_.exec("DELETE FROM tray");
  reloadtrays();

  // A tray id the column cannot hold is refused by the server: a failure, not a success.
  t.trayrec.TrayID = "TOOLONGTRAY";
  errors.clear();
  t.addrecord(errors);
  EXPECT_FALSE(t.pp);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "0");
}

// A find whose re-read of the rows meets the module's link killed reads
// them again on a new link: it finds, and rows another program wrote
// meanwhile are among them. (A find that cannot read at all says why:
// ModuleRestart in reconnect_test.cpp.)
TEST_F(TrayTraceTest, AFindWhoseRefreshLosesTheLinkReadsTheRowsOnANewOne) {
  StringList errors;
  tray().updatetray("A1", "ORDER-1", errors);
  trace().updatetrace("ORDER-1", 1, "R=1");
  reloadtrays();
  m_.QVRTraceds->closecds(m_.cdsTrace);
  m_.QVRTraceds->setsql("SELECT * FROM `trace`");
  ASSERT_TRUE(m_.QVRTraceds->opencds(m_.cdsTrace));
  db_.exec("INSERT INTO tray (TrayId, OrderId) VALUES ('B2', 'ORDER-2')");
  db_.exec("INSERT INTO trace (OrderId, Jobnum, Tracedata) VALUES ('ORDER-2', 2, 'R=2')");
  struct Case {
    tdbkeyedtable* table;
    const char* loaded;  // a key among the loaded rows
    const char* added;   // a key only the server has
  };
  const Case cases[] = {{&tray(), "A1", "B2"}, {&trace(), "ORDER-1", "ORDER-2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loaded);
    tdbkeyedtable& t = *c.table;
    t.refreshonfind = true;
    const std::string link = std::to_string(m_.SQLConnection1.ConnectionId());
    db_.exec("KILL CONNECTION " + link);
    // Gone from the server before the find runs.
    for (int wait = 0; wait < 100 && db_.cell("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " +
                                              link) != "0";
         ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const char* key : {c.loaded, c.added, c.loaded}) EXPECT_TRUE(t.findrecord(key)) << key << " " << t.perrmess;
    EXPECT_TRUE(test::anyline(t.loglist, "Lost connection")) << alllines(t.loglist);
  }
}

// A search that cannot be made (its table gone, so its rows cannot be read
// again) is code 6 as a row not found is, but with the reason, so a caller
// can tell the two apart.
TEST_F(TrayTraceTest, AFailedSearchIsToldFromARowNotFound) {
  StringList errors;
  tray().updatetray("A1", "ORDER-1", errors);
  trace().updatetrace("ORDER-1", 1, "R=1");
  reloadtrays();
  for (tdbkeyedtable* t : {static_cast<tdbkeyedtable*>(&tray()), static_cast<tdbkeyedtable*>(&trace())}) {
    EXPECT_FALSE(t->findrecord("NOSUCH"));
    EXPECT_EQ(t->pperr, dberrnotfound);
    EXPECT_EQ(t->perrmess, "");
    EXPECT_FALSE(t->findexactrecord("  "));
    EXPECT_EQ(t->pperr, dberrnotfound);
    EXPECT_EQ(t->perrmess, "");
  }
  db_.exec("DROP TABLE tray");
  db_.exec("DROP TABLE trace");
  for (tdbkeyedtable* t : {static_cast<tdbkeyedtable*>(&tray()), static_cast<tdbkeyedtable*>(&trace())}) {
    t->refreshonfind = true;
    for (const bool exact : {false, true}) {
      EXPECT_FALSE(exact ? t->findexactrecord("A1") : t->findrecord("A1"));
      EXPECT_FALSE(t->pp);
      EXPECT_EQ(t->pperr, dberrnotfound);
      // The reason is the server's: the rows could not be read again.
      EXPECT_NE(t->perrmess.find("doesn't exist"), std::string::npos) << t->perrmess;
    }
  }
}

TEST_F(TrayTraceTest, RecreateKeepsTheFirstLiveOrderOfEachTray) {
  const std::string today = getyymmdd(Now()) + "0900";
  insertorder(1, "ACC", "R1", 20, today, "", ", JobTray", ", 'T1'");
  insertorder(2, "ACC", "R2", 30, today, "", ", JobTray", ", 't1'");
  insertorder(3, "ACC", "R3", 13, today, "", ", JobTray", ", 'T3'");
  insertorder(4, "ACC", "R4", 99, today, getyymmdd(Now()) + "1000", ", JobTray", ", 'T4'");
  insertorder(5, "ACC", "R5", 40, today, "", ", JobTray", ", 'T5'");
  insertorder(6, "ACC", "R6", 40, today, "", ", JobTray", ", ''");
  db_.exec("INSERT INTO tray VALUES ('OLD', 'GONE')");
  reloadtrays();
  tray().Recreate();
  const auto rows = db_.query("SELECT TrayId, OrderId FROM tray ORDER BY TrayId");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(*rows[0][0], "T1");
  EXPECT_EQ(*rows[0][1], "ACC       R1");
  EXPECT_EQ(*rows[1][0], "T5");
}

// A tray row the server refuses in the rebuild is named, and only that one:
// the others of the same apply are kept, and the rebuild ends with code 11.
TEST_F(TrayTraceTest, RecreateNamesEachTrayNotStored) {
  const std::string today = getyymmdd(Now()) + "0900";
  insertorder(1, "ACC", "R1", 20, today, "", ", JobTray", ", 'T1'");
  insertorder(2, "ACC", "R2", 30, today, "", ", JobTray", ", 'T2'");
  insertorder(3, "ACC", "R3", 40, today, "", ", JobTray", ", 'T3'");
  db_.exec("ALTER TABLE tray ADD CONSTRAINT notwo CHECK (TrayId <> 'T2')");
  reloadtrays();
  tray().loglist.clear();
  tray().Recreate();
  EXPECT_FALSE(tray().pp);
  EXPECT_EQ(tray().pperr, dberrflush) << tray().perrmess;
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(TrayId ORDER BY TrayId) FROM tray"), "T1,T3");
  EXPECT_TRUE(test::anyline(tray().loglist, "Recreate: tray T2 not stored")) << alllines(tray().loglist);
  EXPECT_FALSE(test::anyline(tray().loglist, "Recreate: tray T1")) << alllines(tray().loglist);
  EXPECT_FALSE(test::anyline(tray().loglist, "Recreate: tray T3")) << alllines(tray().loglist);
}

// The trays are rebuilt from the live orders only once those were read:
// orders that cannot be read leave every tray as it was.
TEST_F(TrayTraceTest, RecreateKeepsTheTraysWhenTheOrdersCannotBeRead) {
  db_.exec("INSERT INTO tray VALUES ('T1', 'ORDER-1'), ('T2', 'ORDER-2')");
  reloadtrays();
  db_.exec("RENAME TABLE orders TO orders_away");
  tray().Recreate();
  EXPECT_FALSE(tray().pp);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "2");
  db_.exec("RENAME TABLE orders_away TO orders");
}

// Rows left stale by a read that failed are read before the next find,
// refresh on find or not; a change waiting for its flush goes to the server
// first rather than be dropped by the read.
TEST_F(TrayTraceTest, StaleRowsAreReadBeforeTheNextFindWhatWaitsSentFirst) {
  TDBTray& t = tray();
  t.refreshonfind = true;
  db_.exec("RENAME TABLE tray TO tray_away");
  EXPECT_FALSE(t.findrecord("A1"));
  EXPECT_NE(t.perrmess.find("doesn't exist"), std::string::npos) << t.perrmess;
  db_.exec("RENAME TABLE tray_away TO tray");
  t.refreshonfind = false;
  t.flushcount = 5;
  t.trayrec.TrayID = "A9";
  t.trayrec.OrderId = "ORDER-9";
  StringList errors;
  t.addrecord(errors);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), "0");  // waiting for its flush
  db_.exec("INSERT INTO tray VALUES ('B1', 'THEIRS')");
  EXPECT_TRUE(t.findexactrecord("B1")) << t.perrmess << alllines(t.loglist);
  EXPECT_EQ(db_.cell("SELECT OrderId FROM tray WHERE TrayId = 'A9'"), "ORDER-9");
  EXPECT_TRUE(t.findexactrecord("A9")) << t.perrmess;
  t.flushcount = 0;
}

TEST_F(TrayTraceTest, AlterTableWidensOnlyASixCharacterTrayId) {
  tray().Altertable();  // already 8: nothing happens
  EXPECT_EQ(db_.cell("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns WHERE table_schema = "
                     "DATABASE() AND table_name = 'tray' AND column_name = 'TrayId'"),
            "8");
  db_.exec("ALTER TABLE tray MODIFY TrayId VARCHAR(6) NOT NULL");
  reloadtrays();
  tray().Altertable();
  EXPECT_EQ(db_.cell("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns WHERE table_schema = "
                     "DATABASE() AND table_name = 'tray' AND column_name = 'TrayId'"),
            "8");
}

TEST_F(TrayTraceTest, TheLogKeepsTheNewest500Lines) {
  TDBTray& t = tray();
  for (int n = 0; n < 520; ++n) t.log("line " + std::to_string(n));
  ASSERT_EQ(t.loglist.size(), 500u);
  EXPECT_EQ(t.loglist.front(), "line 20");
  EXPECT_EQ(t.loglist.back(), "line 519");
}

TEST_F(TrayTraceTest, TracesAreStoredReadBackAndLeftAloneWhenUnchanged) {
  TDBTrace& t = trace();
  const std::string record = "REQ=FIL\r\nJOB=12\r\nTRCFMT=1;400;E;R;F\r\nR=2500;2510;2520";
  const std::string key = makeorderidkey("ACC", "REF1", false);
  EXPECT_EQ(t.writetrace(true, key, 12, record), "");
  const std::string stored = db_.cell("SELECT Tracedata FROM trace WHERE OrderId = '" + key + "'");
  EXPECT_EQ(base64decode(stored), record);
  EXPECT_EQ(db_.cell("SELECT Jobnum FROM trace"), "12");
  EXPECT_EQ(db_.cell("SELECT LENGTH(Updated) FROM trace"), "10");

  // Amending keeps the stored job number.
  EXPECT_EQ(t.writetrace(true, key, 99, record + "\r\nA=5000"), "");
  EXPECT_EQ(db_.cell("SELECT Jobnum FROM trace"), "12");
  EXPECT_EQ(base64decode(t.gettrace("  " + key + "  ")), record + "\r\nA=5000");
  EXPECT_EQ(t.gettrace("NOBODY"), "");

  // An unchanged trace is not written again: the stamp stays as it is.
  db_.exec("UPDATE trace SET Updated = '200101'");
  EXPECT_TRUE(t.readtraceorderidsfromastr({key}, "t"));
  const std::string data = t.readtracedata(key);
  t.updatetrace(key, 12, data);
  EXPECT_EQ(db_.cell("SELECT Updated FROM trace"), "200101");
  t.updatetrace(key, 12, base64encode("new"));
  ASSERT_TRUE(t.pp);
  EXPECT_EQ(db_.cell("SELECT Updated FROM trace"), getyymmdd(Now()));
  t.updatetrace("OTHER", 13, base64encode("other"));
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM trace"), "2");
}

TEST_F(TrayTraceTest, AFailedTraceWriteIsReportedAsAFailure) {
  TDBTrace& t = trace();
  // Without amending an order that has a trace, the add is refused by the server.
  EXPECT_EQ(t.writetrace(true, "K1", 1, "A=1"), "");
  EXPECT_TRUE(t.readtraceorderidsfromastr({"K1"}, "t"));
  const std::string error = t.writetrace(false, "K1", 1, "A=2");
  EXPECT_NE(error, "");
  EXPECT_NE(error.find("writetrace"), std::string::npos) << error;
  EXPECT_EQ(base64decode(db_.cell("SELECT Tracedata FROM trace")), "A=1");
  // A blank order key stores nothing.
  EXPECT_NE(t.writetrace(false, "", 1, "A=3"), "");
}

TEST_F(TrayTraceTest, TraceSelectionsByNumbersDatesAndKeys) {
  const std::string today = getyymmdd(Now());
  const std::string yesterday = getyymmdd(Now() - 1);
  db_.exec("INSERT INTO trace VALUES ('K1000', 1000, '" + yesterday + "', 'a'), ('K1500', 1500, '" + today +
           "', 'b'), ('K2000', 2000, '" + today + "0930', 'c'), ('K2500', 2500, '" + today + "1000', 'd')");
  TDBTrace& t = trace();
  EXPECT_EQ(t.readtraces(1000, 2000, 0), 3);
  EXPECT_EQ(traceorders(), (std::vector<std::string>{"K1000", "K1500", "K2000"}));
  EXPECT_EQ(t.readtraces(1000, 2000, 2), 2);

  // The day alone sorts before its own midnight; a day with a time does not.
  EXPECT_EQ(t.readtracessince(today, 0, 0), 2);
  EXPECT_EQ(traceorders(), (std::vector<std::string>{"K2000", "K2500"}));
  EXPECT_EQ(t.readtracessince(yesterday, 0, 0), 3);
  EXPECT_EQ(t.readtracessince(yesterday, 0, 1500), 2);
  EXPECT_EQ(t.readtracessince(yesterday, 1, 0), 1);
  EXPECT_EQ(t.readtracessince("991231", 0, 0), 0);

  EXPECT_TRUE(t.readtraceorderidsfromastr({"K1500", "K\" OR 1=1 OR \"", "K2500"}, "t"));
  EXPECT_EQ(traceorders(), (std::vector<std::string>{"K1500", "K2500"}));
  EXPECT_TRUE(t.readtraceorderidsfromastr({}, "t"));
  EXPECT_TRUE(traceorders().empty());
  EXPECT_TRUE(m_.cdsTrace.Active());
}

TEST_F(TrayTraceTest, TraceListsJoinALookupTableThatIsDroppedAfterwards) {
  db_.exec("INSERT INTO trace VALUES ('1', 1, '', ''), ('K1', 10, '', ''), ('K2', 20, '', ''), ('K3', 30, '', '')");
  test::TempDir local;
  LookupApp app(db_, local.path().string());
  TDBTrace& t = trace();
  EXPECT_TRUE(t.readtraceorderidsfromalist({"K1", "K3"}, "t"));
  EXPECT_EQ(traceorders(), (std::vector<std::string>{"K1", "K3"}));
  EXPECT_NE(m_.QVRTraceds->Lastsql.find("LookID"), std::string::npos);
  t.readtracesromalist({"20", "30", "x"}, "t");
  EXPECT_EQ(traceorders(), (std::vector<std::string>{"K2", "K3"}));
  EXPECT_EQ(db_.query("SHOW TABLES LIKE '\\_\\_TMP%'").size(), 0u);
  // An empty list selects only the order key "1".
  EXPECT_TRUE(t.readtraceorderidsfromalist({}, "t"));
  EXPECT_EQ(traceorders(), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace brevanth
