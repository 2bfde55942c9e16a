// Every operation of the order database that writes, cut at each of its
// statements in turn (tests/support/writercuts.h): job numbers, counters and
// a counter's day, the order table's add and update, the tray, trace,
// settings and jobs tables' stores, changes and deletions, the tray table's
// emptying, the import of a job list file, a script of statements, and the
// module's read of orders and their jobs, which a caller then acts on. Each
// runs under the DBX-style connection and most under the ZeosLib-style one
// too.
#include "tests/support/writercuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "orderdb/ordersfilter.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"

namespace brevanth {
namespace {

using Module = TQVRDataModule;

std::string lines(const StringList& l) {
  std::string all;
  for (const std::string& s : l) all += (all.empty() ? "" : " / ") + s;
  return all;
}

// What an operation said: its non-empty parts, so that a failure that said
// nothing shows as one.
std::string said(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) {
    const std::string t = trimstr(p);
    if (!t.empty()) all += (all.empty() ? "" : " / ") + t;
  }
  return all;
}

std::string replaced(std::string ddl, const std::string& from, const std::string& to) {
  const size_t at = ddl.find(from);
  if (at != std::string::npos) ddl.replace(at, from.size(), to);
  return ddl;
}

// The laboratory's tables, with two live orders in trays, their jobs, one
// trace, the job-number counter and one plain setting.
void seedlab(test::PrivateServer& s) {
  s.exec("CREATE DATABASE IF NOT EXISTS lab");
  for (const std::string& ddl :
       {test::keyedordersddl(), std::string(test::kSettingsTableDdl), std::string(test::kJobsTableDdl),
        std::string(test::kTrayTableDdl), std::string(test::kTraceTableDdl)})
    s.exec(replaced(ddl, "CREATE TABLE", "CREATE OR REPLACE TABLE"), "lab");
  const std::string today = getyymmdd(Now()) + "0900";
  s.exec(
      "INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate, "
      "JobTray) VALUES (1, '" +
          makeorderidkey("ACC1", "R1", false) + "', 'ACC1', 'R1', 20, '" + today + "', '', 'T1'), (2, '" +
          makeorderidkey("ACC1", "R2", false) + "', 'ACC1', 'R2', 30, '" + today + "', '', 'T2')",
      "lab");
  s.exec(
      "INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000'), ('Counter', '5'), "
      "('Labname', 'The Lab'), ('CounterDay', '211130')",
      "lab");
  s.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (1, '" + makeorderidkey("ACC1", "R1", false) +
             "', 'J1'), (2, '" + makeorderidkey("ACC1", "R2", false) + "', 'J2')",
         "lab");
  s.exec("INSERT INTO tray VALUES ('T1', 'OLD1'), ('T2', 'OLD2'), ('T7', 'GONE')", "lab");
  s.exec("INSERT INTO trace (OrderId, Jobnum, Updated, Tracedata) VALUES ('" + makeorderidkey("ACC1", "R1", false) +
             "', 1, '2101010900', 'old')",
         "lab");
}

// The module set up through the relay, as a laboratory program sets it up.
std::unique_ptr<Module> labmodule(const test::ServerAddress& a, const std::filesystem::path& folder, bool zeos) {
  std::ofstream(folder / "Labconfig.data", std::ios::binary)
      << (std::string("[DATABASE]\r\n") + (zeos ? "ZEOS=1\r\n" : "") + "DATABASENAME=lab\r\nHOSTNAME=" + a.host +
          "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
          "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
  auto m = std::make_unique<Module>();
  StringList log;
  m->initialisesql(folder.string() + "/", "", &log);
  if (!m->dbconnected() || !m->DBTray || !m->DBJobs || !m->DBSetting)
    throw std::runtime_error("the module did not set up: " + lines(log) + lines(m->sqlerrorlist));
  return m;
}

void reloadtrays(Module& m) {
  m.QVRTrayds->closecds(m.cdsTray);
  m.QVRTrayds->setsql("SELECT * FROM `tray`");
  if (!m.QVRTrayds->opencds(m.cdsTray)) throw std::runtime_error("the trays did not open");
}

struct row {
  row(std::string n, bool z, std::function<void(Module&)> p, std::function<test::Outcome(Module&)> r,
      std::function<void(Module&)> s = {})
      : name(std::move(n)), zeos(z), prepare(std::move(p)), run(std::move(r)), settle(std::move(s)) {}
  std::string name;
  bool zeos;
  std::function<void(Module&)> prepare;  // after set-up, uncut
  std::function<test::Outcome(Module&)> run;
  std::function<void(Module&)> settle;
  std::vector<std::size_t> restartat;
  std::function<bool(const test::Snapshot&, const test::Outcome&)> partial;
};

test::WriterCase caseof(const row& r) {
  test::WriterCase c;
  c.name = r.name + (r.zeos ? " (ZeosLib)" : " (DBX)");
  c.databases = {"lab"};
  c.ignored = {"orders.LastActivity", "trace.Updated"};
  c.seed = seedlab;
  c.restartat = r.restartat;
  c.partial = r.partial;
  c.make = [r](const test::ServerAddress& a, const std::filesystem::path& folder) {
    std::unique_ptr<Module> m = labmodule(a, folder, r.zeos);
    if (r.prepare) r.prepare(*m);
    const std::function<void(Module&)> settle = r.settle;
    return test::writer<Module>(std::move(m), r.run, settle);
  };
  return c;
}

// The order table's outcome, and why it failed.
test::Outcome orderoutcome(Module& m, const std::string& value) {
  TDBorder& o = *m.DBOrder;
  return {o.pp, o.pp ? value : std::string(), said({o.perrmess, o.Lasterror, lines(m.sqlerrorlist)})};
}

// --- the rows ---

std::vector<row> jobnumberrows() {
  std::vector<row> rows;
  rows.push_back(row{"the next job number", false, nullptr, [](Module& m) {
                       const int64_t n = m.findnextautonum("ACC1", "R9", false);
                       return test::Outcome{n > 0, int64tostrsafe(n), lines(m.sqlerrorlist)};
                     }});
  rows.push_back(row{"the job-number counter set", false, nullptr, [](Module& m) {
                       const bool ok = m.Updatenextautonum(2000);
                       return test::Outcome{ok, "", lines(m.sqlerrorlist)};
                     }});
  rows.push_back(row{"a plain counter taken", false, nullptr, [](Module& m) {
                       const int64_t n = m.takecounter("Counter", "not taken");
                       return test::Outcome{n > 0, int64tostrsafe(n), lines(m.sqlerrorlist)};
                     }});
  for (const bool zeos : {false, true}) {
    // The program reads the orders before it adds one, so that a run again
    // starts from the server's rows.
    row add{"an order added with its job number", zeos, nullptr, [](Module& m) {
              m.RunSQLRequest("select * from orders where 1>1");
              TDBorder& o = *m.DBOrder;
              if (!m.RunSQLSuccess) return test::Outcome{false, "", "orders not read: " + lines(m.sqlerrorlist)};
              o.loglist.push_back("fields " + std::to_string(m.cdsTarvemond.FieldCount()));
              o.orderrec = tdborderrec();
              o.orderrec.Accountno = "ACC1";
              o.orderrec.Reference = "R9";
              o.orderrec.OrderId = makeorderidkey("ACC1", "R9", false);
              o.orderrec.OrderStatus = 10;
              o.orderrec.EnteredDate = "2112010900";
              o.addrecord();
              return orderoutcome(m, int64tostrsafe(o.orderrec.AutoJobnum));
            }};
    // A number taken for an order that was not stored stays taken: job
    // numbers may have gaps, never doubles.
    add.partial = [](const test::Snapshot& state, const test::Outcome&) {
      const std::vector<std::string>& orders = state.at("lab.orders");
      return orders.size() == 2 &&
             std::none_of(orders.begin(), orders.end(), [](const std::string& r) { return r.find(" R9 ") != r.npos; });
    };
    rows.push_back(add);
  }
  return rows;
}

std::vector<row> orderrows() {
  std::vector<row> rows;
  for (const bool zeos : {false, true}) {
    rows.push_back(row{"an order's status updated", zeos, [](Module& m) { (void)m.ReadCurrentOrders(); },
                       [](Module& m) {
                         TDBorder& o = *m.DBOrder;
                         if (!o.findjobnum(1)) return orderoutcome(m, "");
                         o.readrecord();
                         o.orderrec.OrderStatus = 40;
                         o.updaterecord();
                         return orderoutcome(m, "");
                       }});
    rows.push_back(row{"a job added", zeos, nullptr, [](Module& m) {
                         TDBJobs& j = *m.DBJobs;
                         j.cleardbjobs();
                         j.jobsrec.OrderId = makeorderidkey("ACC1", "R9", false);
                         j.jobsrec.JobData = "RSPH=1.00";
                         j.addrecord(501);
                         return test::Outcome{j.pp, "", said({j.perrmess, lines(m.sqlerrorlist)})};
                       }});
    rows.push_back(row{"a setting stored", zeos, nullptr, [](Module& m) {
                         TDBSetting& s = *m.DBSetting;
                         if (!s.selectsetting("Labname")) return test::Outcome{false, "", "not selected"};
                         s.Settingrec = {"Labname", "New Lab", ""};
                         s.updaterecord();
                         if (s.pp) s.flush();
                         return test::Outcome{s.pp, "", said({s.perrmess, lines(m.sqlerrorlist)})};
                       }});
    rows.push_back(row{"orders and their jobs read", zeos, nullptr, [](Module& m) {
                         const std::string failed = m.ReadOrdersandJobs(tordersfilter(), "");
                         const std::string value = int64tostrsafe(m.DBOrder->numberofrecords()) + " orders, " +
                                                   int64tostrsafe(m.DBJobs->numberofrecords()) + " jobs";
                         return test::Outcome{failed.empty(), value, failed};
                       }});
  }
  // A batched update goes with the apply before the next read; the
  // caller's flush answers for it.
  rows.push_back(row{"an order's batched update applied by a read", false, nullptr, [](Module& m) {
                       (void)m.ReadCurrentOrders();
                       TDBorder& o = *m.DBOrder;
                       o.flushcount = 5;
                       if (!o.findjobnum(2)) return orderoutcome(m, "");
                       o.readrecord();
                       o.orderrec.OrderStatus = 50;
                       o.updaterecord();
                       const std::string read = m.ReadCurrentOrders();
                       o.flushcount = 0;
                       const bool flushed = o.flush();
                       return test::Outcome{flushed, "", said({o.perrmess, read, lines(m.sqlerrorlist)})};
                     }});
  rows.push_back(row{"a trace written", false, nullptr, [](Module& m) {
                       const std::string failed =
                           m.DBTrace->writetrace(true, makeorderidkey("ACC1", "R1", false), 1, "new trace");
                       return test::Outcome{failed.empty(), "", failed};
                     }});
  return rows;
}

std::vector<row> trayrows() {
  std::vector<row> rows;
  for (const bool zeos : {false, true}) {
    rows.push_back(row{"a tray stored", zeos, reloadtrays, [](Module& m) {
                         StringList errors;
                         m.DBTray->updatetray("T1", "NEW", errors);
                         return test::Outcome{m.DBTray->pp, "", said({m.DBTray->perrmess, lines(errors)})};
                       }});
    // A rebuild reads the trays as the program holds them when it starts.
    // Trays it could not store are named, each by its tray.
    row rebuild{"the trays rebuilt", zeos, nullptr,
                [](Module& m) {
                  m.QVRTrayds->closecds(m.cdsTray);
                  m.QVRTrayds->setsql("SELECT * FROM `tray`");
                  if (!m.QVRTrayds->opencds(m.cdsTray))
                    return test::Outcome{false, "", "the trays not read: " + m.QVRTrayds->lastfailedstep};
                  TDBTray& t = *m.DBTray;
                  t.loglist.clear();
                  t.Recreate();
                  return test::Outcome{t.pp, "", said({t.perrmess, lines(t.loglist)})};
                },
                // The closing flush, which must not bring deletions told failed.
                [](Module& m) { (void)m.DBTray->flush(); }};
    // A failed rebuild holds the trays of the live orders (T1, T2; the
    // emptied T7 gone) but those its answer names as not stored; one named
    // as not known to be stored may be either.
    rebuild.partial = [](const test::Snapshot& state, const test::Outcome& out) {
      if (out.said.find("not stored by the rebuild") == std::string::npos) return false;
      std::vector<std::string> trays = state.at("lab.tray");
      for (const std::string& reference : {std::string("R1"), std::string("R2")}) {
        const std::string name = "T" + reference.substr(1);
        const std::string made = name + " | " + trimstr(makeorderidkey("ACC1", reference, false));
        const auto at = std::find(trays.begin(), trays.end(), made);
        const bool held = at != trays.end();
        if (held) trays.erase(at);
        const bool notstored = out.said.find("tray " + name + " not stored") != std::string::npos;
        const bool unknown = out.said.find("tray " + name + " not known to be stored") != std::string::npos;
        if (!unknown && held == notstored) return false;
      }
      return trays.empty();
    };
    rows.push_back(rebuild);
    // An emptying that failed keeps the trays, and the closing flush
    // brings none of its deletions later.
    rows.push_back(row{"the trays emptied", zeos, reloadtrays,
                       [](Module& m) {
                         TDBTray& t = *m.DBTray;
                         t.loglist.clear();
                         const bool emptied = t.Emptytable();
                         return test::Outcome{emptied, "", said({t.perrmess, lines(t.loglist)})};
                       },
                       [](Module& m) { (void)m.DBTray->flush(); }});
  }
  return rows;
}

// The job of order `reference` found, then `write` made and flushed. The
// program finds the row first, so that a run again reads the server's rows.
row jobrow(std::string name, bool zeos, std::string reference, std::function<void(TDBJobs&)> write) {
  return row{std::move(name), zeos, nullptr, [reference, write](Module& m) {
               TDBJobs& j = *m.DBJobs;
               if (j.readjobdataviaSQL(makeorderidkey("ACC1", reference, false)) != treadanswer::found)
                 return test::Outcome{false, "", "not found: " + j.perrmess};
               write(j);
               const bool ok = j.pp && j.flush();
               return test::Outcome{ok, "", said({j.perrmess, lines(m.sqlerrorlist)})};
             }};
}

// The jobs table's change and deletion.
std::vector<row> jobrows() {
  std::vector<row> rows;
  for (const bool zeos : {false, true}) {
    rows.push_back(jobrow("a job changed", zeos, "R1", [](TDBJobs& j) {
      j.jobsrec.JobData = "RSPH=2.00";
      j.updaterecord();
    }));
    rows.push_back(jobrow("a job deleted", zeos, "R2", [](TDBJobs& j) { j.deleterecord(); }));
  }
  return rows;
}

// The settings' deletion, a tray cleared and a day of a counter begun.
std::vector<row> morerows() {
  std::vector<row> rows;
  for (const bool zeos : {false, true}) {
    rows.push_back(row{"a setting deleted", zeos, nullptr, [](Module& m) {
                         TDBSetting& s = *m.DBSetting;
                         if (!s.selectsetting("Labname")) return test::Outcome{false, "", "not selected"};
                         s.deleterecord();
                         if (s.pp) s.flush();
                         return test::Outcome{s.pp, "", said({s.perrmess, lines(m.sqlerrorlist)})};
                       }});
    rows.push_back(row{"a tray cleared", zeos, reloadtrays,
                       [](Module& m) {
                         TDBTray& t = *m.DBTray;
                         t.loglist.clear();
                         t.cleartray("T2");
                         return test::Outcome{t.pp, "", said({t.perrmess, lines(t.loglist)})};
                       },
                       [](Module& m) { (void)m.DBTray->flush(); }});
    rows.push_back(row{"a counter's day begun", zeos, nullptr, [](Module& m) {
                         std::string oldday;
                         const bool begun = m.startcounterday("Counter", "CounterDay", "211201", "1", oldday, " (day)");
                         return test::Outcome{begun, oldday, lines(m.sqlerrorlist)};
                       }});
  }
  return rows;
}

// The import of a job list file and a script of statements.
std::vector<row> importrows() {
  std::vector<row> rows;
  for (const bool zeos : {false, true}) {
    // A job list file of one new order with its job data, written by the
    // program before the run: the file is the program's, not the server's.
    row imported{"a job list file imported", zeos,
                 [](Module& m) {
                   tdborderrec& o = m.DBOrder->orderrec;
                   o = tdborderrec();
                   o.AutoJobnum = 601;
                   o.Accountno = "ACC1";
                   o.Reference = "R6";
                   o.OrderId = makeorderidkey("ACC1", "R6", false);
                   o.OrderStatus = 20;
                   o.EnteredDate = "2112010900";
                   m.DBJobs->cleardbjobs();
                   m.DBJobs->jobsrec.JobData = "RSPH=1.00";
                   StringList list;
                   m.Addcurrentjobtojoblist(list);
                   if (!savelisttofile(list, m.ResetSQLFilesfolder + "import.txt"))
                     throw std::runtime_error("the job list file was not written");
                 },
                 [](Module& m) {
                   m.sqlerrorlist.clear();
                   m.ReadfromImportfile(m.ResetSQLFilesfolder + "import.txt", false);
                   const std::string said = lines(m.sqlerrorlist);
                   return test::Outcome{said.find("Import:") == std::string::npos, "", said};
                 }};
    // A failed run may leave the order stored without its job data, when the
    // answer names the job data as not stored.
    imported.partial = [](const test::Snapshot& state, const test::Outcome& out) {
      const std::vector<std::string>& jobs = state.at("lab.jobs");
      return state.at("lab.orders").size() == 3 && jobs.size() == 2 &&
             out.said.find("the job data of " + makeorderidkey("ACC1", "R6", false) + " not stored") !=
                 std::string::npos;
    };
    rows.push_back(imported);
  }
  for (const bool zeos : {false, true}) {
    // A script of two statements: the first that failed is named, the others still run.
    row script{"a script of statements run", zeos, nullptr, [](Module& m) {
                 m.sqlerrorlist.clear();
                 try {
                   m.ExecSQLRequest(
                       "UPDATE settings SET Setting = '7' WHERE IDField = 'Counter';\r\n"
                       "INSERT INTO tray VALUES ('T9', 'NEW9');",
                       true);
                 } catch (const std::exception& e) {
                   ADD_FAILURE() << "the script raised " << e.what();
                   return test::Outcome{false, "", e.what()};
                 }
                 const std::string said = lines(m.sqlerrorlist);
                 return test::Outcome{m.ExecSQLSuccess, "", said};
               }};
    // Each statement's change is there unless the answer names it as not run.
    script.partial = [](const test::Snapshot& state, const test::Outcome& out) {
      const std::vector<std::string>& settings = state.at("lab.settings");
      const std::vector<std::string>& trays = state.at("lab.tray");
      auto holds = [](const std::vector<std::string>& rows, const std::string& start) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
      };
      const bool counted = holds(settings, "Counter | 7");
      const bool added = holds(trays, "T9 | NEW9");
      auto named = [&](const std::string& statement) {
        const size_t at = out.said.find(statement);
        return at != std::string::npos && out.said.rfind("trying to run", at) != std::string::npos;
      };
      return (counted || named("UPDATE settings")) && (added || named("INSERT INTO tray"));
    };
    rows.push_back(script);
  }
  return rows;
}

class OrderWriterCuts : public ::testing::Test {
 protected:
  void runall(const std::vector<row>& rows) {
    for (const row& r : rows) test::runwritercase(server_, relay_, caseof(r), dir_.path());
  }
  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
};

// The line of an apply before a read whose update the server did not take
// counts the same change in both places: the reconcile handler cancelled it,
// but it was not applied either.
TEST_F(OrderWriterCuts, ADroppedChangeIsCountedAlikeInItsLine) {
  std::vector<std::string> statements;
  std::string said;
  for (const bool cut : {false, true}) {
    seedlab(server_);
    std::unique_ptr<Module> m = labmodule(relay_.address(), dir_.path(), false);
    (void)m->ReadCurrentOrders();
    TDBorder& o = *m->DBOrder;
    o.flushcount = 5;
    ASSERT_TRUE(o.findjobnum(2));
    o.readrecord();
    o.orderrec.OrderStatus = 50;
    o.updaterecord();
    size_t at = 0;
    for (size_t i = 0; cut && i < statements.size(); ++i)
      if (statements[i].find("UPDATE") != std::string::npos && at == 0) at = i + 1;
    ASSERT_TRUE(!cut || at > 0);
    relay_.arm(at, test::StatementCut::cut::killquery);
    (void)m->ReadCurrentOrders();
    statements = relay_.disarm();
    o.flushcount = 0;
    EXPECT_EQ(o.flush(), !cut);
    said = o.perrmess;
    m->closesql();
  }
  EXPECT_NE(said.find("1 earlier change not stored"), std::string::npos) << said;
  EXPECT_NE(said.find("(1 change not applied, dropped)"), std::string::npos) << said;
  EXPECT_EQ(server_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 2", "lab"), "30");
}

TEST_F(OrderWriterCuts, JobNumbers) { runall(jobnumberrows()); }
TEST_F(OrderWriterCuts, OrderJobSettingAndTraceStores) { runall(orderrows()); }
TEST_F(OrderWriterCuts, TrayStoresAndEmptying) { runall(trayrows()); }
TEST_F(OrderWriterCuts, JobChangesAndDeletions) { runall(jobrows()); }
TEST_F(OrderWriterCuts, SettingDeletionsTrayClearsAndCounterDays) { runall(morerows()); }
TEST_F(OrderWriterCuts, ImportsAndScripts) { runall(importrows()); }

}  // namespace
}  // namespace brevanth
