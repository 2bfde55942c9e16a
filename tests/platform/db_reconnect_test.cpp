// A connection whose server went away: the call that finds the link lost
// reports it, the next one opens a new link; a transaction or a hold that
// lived on the lost link is never carried over to the new one silently.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/transactionscope.h"
#include "tests/platform/dbtestconnection.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

void Configure(TSQLConnection& c, const test::ServerAddress& a, const std::string& database) {
  c.SetParam("HostName", a.host);
  c.SetParam("Port", std::to_string(a.port));
  c.SetParam("Database", database);
  c.SetParam("User_Name", a.user);
  c.SetParam("Password", a.password);
}

int64_t Count(TSQLConnection& con, const std::string& table) {
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText("SELECT COUNT(*) FROM " + table);
  q.Open();
  return q.Fields(0).AsLargeInt();
}

// Kills the connection's link from a second one, as the server does to a
// link of a server that restarts.
void KillLink(TSQLConnection& con, test::TestDatabase& db) {
  const uint64_t id = con.ConnectionId();
  ASSERT_NE(id, 0u);
  db.exec("KILL CONNECTION " + std::to_string(id));
}

// The statement that meets the lost link reports it as one.
void ExpectLost(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "the lost link went unnoticed";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.LinkLost()) << e.ErrorCode() << " " << e.what();
  }
}

TEST(DbReconnect, ARestartedServerIsReachedAgainOnTheNextCall) {
  test::PrivateServer server;
  server.exec("CREATE DATABASE lab; CREATE TABLE lab.t (id INT PRIMARY KEY); INSERT INTO lab.t VALUES (1), (2)");
  TSQLConnection con;
  Configure(con, server.address(), "lab");
  con.Open();
  EXPECT_EQ(Count(con, "t"), 2);

  // A link in use: the statement that meets the lost link reports it.
  con.IdleCheckSeconds = 3600;
  server.restart();
  ExpectLost([&] { Count(con, "t"); });
  EXPECT_FALSE(con.Connected());
  // No Close, no Open: the next call finds the server again, every time.
  for (int call = 0; call < 3; ++call) EXPECT_EQ(Count(con, "t"), 2);
  EXPECT_TRUE(con.Connected());
  con.ExecuteDirect("INSERT INTO t VALUES (3)");
  EXPECT_EQ(server.cell("SELECT COUNT(*) FROM lab.t"), "3");

  // An idle link is asked first: the first call after the restart succeeds.
  con.IdleCheckSeconds = 1;
  server.restart();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Count(con, "t"), 3);
}

TEST(DbReconnect, AKilledLinkIsReplacedByTheNextStatementOfEveryKind) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY)");
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  con.Open();
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"a selection", [&] { Count(con, "t"); }},
      {"a statement", [&] { con.ExecuteDirect("DELETE FROM t WHERE id = 0"); }},
      {"a bound statement",
       [&] {
         TSQLDataSet q;
         q.SetSQLConnection(&con);
         q.SetCommandText("DELETE FROM t WHERE id = :id");
         q.ParamByName("id").SetAsInteger(0);
         q.ExecSQL();
       }},
      {"the table names", [&] {
         std::vector<std::string> names;
         con.GetTableNames(names);
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KillLink(con, db);
    ExpectLost(c.call);
    EXPECT_FALSE(con.Connected());
    EXPECT_NO_THROW(c.call());
  }
}

TEST(DbReconnect, ATransactionLostWithItsLinkIsNeverContinuedOnANewOne) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  con.Open();
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO t VALUES (1)");
  KillLink(con, db);
  ExpectLost([&] { con.ExecuteDirect("INSERT INTO t VALUES (2)"); });
  // A statement of the transaction on a new link would be committed alone.
  ExpectLost([&] { con.ExecuteDirect("INSERT INTO t VALUES (3)"); });
  try {
    con.Commit();
    ADD_FAILURE() << "a lost transaction reported as committed";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.LinkLost()) << e.what();
    EXPECT_NE(std::string(e.what()).find("transaction"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM t"), "0");
  // The transaction over, the next one runs on a new link.
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO t VALUES (4)");
  con.Commit();
  EXPECT_EQ(db.cell("SELECT GROUP_CONCAT(id) FROM t"), "4");

  con.StartTransaction();
  KillLink(con, db);
  ExpectLost([&] { con.ExecuteDirect("INSERT INTO t VALUES (5)"); });
  EXPECT_NO_THROW(con.Rollback());  // the server has rolled it back already
  EXPECT_EQ(Count(con, "t"), 1);
}

TEST(DbReconnect, ATransactionClosedWithItsLinkIsNeverReportedAsCommitted) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  // Committed through the transaction's scope, as the callers do.
  {
    TTransactionScope unit(con, "closed");
    con.ExecuteDirect("INSERT INTO t VALUES (1)");
    con.Close();  // a reconnect step that reopens the link mid-way
    ExpectLost([&] { con.Open(); });
    ExpectLost([&] { unit.Commit(); });
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(db.cell("SELECT COUNT(*) FROM t"), "0");
  // Rolled back by hand, the transaction ends without a word to the server.
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO t VALUES (2)");
  con.Close();
  EXPECT_NO_THROW(con.Rollback());
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO t VALUES (3)");
  con.Commit();
  EXPECT_EQ(db.cell("SELECT GROUP_CONCAT(id) FROM t"), "3");
}

TEST(DbReconnect, AHeldLinkIsNotReplacedUntilTheLastHoldEnds) {
  test::TestDatabase db;
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  con.HoldLink();
  con.HoldLink();
  const uint64_t held = con.ConnectionId();
  KillLink(con, db);
  ExpectLost([&] { con.ExecuteDirect("DO 1"); });
  ExpectLost([&] { con.ExecuteDirect("DO 1"); });
  ExpectLost([&] { con.Open(); });
  con.ReleaseLink();
  ExpectLost([&] { con.ExecuteDirect("DO 1"); });
  con.ReleaseLink();
  EXPECT_NO_THROW(con.ExecuteDirect("DO 1"));
  EXPECT_NE(con.ConnectionId(), held);

  // Closed on purpose while held: no new link either.
  con.HoldLink();
  con.Close();
  ExpectLost([&] { con.ExecuteDirect("DO 1"); });
  con.ReleaseLink();
  EXPECT_NO_THROW(con.ExecuteDirect("DO 1"));
}

// A refresh that meets a lost link raises it and leaves the client dataset
// open without rows and stale: the rows it had are not the server's, and
// holding them through the read would double what a refresh needs. Its
// fields, order and aggregates stay; a refresh on a link the next call may
// have reads the server again, also while the first link was held.
TEST(DbReconnect, AClientDataSetRefreshCutLeavesItOpenWithoutRowsAndTheNextReadsTheServer) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY); INSERT INTO t VALUES (1), (2)");
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText("SELECT id FROM t");
  TDataSetProvider dsp;
  dsp.DataSet = &q;
  TClientDataSet cds;
  cds.SetProvider(&dsp);
  cds.Open();
  cds.SetIndexFieldNames("id");
  TAggregate& highest = cds.Aggregates().Add();
  highest.Expression = "Max(id)";
  highest.Active = cds.AggregatesActive = true;
  TField& id = cds.FieldByName("id");
  EXPECT_FALSE(cds.RowsStale());
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "not held");
    const int loaded = cds.RecordCount();
    if (held) con.HoldLink();
    KillLink(con, db);
    db.exec("INSERT INTO t VALUES (" + std::to_string(loaded + 1) + ")");
    ExpectLost([&] { cds.Refresh(); });
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.RowsStale());
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_EQ(highest.Value(), "");
    EXPECT_EQ(cds.IndexFieldNames(), "id");
    if (held) {
      ExpectLost([&] { cds.Refresh(); });
      EXPECT_TRUE(cds.RowsStale());
      con.ReleaseLink();
    }
    EXPECT_NO_THROW(cds.Refresh());
    EXPECT_FALSE(cds.RowsStale());
    EXPECT_EQ(cds.RecordCount(), loaded + 1);
    EXPECT_EQ(highest.Value(), std::to_string(loaded + 1));
    cds.Last();
    EXPECT_EQ(id.AsInteger(), loaded + 1);
  }
}

// Rows an apply could not take leave the loaded rows stale: refused, or cut
// by a lost link (the server may hold what the apply did or not).
TEST(DbReconnect, AFailedApplyLeavesTheRowsStale) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(4)); INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  TSQLConnection con;
  test::ConfigureConnection(con, db);
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText("SELECT id, v FROM t");
  TDataSetProvider dsp;
  dsp.DataSet = &q;
  dsp.UpdateMode = upWhereAll;
  TClientDataSet cds;
  cds.SetProvider(&dsp);
  cds.Open();
  auto edit = [&](const char* key, const char* value) {
    ASSERT_TRUE(cds.Locate("id", key));
    cds.Edit();
    cds.FieldByName("v").SetAsString(value);
    cds.Post();
  };
  edit("1", "x");
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_FALSE(cds.RowsStale());
  db.exec("UPDATE t SET v = 'c' WHERE id = 2");
  edit("2", "y");
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);
  EXPECT_TRUE(cds.RowsStale());
  cds.CancelUpdates();
  cds.Refresh();
  EXPECT_FALSE(cds.RowsStale());
  edit("2", "z");
  KillLink(con, db);
  ExpectLost([&] { cds.ApplyUpdates(-1); });
  EXPECT_TRUE(cds.RowsStale());
}

}  // namespace
}  // namespace brevanth
