// The order tables and a business table of a running program whose
// statements are cut: a store's
// read (its find) or its write (the flush of its update), each cut by a
// server kill and restart, a killed link (KILL CONNECTION) or a killed
// statement (KILL QUERY), and its COMMIT, cut before the server saw it (the
// server restarted too, or not) or after the server committed (the answer
// lost). With the server back and another program having deleted, changed
// and added rows, the same objects' finds, reads and writes answer the
// server's rows, a store whose find could not be made stores nothing (no
// second row for its key), and no write reported failed reaches the server
// later.
//
// The table is rows of (object, statement, cut) over small adapters, one
// per table object; an object of another layer joins with an adapter of
// its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dbtrace.h"
#include "orderdb/dbtray.h"
#include "orderdb/qvrdatamodule.h"
#include "recordtables/businessdb.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/tray.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/commitcut.h"
#include "tests/support/privateserver.h"

namespace brevanth {
namespace {

// What a find or a store answered.
struct answer {
  bool ok = false;      // found, or stored
  bool failed = false;  // a find: the search could not be made (not "not found")
  std::string value;    // a find: the row's value
  std::string why;      // what the object said
};

// One table object as the cuts see it: rows 1 to 4 of a table on the
// server, each a key and one text value the stores change.
struct tableobject {
  const char* name;
  const char* table;
  const char* valuecolumn;
  std::function<std::string(int n)> where;                         // row n on the server
  std::function<std::string(int n, const std::string& v)> insert;  // row n with value v, as another program adds it
  std::function<void()> load;                                      // the object reads rows 1 to 3
  std::function<void(bool)> refreshonfind;
  std::function<answer(int n)> find;
  // The store that finds first; `asgiven` gives the key as callers do
  // (surrounding blanks and all) where the object takes it so.
  std::function<answer(int n, const std::string& v, bool asgiven)> store;
};

enum class statement { read, write, commit };
// A read or a write waits for a lock another session holds and is cut
// there; a COMMIT, which no lock makes wait, is cut by the relay: before the
// server sees it (as a killed link; with the server restarted too), or
// after the server committed, the answer lost.
enum class cutkind { restart, killconnection, killquery, answerlost };

struct cutcase {
  const tableobject* object;
  statement what;
  cutkind how;
};

// The cuts each object goes through.
struct cutrow {
  statement what;
  cutkind how;
};
constexpr cutrow kCuts[] = {
    {statement::read, cutkind::restart},         {statement::read, cutkind::killconnection},
    {statement::read, cutkind::killquery},       {statement::write, cutkind::restart},
    {statement::write, cutkind::killconnection}, {statement::write, cutkind::killquery},
    {statement::commit, cutkind::restart},       {statement::commit, cutkind::killconnection},
    {statement::commit, cutkind::answerlost},
};

std::string nameof(const cutcase& c) {
  static const char* const statements[] = {"its find", "its write", "its COMMIT"};
  static const char* const cuts[] = {"a server restart", "KILL CONNECTION", "KILL QUERY", ""};
  static const char* const commitcuts[] = {"the link cut before the server committed and a server restart",
                                           "the link cut before the server committed", "",
                                           "the link cut after the server committed"};
  return std::string(c.object->name) + ": " + statements[static_cast<int>(c.what)] + " cut by " +
         (c.what == statement::commit ? commitcuts : cuts)[static_cast<int>(c.how)];
}

class OrderTableCuts : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.exec("CREATE DATABASE lab");
    for (const std::string& ddl :
         {test::keyedordersddl(), std::string(test::kSettingsTableDdl), std::string(test::kJobsTableDdl),
          std::string(test::kTrayTableDdl), std::string(test::kTraceTableDdl)})
      server_.exec(ddl, "lab");
    server_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000')", "lab");
    // The program reaches the server through the relay only.
    const test::ServerAddress& a = relay_.address();
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=lab\r\nHOSTNAME=" + a.host + "\r\nMYSQLPORT=" +
                                       std::to_string(a.port) + "\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=\r\n");
    StringList log;
    m_.initialisesql(files_.path().string() + "/", "", &log);
    ASSERT_TRUE(m_.dbconnected()) << test::alllines(log) << test::alllines(m_.sqlerrorlist);
    ASSERT_TRUE(m_.DBJobs && m_.DBTray && m_.DBTrace);
  }
  void TearDown() override {
    zytrays_.close();
    m_.closesql();
  }

  std::string cell(const std::string& sql) { return server_.cell(sql, "lab"); }
  void exec(const std::string& sql) { server_.exec(sql, "lab"); }

  // Runs the store of row 1 with `value` as `c` cuts it.
  answer cutstore(const cutcase& c, const std::string& value) {
    const tableobject& o = *c.object;
    answer a;
    auto store = [&] { a = o.store(1, value, true); };
    if (c.what == statement::commit) {
      relay_.arm(
          c.how == cutkind::answerlost ? test::CommitCut::When::aftercommit : test::CommitCut::When::beforecommit,
          std::string("UPDATE `") + o.table + "`");
      store();
      EXPECT_TRUE(relay_.cut()) << "no COMMIT was cut";
      if (c.how == cutkind::restart) server_.restart();
      return a;
    }
    static const test::PrivateServer::cut cuts[] = {test::PrivateServer::cut::restart,
                                                    test::PrivateServer::cut::killconnection,
                                                    test::PrivateServer::cut::killquery};
    // A read waits for the table; a write for its row, which reads pass.
    if (c.what == statement::read) o.refreshonfind(true);
    EXPECT_NO_THROW(server_.cutwhilewaiting("lab", o.table, c.what == statement::read ? std::string() : o.where(1),
                                            cuts[static_cast<int>(c.how)], store));
    o.refreshonfind(false);
    return a;
  }

  void run(const cutcase& c) {
    SCOPED_TRACE(nameof(c));
    const tableobject& o = *c.object;
    exec(std::string("DELETE FROM ") + o.table);
    for (int n = 1; n <= 3; ++n) exec(o.insert(n, "V" + std::to_string(n)));
    o.refreshonfind(false);
    o.load();
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(o.find(n).value, "V" + std::to_string(n)) << "before the cut";

    const std::string value = "NEW";
    const answer cut = cutstore(c, value);
    const std::string held = cell(std::string("SELECT ") + o.valuecolumn + " FROM " + o.table + " WHERE " + o.where(1));
    if (cut.ok) {
      EXPECT_EQ(held, value) << "reported stored";
    } else {
      EXPECT_FALSE(cut.why.empty()) << "a store not made says why";
      if (c.how != cutkind::answerlost) {
        EXPECT_EQ(held, "V1") << "reported not stored: " << cut.why;
      }
    }
    EXPECT_EQ(cell(std::string("SELECT COUNT(*) FROM ") + o.table + " WHERE " + o.where(1)), "1")
        << "a second row for the key: " << cut.why;

    // Another program, the server back: one row deleted, one changed, one
    // added, and the cut row changed too.
    exec(std::string("DELETE FROM ") + o.table + " WHERE " + o.where(2));
    exec(std::string("UPDATE ") + o.table + " SET " + o.valuecolumn + " = 'THEIRS3' WHERE " + o.where(3));
    exec(o.insert(4, "V4"));
    exec(std::string("UPDATE ") + o.table + " SET " + o.valuecolumn + " = 'THEIRS1' WHERE " + o.where(1));

    // A store reported made left the rows the server's as they were then;
    // one that failed left them stale: the finds after it read the server
    // with refresh on find off.
    o.refreshonfind(cut.ok);
    struct expected {
      int n;
      const char* value;  // empty: not found
    };
    for (const expected& e :
         {expected{1, "THEIRS1"}, expected{2, ""}, expected{3, "THEIRS3"}, expected{4, "V4"}, expected{1, "THEIRS1"}}) {
      const answer f = o.find(e.n);
      SCOPED_TRACE("row " + std::to_string(e.n) + ": " + f.why);
      EXPECT_FALSE(f.failed);
      EXPECT_EQ(f.ok, *e.value != '\0');
      EXPECT_EQ(f.value, e.value);
    }
    const answer mine = o.store(3, "MINE3", false);
    EXPECT_TRUE(mine.ok) << mine.why;
    EXPECT_EQ(cell(std::string("SELECT ") + o.valuecolumn + " FROM " + o.table + " WHERE " + o.where(3)), "MINE3");
    EXPECT_EQ(o.find(3).value, "MINE3");
    // Nothing of the cut store went with these later writes.
    EXPECT_EQ(cell(std::string("SELECT ") + o.valuecolumn + " FROM " + o.table + " WHERE " + o.where(1)), "THEIRS1");
    EXPECT_EQ(cell(std::string("SELECT COUNT(*) FROM ") + o.table + " WHERE " + o.where(1)), "1");
  }

  void runall(const tableobject& o) {
    for (const cutrow& r : kCuts) run(cutcase{&o, r.what, r.how});
  }

  // --- the order tables' adapters ---

  tableobject trays() {
    TDBTray& t = *m_.DBTray;
    auto key = [](int n) { return "A" + std::to_string(n); };
    return {"the tray table",
            "tray",
            "OrderId",
            [key](int n) { return "TRIM(TrayId) = '" + key(n) + "'"; },
            [key](int n, const std::string& v) {
              return "INSERT INTO tray (TrayId, OrderId) VALUES ('" + key(n) + "', '" + v + "')";
            },
            [this] {
              m_.QVRTrayds->closecds(m_.cdsTray);
              m_.QVRTrayds->setsql("SELECT * FROM `tray`");
              ASSERT_TRUE(m_.QVRTrayds->opencds(m_.cdsTray));
            },
            [&t](bool on) { t.refreshonfind = on; },
            [&t, key](int n) {
              answer a;
              a.value = t.readtraydata(key(n));
              a.ok = !a.value.empty();
              // A row not found leaves no message; a search that failed says why.
              a.failed = !t.pp && t.pperr == dberrnotfound && !t.perrmess.empty();
              a.why = t.perrmess;
              return a;
            },
            [&t, key](int n, const std::string& v, bool asgiven) {
              StringList errors;
              t.updatetray(asgiven ? " " + key(n) + " " : key(n), v, errors);
              answer a;
              a.ok = t.pp;
              a.why = test::alllines(errors) + t.perrmess;
              return a;
            }};
  }

  tableobject traces() {
    TDBTrace& t = *m_.DBTrace;
    auto key = [](int n) { return "ORDER-" + std::to_string(n); };
    return {"the trace table",
            "trace",
            "Tracedata",
            [key](int n) { return "OrderId = '" + key(n) + "'"; },
            [key](int n, const std::string& v) {
              return "INSERT INTO trace (OrderId, Jobnum, Updated, Tracedata) VALUES ('" + key(n) + "', " +
                     std::to_string(n) + ", '211201', '" + v + "')";
            },
            [this] {
              m_.QVRTraceds->closecds(m_.cdsTrace);
              m_.QVRTraceds->setsql("SELECT * FROM `trace`");
              ASSERT_TRUE(m_.QVRTraceds->opencds(m_.cdsTrace));
            },
            [&t](bool on) { t.refreshonfind = on; },
            [&t, key](int n) {
              answer a;
              a.value = t.readtracedata(key(n));
              a.ok = !a.value.empty();
              a.failed = !t.pp && t.pperr == dberrnotfound && !t.perrmess.empty();
              a.why = t.perrmess;
              return a;
            },
            [&t, key](int n, const std::string& v, bool) {
              t.updatetrace(key(n), n, v);
              answer a;
              a.ok = t.pp;
              a.why = t.perrmess + (t.loglist.empty() ? std::string() : " / " + t.loglist.back());
              return a;
            }};
  }

  // Orders and jobs rows are changed where their find found them, as the
  // order status, tracking and comment updates do.
  tableobject orders() {
    TDBorder& o = *m_.DBOrder;
    auto key = [](int n) { return makeorderidkey("ACC1", "R" + std::to_string(n), false); };
    return {"the order table",
            "orders",
            "JobTray",
            [key](int n) { return "OrderId = '" + key(n) + "'"; },
            [key](int n, const std::string& v) {
              return "INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
                     "JobTray) VALUES (" +
                     std::to_string(n) + ", '" + key(n) + "', 'ACC1', 'R" + std::to_string(n) +
                     "', 10, '2112010900', '" + v + "')";
            },
            [this] {
              m_.RunSQLRequest("select * from orders");
              ASSERT_TRUE(m_.RunSQLSuccess) << test::alllines(m_.sqlerrorlist);
            },
            [&o](bool on) { o.refreshonfind = on; },
            [&o, key](int n) {
              answer a;
              a.ok = o.findrecord(key(n));
              a.failed = !a.ok && o.pperr == dberrnotfound && !o.perrmess.empty();
              a.why = o.perrmess;
              if (a.ok) {
                o.readrecord();
                a.value = o.orderrec.JobTray;
              }
              return a;
            },
            [&o, key](int n, const std::string& v, bool) {
              answer a;
              if (!o.findrecord(key(n))) {
                a.why = "not found " + o.perrmess;
                return a;
              }
              o.readrecord();
              o.orderrec.JobTray = v;
              o.updaterecord();
              a.ok = o.pp;
              a.why = o.perrmess;
              return a;
            }};
  }

  tableobject jobs() {
    TDBJobs& j = *m_.DBJobs;
    return {"the jobs table",
            "jobs",
            "CommentData",
            [](int n) { return "AutoJobnum = " + std::to_string(n); },
            [](int n, const std::string& v) {
              return "INSERT INTO jobs (AutoJobnum, OrderId, CommentData) VALUES (" + std::to_string(n) + ", 'ORDER-" +
                     std::to_string(n) + "', '" + v + "')";
            },
            [&j] { ASSERT_EQ(j.readjobs(1, 100, 0), 3); },
            [&j](bool on) { j.refreshonfind = on; },
            [&j](int n) {
              answer a;
              a.ok = j.findjobnum(n);
              // A job not found is "Find error" alone; a failed search adds why.
              a.failed = !a.ok && j.pperr == dberrnotfound && j.perrmess != "Find error";
              a.why = j.perrmess + " / " + j.ppreporterror;
              if (a.ok) {
                j.readrecord();
                a.value = j.jobsrec.CommentData;
              }
              return a;
            },
            [&j](int n, const std::string& v, bool) {
              answer a;
              if (!j.findjobnum(n)) {
                a.why = "not found " + j.perrmess;
                return a;
              }
              j.readrecord();
              j.jobsrec.CommentData = v;
              j.updaterecord();
              a.ok = j.pp;
              a.why = j.perrmess + " / " + j.ppreporterror;
              return a;
            }};
  }

  // The business tables' tray object over the same table, on a link of
  // the record-table layer's own.
  tableobject businesstrays() {
    if (!zy_) {
      EXPECT_TRUE(openzyconnection(zy_, (files_.path() / "Labconfig.data").string(), nullptr));
      EXPECT_TRUE(zytrays_.openprimary("lab")) << jarsession().jarerror->errormess;
    }
    tzytray& t = zytrays_;
    auto key = [](int n) { return "A" + std::to_string(n); };
    auto why = [] {
      const tjarerror& e = *jarsession().jarerror;
      return e.pp() ? std::string() : std::to_string(e.errorcode) + " " + e.errormess;
    };
    return {"the business tray table",
            "tray",
            "OrderId",
            [key](int n) { return "TrayId = '" + key(n) + "'"; },
            [key](int n, const std::string& v) {
              return "INSERT INTO tray (TrayId, OrderId) VALUES ('" + key(n) + "', '" + v + "')";
            },
            [&t] {
              // The same SELECT within a minute answers from the rows loaded.
              t.repeatlastsql = true;
              ASSERT_TRUE(t.loadall()) << jarsession().jarerror->errormess;
            },
            [&t](bool on) { t.refreshonfind = on; },
            [&t, key, why](int n) {
              jarsession().jarerror->clearerror();
              answer a;
              a.value = t.readtray(key(n));
              a.ok = !a.value.empty();
              a.why = why();
              // A row not found leaves the error record clear.
              a.failed = !a.ok && !a.why.empty();
              return a;
            },
            [&t, key, why](int n, const std::string& v, bool) {
              jarsession().jarerror->clearerror();
              t.updatetray(key(n), v);
              answer a;
              a.why = why();
              a.ok = a.why.empty();
              return a;
            }};
  }

  test::PrivateServer server_;
  test::CommitCut relay_{server_.address()};
  test::TempDir files_;
  TQVRDataModule m_;
  std::unique_ptr<tMysqlJardatabase> zy_;
  tzytray zytrays_;
};

TEST_F(OrderTableCuts, TheTrayTable) { runall(trays()); }
TEST_F(OrderTableCuts, TheTraceTable) { runall(traces()); }
TEST_F(OrderTableCuts, TheOrderTable) { runall(orders()); }
TEST_F(OrderTableCuts, TheJobsTable) { runall(jobs()); }
TEST_F(OrderTableCuts, TheBusinessTrayTable) { runall(businesstrays()); }

}  // namespace
}  // namespace brevanth
