// Operations of the order database that write, cut at each of their
// statements in turn (tests/support/writercuts.h), and the line of an apply
// whose change the server did not take.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/datetime.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"
#include "tests/support/writercuts.h"

namespace brevanth {
namespace {

using Module = TQVRDataModule;

std::string lines(const StringList &l) {
  std::string all;
  for (const std::string &s : l)
    all += (all.empty() ? "" : " / ") + s;
  return all;
}

std::string replaced(std::string ddl, const std::string &from,
                     const std::string &to) {
  const size_t at = ddl.find(from);
  if (at != std::string::npos)
    ddl.replace(at, from.size(), to);
  return ddl;
}

// The laboratory's tables, with two live orders in trays, their jobs, one
// trace, the job-number counter and one plain setting.
void seedlab(test::PrivateServer &s) {
  s.exec("CREATE DATABASE IF NOT EXISTS lab");
  for (const std::string &ddl :
       {test::keyedordersddl(), std::string(test::kSettingsTableDdl),
        std::string(test::kJobsTableDdl), std::string(test::kTrayTableDdl),
        std::string(test::kTraceTableDdl)})
    s.exec(replaced(ddl, "CREATE TABLE", "CREATE OR REPLACE TABLE"), "lab");
  const std::string today = getyymmdd(Now()) + "0900";
  s.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, "
         "OrderStatus, EnteredDate, ReceivedDate, "
         "JobTray) VALUES (1, '" +
             makeorderidkey("ACC1", "R1", false) + "', 'ACC1', 'R1', 20, '" +
             today + "', '', 'T1'), (2, '" +
             makeorderidkey("ACC1", "R2", false) + "', 'ACC1', 'R2', 30, '" +
             today + "', '', 'T2')",
         "lab");
  s.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000'), "
         "('Counter', '5'), "
         "('Labname', 'The Lab')",
         "lab");
  s.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (1, '" +
             makeorderidkey("ACC1", "R1", false) + "', 'J1'), (2, '" +
             makeorderidkey("ACC1", "R2", false) + "', 'J2')",
         "lab");
  s.exec(
      "INSERT INTO tray VALUES ('T1', 'OLD1'), ('T2', 'OLD2'), ('T7', 'GONE')",
      "lab");
  s.exec("INSERT INTO trace (OrderId, Jobnum, Updated, Tracedata) VALUES ('" +
             makeorderidkey("ACC1", "R1", false) + "', 1, '2101010900', 'old')",
         "lab");
}

// The module set up through the relay, as a laboratory program sets it up.
std::unique_ptr<Module> labmodule(const test::ServerAddress &a,
                                  const std::filesystem::path &folder,
                                  bool zeos) {
  std::ofstream(folder / "Labconfig.data", std::ios::binary)
      << (std::string("[DATABASE]\r\n") + (zeos ? "ZEOS=1\r\n" : "") +
          "DATABASENAME=lab\r\nHOSTNAME=" + a.host +
          "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
          "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
  auto m = std::make_unique<Module>();
  StringList log;
  m->initialisesql(folder.string() + "/", "", &log);
  if (!m->dbconnected() || !m->DBTray || !m->DBJobs || !m->DBSetting)
    throw std::runtime_error("the module did not set up: " + lines(log) +
                             lines(m->sqlerrorlist));
  return m;
}

struct row {
  row(std::string n, bool z, std::function<void(Module &)> p,
      std::function<test::Outcome(Module &)> r,
      std::function<void(Module &)> s = {})
      : name(std::move(n)), zeos(z), prepare(std::move(p)), run(std::move(r)),
        settle(std::move(s)) {}
  std::string name;
  bool zeos;
  std::function<void(Module &)> prepare; // after set-up, uncut
  std::function<test::Outcome(Module &)> run;
  std::function<void(Module &)> settle;
  std::vector<std::size_t> restartat;
};

test::WriterCase caseof(const row &r) {
  test::WriterCase c;
  c.name = r.name + (r.zeos ? " (ZeosLib)" : " (DBX)");
  c.databases = {"lab"};
  c.ignored = {"orders.LastActivity", "trace.Updated"};
  c.seed = seedlab;
  c.restartat = r.restartat;
  c.make = [r](const test::ServerAddress &a,
               const std::filesystem::path &folder) {
    std::unique_ptr<Module> m = labmodule(a, folder, r.zeos);
    if (r.prepare)
      r.prepare(*m);
    const std::function<void(Module &)> settle = r.settle;
    return test::writer<Module>(std::move(m), r.run, settle);
  };
  return c;
}

// --- the rows ---

// The operations whose every cut is answered as the verdicts ask. The
// others of this folder are named with what their cuts found in the notes
// of this branch, until those are mended.
std::vector<row> counterrows() {
  std::vector<row> rows;
  rows.push_back(row{
      "the next job number", false, nullptr, [](Module &m) {
        const int64_t n = m.findnextautonum("ACC1", "R9", false);
        return test::Outcome{n > 0, int64tostrsafe(n), lines(m.sqlerrorlist)};
      }});
  rows.push_back(row{
      "a plain counter taken", false, nullptr, [](Module &m) {
        const int64_t n = m.takecounter("Counter", "not taken");
        return test::Outcome{n > 0, int64tostrsafe(n), lines(m.sqlerrorlist)};
      }});
  return rows;
}

class OrderWriterCuts : public ::testing::Test {
protected:
  void runall(const std::vector<row> &rows) {
    for (const row &r : rows)
      test::runwritercase(server_, relay_, caseof(r), dir_.path());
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
    TDBorder &o = *m->DBOrder;
    o.flushcount = 5;
    ASSERT_TRUE(o.findjobnum(2));
    o.readrecord();
    o.orderrec.OrderStatus = 50;
    o.updaterecord();
    size_t at = 0;
    for (size_t i = 0; cut && i < statements.size(); ++i)
      if (statements[i].find("UPDATE") != std::string::npos && at == 0)
        at = i + 1;
    ASSERT_TRUE(!cut || at > 0);
    relay_.arm(at, test::StatementCut::cut::killquery);
    (void)m->ReadCurrentOrders();
    statements = relay_.disarm();
    o.flushcount = 0;
    EXPECT_EQ(o.flush(), !cut);
    said = o.perrmess;
    m->closesql();
  }
  EXPECT_NE(said.find("1 earlier change not stored"), std::string::npos)
      << said;
  EXPECT_NE(said.find("(1 change not applied, dropped)"), std::string::npos)
      << said;
  EXPECT_EQ(server_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 2",
                         "lab"),
            "30");
}

TEST_F(OrderWriterCuts, Counters) { runall(counterrows()); }

} // namespace
} // namespace brevanth
