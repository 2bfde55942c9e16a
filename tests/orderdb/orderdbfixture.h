// Test base for the order database: a fresh database on the test server with
// the `orders` and `settings` tables, a laboratory configuration naming it,
// and a database module set up on it.
//
// `orders` is keyed as a laboratory keeps it: the order key is the primary
// key and the job number a unique key, so a job number taken twice is a
// duplicate the add recovers from, while an order key taken twice is not.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/cmdline.h"
#include "foundation/delimited.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/db/zeos.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/zydataapp.h"
#include "tests/orderdb/ordertables.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// The laboratory's orders table (tests/orderdb/ordertables.h) keyed by the
// order key, with the job number unique and the totals signed.
inline std::string keyedordersddl() {
  std::string ddl = kOrdersTableDdl;
  auto replace = [&ddl](const std::string& from, const std::string& to) {
    size_t at = ddl.find(from);
    if (at == std::string::npos) throw std::logic_error("orders table without \"" + from + "\"");
    for (; at != std::string::npos; at = ddl.find(from, at + to.size())) ddl.replace(at, from.size(), to);
  };
  replace("AutoJobnum INT NOT NULL PRIMARY KEY", "AutoJobnum INT NOT NULL");
  replace("KEY OrderId (OrderId)", "PRIMARY KEY (OrderId),\n  UNIQUE KEY AutoJobnum (AutoJobnum)");
  replace("FLOAT UNSIGNED", "FLOAT");
  return ddl;
}

// The jobs, tray and trace tables as a laboratory database holds them.
inline constexpr const char* kJobsTableDdl = R"(CREATE TABLE jobs (
  AutoJobnum INT NOT NULL PRIMARY KEY,
  OrderId VARCHAR(40) NOT NULL,
  JobData TEXT NULL,
  TrackData TEXT NULL,
  PriceData TEXT NULL,
  CommentData TEXT NULL,
  SFData LONGTEXT NULL,
  KEY OrderId (OrderId)
))";
inline constexpr const char* kTrayTableDdl = R"(CREATE TABLE tray (
  TrayId VARCHAR(8) NOT NULL PRIMARY KEY,
  OrderId VARCHAR(40) NULL
))";
inline constexpr const char* kTraceTableDdl = R"(CREATE TABLE trace (
  OrderId VARCHAR(40) NOT NULL PRIMARY KEY,
  Jobnum INT NULL,
  Updated VARCHAR(10) NULL,
  Tracedata LONGTEXT NULL
))";

// A laboratory that keeps its orders in a local SQLite file: "orders.db" in
// `dir`, made by `statements`, and a configuration that names it.
inline void makesqlitelab(const TempDir& dir, const std::vector<std::string>& statements) {
  {
    TZConnection zc;
    zc.Protocol = "sqlite-3";
    zc.Database = dir.path().string() + "/orders.db";
    zc.Connect();
    for (const std::string& statement : statements) zc.ExecuteDirect(statement);
  }
  dir.write("Labconfig.data", "[DATABASE]\r\nZEOS=1\r\nDRIVERNAME=sqlite-3\r\nDATABASEPATH=" +
                                  dir.path().string() + "/\r\nDATABASENAME=orders.db\r\n");
}

inline bool anyline(const StringList& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

inline std::string alllines(const StringList& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// The application database open on the test database, where selections of
// long lists make their lookup tables.
class LookupApp {
 public:
  LookupApp(TestDatabase& db, const std::string& localfolder) {
    jarfinalization();
    setcmdlineparams({"LOCALFOLDER=" + localfolder});
    makezydataapp();
    const auto& a = db.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
  }
  ~LookupApp() {
    closezydataapp();
    jarfinalization();
    setcmdlineparams(std::vector<std::string>{});
  }
  LookupApp(const LookupApp&) = delete;
  LookupApp& operator=(const LookupApp&) = delete;
};

class OrderDbTest : public ::testing::Test {
 protected:
  // The tables; a test that needs others makes them before `open`.
  void maketables() {
    db_.exec(keyedordersddl());
    db_.exec(kSettingsTableDdl);
  }

  std::string filesfolder() const { return files_.path().string() + "/"; }

  void configure(TestDatabase& db) {
    const auto& a = db.address();
    files_.write("Labconfig.data", "[DATABASE]\r\nDATABASENAME=" + db.name() + "\r\nHOSTNAME=" + a.host +
                                       "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\nUSERNAME=" + a.user +
                                       "\r\nUSERPASSWORD=" + encrypttohex(a.password) + "\r\n");
  }

  // Sets the module up on the test database; the orders selection is empty.
  void open(TQVRDataModule& m) {
    configure(db_);
    StringList log;
    m.initialisesql(filesfolder(), "", &log);
    ASSERT_TRUE(m.dbconnected()) << alllines(log) << alllines(m.sqlerrorlist);
  }
  void open() { open(m_); }

  void TearDown() override { m_.closesql(); }

  // One order row, written straight to the table as another program would.
  void insertorder(int64_t jobnum, const std::string& account, const std::string& reference, int status,
                   const std::string& entered, const std::string& received = "",
                   const std::string& extracolumns = "", const std::string& extravalues = "") {
    db_.exec("INSERT INTO orders (AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, "
             "ReceivedDate" + extracolumns + ") VALUES (" + std::to_string(jobnum) + ", '" +
             makeorderidkey(account, reference, false) + "', '" + account + "', '" + reference + "', " +
             std::to_string(status) + ", '" + entered + "', '" + received + "'" + extravalues + ")");
  }

  TDBorder& order() { return *m_.DBOrder; }

  TestDatabase db_;
  TempDir files_;
  TQVRDataModule m_;
};

}  // namespace brevanth::test
