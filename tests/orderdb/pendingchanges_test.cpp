// Changes an order table holds back (its flushcount above 0) when a
// selection of its own or a read of the database module replaces its rows,
// and when the module closes: each is applied first, so the server holds it,
// or the caller's next flush answers that it was not stored. None is
// dropped with every answer saying success. Under the DBX components and
// ZeosLib (which has no trace query).
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/dbsetting.h"
#include "orderdb/dbtrace.h"
#include "orderdb/dbtray.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

// What a caller that batches sees of one table object: row 1 loaded and
// changed to a value, held back; then its closing flush.
struct heldobject {
  const char* name;
  const char* table;
  // refuse writes this right after "OLD." in a trigger, so it must be a single comparison that
  // begins with the column name.
  const char* where1;  // row 1 on the server
  // Holds 'V' after fill and takes the value that change writes, so the server's copy tells
  // whether a change has arrived.
  const char* valuecolumn;
  bool zeos = true;  // the object has a query under ZeosLib
  std::function<void()> load;
  std::function<bool(const std::string& value)> change;  // row 1 changed, held back
  std::function<bool(std::string& why)> closingflush;    // flushcount 0 again, and the flush
};

// Pairs one read with the object whose held-back change it puts at risk. object points at a
// heldobject that must outlive the entry, and run checks the read's own answer.
struct selection {
  const char* name;
  const heldobject* object;
  std::function<void()> run;
};

// Drives a table object the way a batching caller does: load rows, change row 1 with flushing put
// off, do something that replaces the rows or closes the module, then see what became of the
// change. Meanwhile db_ asks the server directly, which tells a held-back change from a stored
// one. The bool parameter picks ZeosLib when true and DBX when false.
class PendingChanges : public test::OrderDbTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    maketables();
    db_.exec(test::kJobsTableDdl);
    db_.exec(test::kTrayTableDdl);
    db_.exec(test::kTraceTableDdl);
    const auto& a = db_.address();
    // The module takes its connection from this file; the ZEOS line is present only in the ZeosLib
    // run.
    files_.write("Labconfig.data", std::string("[DATABASE]\r\n") + (GetParam() ? "ZEOS=1\r\n" : "") +
                                       "DATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host + "\r\nMYSQLPORT=" +
                                       std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                       "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
    StringList log;
    m_.initialisesql(filesfolder(), "", &log);
    ASSERT_TRUE(m_.dbconnected()) << test::alllines(log) << test::alllines(m_.sqlerrorlist);
    // Without this check, a setting that was not taken up would let both runs test the same
    // engine.
    ASSERT_EQ(m_.UsingZeos, GetParam());
    ASSERT_TRUE(m_.DBJobs && m_.DBTray && m_.DBTrace && m_.DBSetting);
  }

  static std::string key(int n) { return makeorderidkey("ACC1", "R" + std::to_string(n), false); }

  // The caller's closing flush of `t`: flushcount 0 again, then its flush,
  // whose outcome is its answer or, where it gives none, its result fields.
  template <class Table>
  static std::function<bool(std::string&)> closingflushof(Table& t) {
    // Holds a reference to the object, so it may run only while the module keeps that object. A
    // flush that returns bool gives the answer itself; for a void flush the outcome is read from
    // pp, and if constexpr keeps the assignment of a void result from being compiled.
    return [&t](std::string& why) {
      t.flushcount = 0;
      bool ok = false;
      if constexpr (std::is_void_v<decltype(t.flush())>) {
        t.flush();
        ok = t.pp;
      } else {
        ok = t.flush();
      }
      why = t.perrmess;
      return ok;
    };
  }

  // Rebuilds three rows per table without going through the module, each with 'V' in its value
  // column, so a case starts from known data and has to load again before it changes anything.
  void fill() {
    for (const char* table : {"orders", "jobs", "tray", "trace", "settings"})
      db_.exec(std::string("DELETE FROM ") + table);
    for (int n = 1; n <= 3; ++n) {
      const std::string num = std::to_string(n);
      // Entered today, the date that the work-in-progress read is given; the last two arguments
      // add a column and its value to the insert.
      insertorder(n, "ACC1", "R" + num, 10, getyymmdd(Now()) + "0900", "", ", JobTray", ", 'V'");
      db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, CommentData) VALUES (" + num + ", '" + key(n) + "', 'V')");
      db_.exec("INSERT INTO tray VALUES ('A" + num + "', 'V')");
      db_.exec("INSERT INTO trace (OrderId, Jobnum, Updated, Tracedata) VALUES ('" + key(n) + "', " + num +
               ", '211201', 'V')");
      db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('K" + num + "', 'V')");
    }
  }

  heldobject orders() {
    TDBorder& o = *m_.DBOrder;
    return {"orders", "orders", "AutoJobnum = 1", "JobTray", true,
            [this] { m_.RunSQLRequest("select * from orders"); },
            [&o](const std::string& v) {
              // High enough that the one change below stays in the dataset instead of going to the
              // server at once.
              o.flushcount = 100;
              if (!o.findrecord(key(1))) return false;
              o.readrecord();
              o.orderrec.JobTray = v;
              o.updaterecord();
              return o.pp;
            },
            closingflushof(o)};
  }
  heldobject jobs() {
    TDBJobs& j = *m_.DBJobs;
    return {"jobs", "jobs", "AutoJobnum = 1", "CommentData", true,
            [&j] { ASSERT_EQ(j.readjobs(1, 100, 0), 3); },
            [&j](const std::string& v) {
              j.flushcount = 100;
              if (!j.findjobnum(1)) return false;
              j.readrecord();
              j.jobsrec.CommentData = v;
              j.updaterecord();
              return j.pp;
            },
            closingflushof(j)};
  }
  heldobject trays() {
    TDBTray& t = *m_.DBTray;
    return {"tray", "tray", "TrayId = 'A1'", "OrderId", true,
            [this] {
              // The dataset is opened by hand, so that ReloadActiveTrays, the read under test,
              // plays no part in loading.
              m_.QVRTrayds->closecds(m_.cdsTray);
              m_.QVRTrayds->setsql("SELECT * FROM `tray`");
              ASSERT_TRUE(m_.QVRTrayds->opencds(m_.cdsTray));
            },
            [&t](const std::string& v) {
              t.flushcount = 100;
              StringList errors;
              t.updatetray("A1", v, errors);
              return t.pp;
            },
            closingflushof(t)};
  }
  heldobject traces() {
    TDBTrace& t = *m_.DBTrace;
    // The false marks the object as absent under ZeosLib, where the tests pass over it.
    return {"trace", "trace", "Jobnum = 1", "Tracedata", false,
            [&t] { ASSERT_EQ(t.readtraces(1, 100, 0), 3); },
            [&t](const std::string& v) {
              t.flushcount = 100;
              t.updatetrace(key(1), 1, v);
              return t.pp;
            },
            closingflushof(t)};
  }
  heldobject settings() {
    TDBSetting& s = *m_.DBSetting;
    return {"settings", "settings", "IDField = 'K1'", "Setting", true,
            [&s] { ASSERT_TRUE(s.selectsetting("")); },
            [&s](const std::string& v) {
              s.flushcount = 100;
              // The outcome is taken from pp, which must be tested before the row is read.
              s.findexactrecord("K1");
              if (!s.pp) return false;
              s.readrecord();
              s.Settingrec.Setting = v;
              s.updaterecord();
              return s.pp;
            },
            closingflushof(s)};
  }

  // While this gives 'V' the change is still held back or was refused; another value means that it
  // arrived.
  std::string held(const heldobject& o) {
    return db_.cell(std::string("SELECT ") + o.valuecolumn + " FROM " + o.table + " WHERE " + o.where1);
  }
  // The server refuses any change of row 1.
  void refuse(const heldobject& o) {
    // For the orders this tests OLD.AutoJobnum = 1, so updates of row 1 fail while rows 2 and 3
    // stay writable. The trigger's name is fixed, so a case has to drop it before the next one can
    // create its own.
    db_.exec(std::string("CREATE TRIGGER refuse1 BEFORE UPDATE ON ") + o.table + " FOR EACH ROW BEGIN IF OLD." +
             o.where1 + " THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the probe'; END IF; END");
  }
};

TEST_P(PendingChanges, AReadThatReplacesTheRowsAppliesWhatIsHeldBackFirst) {
  TDBorder& o = *m_.DBOrder;
  const heldobject orderrows = orders(), jobrows = jobs(), trayrows = trays(), tracerows = traces(),
                   settingrows = settings();
  // Several reads ask only for row 2 or for rows 2 and 3: row 1 is then no longer loaded, and its
  // change survives only if it was applied first. The module's statement names the settings table,
  // yet the change held by the orders must survive it as well.
  const selection selections[] = {
      {"the module's request", &orderrows, [&] { m_.RunSQLRequest("select * from orders where AutoJobnum < 3"); }},
      {"the module's read of current orders", &orderrows, [&] { EXPECT_EQ(m_.ReadCurrentOrders(), ""); }},
      {"the module's statement", &orderrows,
       [&] { m_.ExecSQLRequest("UPDATE settings SET Setting = 'S' WHERE IDField = 'K3'", true); }},
      {"the module's read of one job number", &orderrows, [&] { EXPECT_TRUE(m_.ReadJobnum(2)); }},
      {"the module's read of orders and jobs", &orderrows, [&] { EXPECT_EQ(m_.ReadOrdersandJobs(tordersfilter(), ""), ""); }},
      {"the order table's list selection", &orderrows, [&] { EXPECT_TRUE(o.selectorderidsfromalist(StringList{key(2)}, "")); }},
      {"the order table's emptied rows", &orderrows, [&] { EXPECT_TRUE(o.clearcds()); }},
      {"the order table's read of one order", &orderrows, [&] { EXPECT_TRUE(o.readOrderdataviaSQL(key(2))); }},
      {"the order table's work in progress", &orderrows,
       [&] { EXPECT_TRUE(o.ReadWIP(getyymmdd(Now()), "", "", StringList{}, "", "")); }},
      {"the jobs table's range", &jobrows, [&] { EXPECT_EQ(m_.DBJobs->readjobs(2, 3, 0), 2); }},
      {"the tray table's reload", &trayrows,
       [&] {
         m_.UseTrayTable = true;
         EXPECT_TRUE(readcame(m_.DBTray->ReloadActiveTrays()));
       }},
      {"the trace table's range", &tracerows, [&] { EXPECT_EQ(m_.DBTrace->readtraces(2, 3, 0), 2); }},
      {"the trace table's list selection", &tracerows,
       [&] { EXPECT_TRUE(m_.DBTrace->readtraceorderidsfromastr(StringList{key(2)}, "")); }},
      {"the settings table's selection", &settingrows, [&] { EXPECT_TRUE(m_.DBSetting->selectsetting("K2")); }},
  };
  for (const bool refused : {false, true}) {
    for (const selection& s : selections) {
      const heldobject& t = *s.object;
      if (GetParam() && !t.zeos) continue;
      SCOPED_TRACE(std::string(t.name) + ", " + s.name + (refused ? ", the change refused" : ""));
      fill();
      t.load();
      if (refused) refuse(t);
      ASSERT_TRUE(t.change("HELD"));
      // Guards the case itself: had the change gone to the server at once, the read would have
      // nothing to lose and the case would prove nothing.
      ASSERT_EQ(held(t), "V") << "not held back";
      s.run();
      std::string why;
      // Comes after the read, so a refusal met while the read applied the change has to be
      // remembered until this flush can report it.
      const bool flushed = t.closingflush(why);
      if (refused) {
        EXPECT_FALSE(flushed) << "a change not stored, the closing flush answered success";
        EXPECT_NE(why.find("refused by the probe"), std::string::npos) << why;
        EXPECT_EQ(held(t), "V");
        // With the trigger gone, a refused change that was still kept could now reach the server;
        // the next change must flush without the old error and leave its own value.
        db_.exec("DROP TRIGGER refuse1");
        // Told once, and never written later.
        t.load();
        ASSERT_TRUE(t.change("LATER"));
        EXPECT_TRUE(t.closingflush(why)) << why;
        EXPECT_EQ(held(t), "LATER");
      } else {
        EXPECT_TRUE(flushed) << why;
        EXPECT_EQ(held(t), "HELD") << "a change held back was dropped by the read";
      }
    }
  }
}

// The module's close applies what its objects hold back, and names a change
// the server did not take: the objects go with the connection, so no later
// flush would tell.
TEST_P(PendingChanges, TheModulesCloseNamesAChangeNotStored) {
  // Only the names and the zeos flags of this list serve the whole loop. Its functions refer to
  // objects that the first close removes, so each case takes its functions from a new list, by the
  // same index.
  const heldobject objects[] = {orders(), jobs(), trays(), traces(), settings()};
  for (const bool refused : {false, true}) {
    for (const heldobject& t : objects) {
      if (GetParam() && !t.zeos) continue;
      SCOPED_TRACE(std::string(t.name) + (refused ? ", the change refused" : ""));
      if (!m_.DBOrder) {
        // Closed by the case before: set up again, the objects made anew.
        StringList log;
        m_.initialisesql(filesfolder(), "", &log);
        ASSERT_TRUE(m_.dbconnected() && m_.DBOrder) << test::alllines(log);
      }
      const heldobject all[] = {orders(), jobs(), trays(), traces(), settings()};
      const heldobject& o = all[&t - objects];
      fill();
      o.load();
      if (refused) refuse(o);
      ASSERT_TRUE(o.change("HELD"));
      // Emptied so that the lines examined below come from this close alone.
      m_.sqlerrorlist.clear();
      // No closing flush follows here: the close itself has to apply the change or name it in
      // sqlerrorlist.
      m_.closesql();
      const bool named = test::anyline(m_.sqlerrorlist, "changes not stored at close: ");
      if (refused) {
        EXPECT_TRUE(named) << test::alllines(m_.sqlerrorlist);
        EXPECT_TRUE(test::anyline(m_.sqlerrorlist, "refused by the probe")) << test::alllines(m_.sqlerrorlist);
        EXPECT_EQ(held(o), "V");
        db_.exec("DROP TRIGGER refuse1");
      } else {
        EXPECT_FALSE(named) << test::alllines(m_.sqlerrorlist);
        EXPECT_EQ(held(o), "HELD");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PendingChanges, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ZeosLib" : "Dbx"; });

}  // namespace
}  // namespace brevanth
