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
//
// A second table holds the statements whose cut only an answer tells of:
// a batch of changes applied by a find with its refresh on or by the
// batch's own closing flush, a delete, a refresh (also of rows a read left
// closed while the server was away) and a read whose rows are then used;
// each cut the same ways, or refused by the server (a trigger, a foreign
// key). Whatever the server did not store, the caller's answers say so:
// no answer after a dropped write says success until the caller was told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/dbtrace.h"
#include "orderdb/dbtray.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/db/clientdataset.h"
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

// --- the statements only an answer tells of ---

// The calls of one object that answer for a write or a read, over the rows
// of its `tableobject`. Every call answers as a caller sees it: ok, and
// what the object said.
struct answeringobject {
  tableobject rows;
  // The first of a batch: writes wait for the closing flush (or a find
  // with its refresh on) from here on.
  std::function<void()> startbatch;
  // One write of the batch, row n changed to v; its answer.
  std::function<answer(int n, const std::string& v)> batchwrite;
  // The find a caller makes next, its refresh on: it applies the batch
  // first where the object's rule has it do so. Empty: the object's finds
  // never apply a batch.
  std::function<answer(int n)> findwithrefresh;
  // The batch's closing flush (everything pending applied): its answer.
  std::function<answer()> closingflush;
  // Row n found and deleted, the delete applied, as callers do it.
  std::function<answer(int n)> remove;
  // `value`: how many rows the object holds afterwards, "stale" added
  // where it takes them for stale.
  std::function<answer()> refresh;
  // A read of rows 1 to 3 as a caller makes it, its answer not looked at
  // (one the server's absence fails). Empty: no refresh after it is tried.
  std::function<void()> read;
  // A read whose rows the caller then uses: the highest key (`value` holds
  // its value column as the object read it). Empty when the object has none.
  std::function<answer()> readhighest;
  std::function<std::string(int n)> key;  // row n's key as the server holds it
  const char* keycolumn = "";
  const char* keytype = "";  // for the table whose foreign key holds a row
};

enum class askfor { batchbyfind, batchbyflush, remove, refresh, readhighest };
// `refused`: the server refuses the statement (a trigger, a foreign key);
// `serveraway`: the read before it failed while the server was away, which
// leaves the rows closed, and the server came back.
enum class cutby { restart, killconnection, killquery, refused, serveraway };

struct answercase {
  askfor what;
  cutby how;
};
constexpr answercase kAnswerCuts[] = {
    {askfor::batchbyfind, cutby::restart},      {askfor::batchbyfind, cutby::killconnection},
    {askfor::batchbyfind, cutby::killquery},    {askfor::batchbyfind, cutby::refused},
    {askfor::batchbyflush, cutby::restart},     {askfor::batchbyflush, cutby::killconnection},
    {askfor::batchbyflush, cutby::killquery},   {askfor::batchbyflush, cutby::refused},
    {askfor::remove, cutby::restart},           {askfor::remove, cutby::killconnection},
    {askfor::remove, cutby::killquery},         {askfor::remove, cutby::refused},
    {askfor::refresh, cutby::restart},          {askfor::refresh, cutby::killconnection},
    {askfor::refresh, cutby::killquery},        {askfor::refresh, cutby::serveraway},
    {askfor::readhighest, cutby::restart},      {askfor::readhighest, cutby::killconnection},
    {askfor::readhighest, cutby::killquery},
};

std::string nameof(const answeringobject& o, const answercase& c) {
  static const char* const statements[] = {"a batch applied by a find", "a batch applied by its closing flush",
                                           "a delete", "a refresh", "a read of the highest key, then used"};
  static const char* const cuts[] = {"a server restart", "KILL CONNECTION", "KILL QUERY", "the server's refusal",
                                     "the server away at the read before it"};
  return std::string(o.rows.name) + ": " + statements[static_cast<int>(c.what)] + " cut by " +
         cuts[static_cast<int>(c.how)];
}

class AnswerCuts : public OrderTableCuts {
 protected:
  // Runs `call` as `how` cuts it: a write waiting for row 1, a read for the
  // table; a refusal is set up before the call and taken away after it.
  void cut(const answeringobject& o, askfor what, cutby how, const std::function<void()>& call) {
    const tableobject& t = o.rows;
    if (how == cutby::refused) {
      if (what == askfor::remove) {
        // Another table's row holds row 1 by its foreign key.
        exec(std::string("CREATE TABLE holder (k ") + o.keytype + " NOT NULL, FOREIGN KEY (k) REFERENCES " +
             t.table + " (" + o.keycolumn + "))");
        exec("INSERT INTO holder (k) VALUES ('" + o.key(1) + "')");
      } else {
        exec(std::string("CREATE TRIGGER refuse1 BEFORE UPDATE ON ") + t.table + " FOR EACH ROW BEGIN IF OLD." +
             o.keycolumn + " = '" + o.key(1) + "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
      }
      call();
      exec("DROP TABLE IF EXISTS holder");
      exec("DROP TRIGGER IF EXISTS refuse1");
      return;
    }
    static const test::PrivateServer::cut cuts[] = {test::PrivateServer::cut::restart,
                                                    test::PrivateServer::cut::killconnection,
                                                    test::PrivateServer::cut::killquery};
    const bool write = what == askfor::batchbyfind || what == askfor::batchbyflush || what == askfor::remove;
    EXPECT_NO_THROW(server_.cutwhilewaiting("lab", t.table, write ? t.where(1) : std::string(),
                                            cuts[static_cast<int>(how)], call));
  }

  std::string held(const tableobject& t, int n) {
    return cell(std::string("SELECT ") + t.valuecolumn + " FROM " + t.table + " WHERE " + t.where(n));
  }

  void run(const answeringobject& o, const answercase& c) {
    SCOPED_TRACE(nameof(o, c));
    const tableobject& t = o.rows;
    exec(std::string("DELETE FROM ") + t.table);
    for (int n = 1; n <= 3; ++n) exec(t.insert(n, "V" + std::to_string(n)));
    t.refreshonfind(false);
    t.load();
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(t.find(n).value, "V" + std::to_string(n)) << "before the cut";

    switch (c.what) {
      case askfor::batchbyfind:
      case askfor::batchbyflush: {
        o.startbatch();
        for (int n = 1; n <= 3; ++n) {
          const answer w = o.batchwrite(n, "B" + std::to_string(n));
          ASSERT_TRUE(w.ok) << "a write of the batch: " << w.why;
        }
        answer closing;
        if (c.what == askfor::batchbyfind) {
          cut(o, c.what, c.how, [&] { o.findwithrefresh(3); });
          t.refreshonfind(false);
          closing = o.closingflush();
        } else {
          cut(o, c.what, c.how, [&] { closing = o.closingflush(); });
        }
        bool allstored = true;
        for (int n = 1; n <= 3; ++n) allstored = allstored && held(t, n) == "B" + std::to_string(n);
        if (allstored) {
          EXPECT_TRUE(closing.ok) << "every change stored: " << closing.why;
        } else {
          EXPECT_FALSE(closing.ok) << "changes not stored, the batch answered success";
          EXPECT_FALSE(closing.why.empty()) << "a batch not stored says why";
        }
        // The changes reported not stored never reach the server later.
        const std::string row1 = held(t, 1);
        t.refreshonfind(true);
        const answer mine = t.store(3, "MINE3", false);
        EXPECT_TRUE(mine.ok) << mine.why;
        EXPECT_EQ(held(t, 3), "MINE3");
        EXPECT_EQ(held(t, 1), row1) << "a change reported not stored reached the server later";
        break;
      }
      case askfor::remove: {
        answer removed;
        cut(o, c.what, c.how, [&] { removed = o.remove(1); });
        const std::string count = cell(std::string("SELECT COUNT(*) FROM ") + t.table + " WHERE " + t.where(1));
        if (removed.ok) {
          EXPECT_EQ(count, "0") << "reported deleted";
        } else {
          EXPECT_EQ(count, "1") << "reported not deleted: " << removed.why;
          EXPECT_FALSE(removed.why.empty()) << "a delete not made says why";
        }
        // The finds after it answer the server's rows; a later write does
        // not delete the row after all.
        t.refreshonfind(false);
        const answer f = t.find(1);
        EXPECT_FALSE(f.failed) << f.why;
        EXPECT_EQ(f.ok, count == "1") << f.why;
        t.refreshonfind(true);
        const answer mine = t.store(3, "MINE3", false);
        EXPECT_TRUE(mine.ok) << mine.why;
        EXPECT_EQ(cell(std::string("SELECT COUNT(*) FROM ") + t.table + " WHERE " + t.where(1)), count);
        break;
      }
      case askfor::refresh: {
        exec(std::string("UPDATE ") + t.table + " SET " + t.valuecolumn + " = 'THEIRS2' WHERE " + t.where(2));
        answer refreshed;
        if (c.how == cutby::serveraway) {
          server_.kill();
          o.read();
          server_.start();
          refreshed = o.refresh();
        } else {
          cut(o, c.what, c.how, [&] { refreshed = o.refresh(); });
        }
        if (refreshed.ok) {
          EXPECT_EQ(refreshed.value, "3") << "a refresh answered done, its rows not read";
        } else {
          EXPECT_FALSE(refreshed.why.empty()) << "a refresh that did not read says why";
        }
        // Either way the find after it answers the server's row.
        t.refreshonfind(false);
        const answer f = t.find(2);
        EXPECT_FALSE(f.failed) << f.why;
        EXPECT_EQ(f.value, "THEIRS2");
        break;
      }
      case askfor::readhighest: {
        answer highest;
        cut(o, c.what, c.how, [&] { highest = o.readhighest(); });
        if (highest.ok) {
          EXPECT_EQ(highest.value, "V3") << "the rows used are another statement's";
        } else {
          EXPECT_FALSE(highest.why.empty()) << "a read that failed says why";
        }
        break;
      }
    }
  }

  void runall(const answeringobject& o, std::initializer_list<askfor> statements) {
    for (const answercase& c : kAnswerCuts) {
      if (std::find(statements.begin(), statements.end(), c.what) == statements.end()) continue;
      if (c.what == askfor::batchbyfind && !o.findwithrefresh) continue;
      if (c.how == cutby::serveraway && !o.read) continue;
      run(o, c);
    }
  }

  // The business tray table: a batch is a writerecord at a time with
  // flushcount 100; a find with its refresh on applies what is pending.
  answeringobject businessanswers() {
    answeringobject a;
    a.rows = businesstrays();
    tzytray& t = zytrays_;
    auto key = [](int n) { return "A" + std::to_string(n); };
    auto why = [] {
      const tjarerror& e = *jarsession().jarerror;
      return e.pp() ? std::string() : std::to_string(e.errorcode) + " " + e.errormess;
    };
    auto answered = [why](bool ok) {
      answer r;
      r.ok = ok;
      r.why = why();
      return r;
    };
    a.key = key;
    a.keycolumn = "TrayId";
    a.keytype = "VARCHAR(8)";
    a.startbatch = [&t] { t.flushcount = 100; };
    a.batchwrite = [&t, key, answered](int n, const std::string& v) {
      jarsession().jarerror->clearerror();
      t.updatetray(key(n), v);
      return answered(jarok());
    };
    a.findwithrefresh = [&t, key](int n) {
      t.refreshonfind = true;
      answer f;
      f.value = t.readtray(key(n));
      return f;
    };
    a.closingflush = [&t, answered] {
      jarsession().jarerror->clearerror();
      t.flushcount = 0;
      return answered(t.forceflush());
    };
    a.remove = [&t, key, answered](int n) {
      jarsession().jarerror->clearerror();
      if (t.readtray(key(n)).empty()) return answered(false);
      // The form of the callers that delete a row.
      return answered(t.deleterecord() && t.forceflush());
    };
    a.refresh = [&t, answered] {
      jarsession().jarerror->clearerror();
      answer r = answered(t.refresh());
      r.value = std::to_string(t.numberofrecords()) + (t.rowsstale() ? " stale" : "");
      return r;
    };
    a.read = [&t] {
      t.repeatlastsql = true;
      (void)t.loadall();  // the case looks at what the read left
    };
    a.readhighest = [&t, answered] {
      jarsession().jarerror->clearerror();
      answer r = answered(t.loadmax("TrayId"));
      if (r.ok) {
        t.gotofirst();
        t.readdata();
        r.value = t.d.orderid;
        if (t.numberofrecords() != 1) r.value += " and other rows";
      }
      return r;
    };
    return a;
  }

  // The order table as its callers batch: a status update per order with
  // `flushcount` above 0, applied by the find that follows once more are
  // pending (its refresh on) or by the closing flush.
  answeringobject orderanswers() {
    answeringobject a;
    a.rows = orders();
    TDBorder& o = *m_.DBOrder;
    auto key = [](int n) { return makeorderidkey("ACC1", "R" + std::to_string(n), false); };
    auto answered = [&o](bool ok) {
      answer r;
      r.ok = ok && o.pp;
      r.why = o.perrmess;
      if (!r.ok && r.why.empty()) r.why = "code " + std::to_string(o.pperr);
      return r;
    };
    a.key = key;
    a.keycolumn = "OrderId";
    a.keytype = "VARCHAR(40)";
    a.startbatch = [&o] { o.flushcount = 2; };
    a.batchwrite = [&o, key, answered](int n, const std::string& v) {
      if (!o.findrecord(key(n))) return answered(false);
      o.readrecord();
      o.orderrec.JobTray = v;
      o.updaterecord();
      return answered(true);
    };
    a.findwithrefresh = [&o, key](int n) {
      o.refreshonfind = true;
      answer f;
      f.ok = o.findrecord(key(n));
      return f;
    };
    a.closingflush = [&o] {
      o.flushcount = 0;
      answer r;
      r.ok = o.flush();
      r.why = o.perrmess;
      return r;
    };
    a.remove = [&o, key, answered](int n) {
      if (!o.findrecord(key(n))) return answered(false);
      o.deleterecord();
      if (!o.pp) return answered(false);
      return answered(o.flush());
    };
    a.refresh = [&o, answered] {
      answer r = answered(o.x_refresh());
      r.value = std::to_string(o.numberofrecords()) + (o.cds && o.cds->RowsStale() ? " stale" : "");
      return r;
    };
    return a;
  }

  // The order table as tracking writes it with [Tarvemond] Refreshonfind
  // true: each line's order found (its refresh on), updated and flushed
  // with `flushcount` 100, the lines settled by the closing flush's answer.
  answeringobject trackinganswers() {
    answeringobject a = orderanswers();
    TDBorder& o = *m_.DBOrder;
    auto key = [](int n) { return makeorderidkey("ACC1", "R" + std::to_string(n), false); };
    auto answered = [&o](bool ok) {
      answer r;
      r.ok = ok && o.pp;
      r.why = o.perrmess;
      return r;
    };
    a.rows.name = "the order table as tracking writes it";
    a.startbatch = [&o] {
      o.refreshonfind = true;
      o.flushcount = 100;
    };
    a.batchwrite = [&o, key, answered](int n, const std::string& v) {
      if (!o.findrecord(key(n))) return answered(false);
      o.readrecord();
      o.orderrec.JobTray = v;
      o.updaterecord();
      if (o.pp) (void)o.flush();  // the batch is settled by the closing flush
      return answered(true);
    };
    a.findwithrefresh = nullptr;
    return a;
  }
};

TEST_F(AnswerCuts, TheBusinessTrayTable) {
  runall(businessanswers(), {askfor::batchbyfind, askfor::batchbyflush, askfor::remove, askfor::refresh,
                             askfor::readhighest});
}
TEST_F(AnswerCuts, TheOrderTableAndTrackingOverIt) {
  runall(orderanswers(), {askfor::batchbyfind, askfor::batchbyflush, askfor::remove, askfor::refresh});
  runall(trackinganswers(), {askfor::batchbyflush});
}

TEST_F(OrderTableCuts, TheTrayTable) { runall(trays()); }
TEST_F(OrderTableCuts, TheTraceTable) { runall(traces()); }
TEST_F(OrderTableCuts, TheOrderTable) { runall(orders()); }
TEST_F(OrderTableCuts, TheJobsTable) { runall(jobs()); }
TEST_F(OrderTableCuts, TheBusinessTrayTable) { runall(businesstrays()); }

}  // namespace
}  // namespace brevanth
