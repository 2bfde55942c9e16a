/*
 * Runs a dataset wrapper against a live MySQL test database, in the two parameterised suites
 * through a DBX and a ZeosLib query in turn. A Rig chains connection, query, provider and client
 * dataset, and opencds drives that chain. The ladder tests make an opening fail and then read the
 * wrapper's log, where each recovery step has left a letter. Log lines reach the file only at
 * closecds, so that call has to come before the file is read. The other tests cover how setsql
 * rewrites selections, how writes run and what is reopened after them, and how passwords are
 * masked in the log.
 */
#include "recordtables/datasetdefn.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "foundation/processes.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/provider.h"
#include "platform/db/zeos.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// One wrapper bound to a DBX or a ZeosLib query on the test database, with
// its provider and client dataset, as the database module wires them.
struct Rig {
  // Configures the chosen engine only; the other connection and query stay as constructed, and the
  // wrapper is told its engine by which of ASQL and AZeos is set. No open is called here, so a
  // test must call opencds or Opendb before it needs data.
  Rig(const test::TestDatabase& db, bool usezeos) : zeos(usezeos) {
    const test::ServerAddress& s = db.address();
    if (zeos) {
      zc.Protocol = "mysql-5";
      zc.HostName = s.host;
      zc.Port = static_cast<int>(s.port);
      zc.Database = db.name();
      zc.User = s.user;
      zc.Password = s.password;
      zq.SetConnection(&zc);
      dsp.DataSet = &zq;
      w.AZeos = &zq;
    } else {
      sc.SetParam("HostName", s.host);
      sc.SetParam("Port", std::to_string(s.port));
      sc.SetParam("Database", db.name());
      sc.SetParam("User_Name", s.user);
      sc.SetParam("Password", s.password);
      sq.SetSQLConnection(&sc);
      dsp.DataSet = &sq;
      w.ASQL = &sq;
    }
    // Updates and deletes find their row by key fields alone, so a row whose other columns changed
    // meanwhile on the server is still matched.
    dsp.UpdateMode = upWhereKeyOnly;
    cds.SetProvider(&dsp);
  }
  // The cast gives both arms of the conditional one base type, without which the two unrelated
  // connection classes would not compile together. Tests can then close, time or identify either
  // engine's link through one reference.
  TCustomConnection& con() { return zeos ? static_cast<TCustomConnection&>(zc) : sc; }

  // Members are destroyed in reverse order: the wrapper, client dataset and provider go before the
  // queries they point to, and the queries before their connections. Keep that order when adding
  // members.
  bool zeos;
  TSQLConnection sc;
  TZConnection zc;
  TSQLDataSet sq;
  TZQuery zq;
  TDataSetProvider dsp;
  TClientDataSet cds;
  QVRDatasetdefn w;
};

// Binary mode keeps carriage returns on every platform, and they are stripped here. A missing file
// gives an empty vector, so a test that expects no ladder step also passes when no log was written
// at all.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct Step {
  std::string letter, text;
};

// The ladder's lines of a log file, as step letter and logged text.
std::vector<Step> LadderSteps(const std::vector<std::string>& lines) {
  std::vector<Step> steps;
  for (const std::string& l : lines) {
    // The marker is nine characters long with its two blanks, so at + 9 is the step letter. "...
    // Opencds B Reconnected-1" becomes {"B", "Reconnected-1"}; a line without the marker, such as
    // one from resetconnection, is skipped.
    size_t at = l.find(" Opencds ");
    if (at == std::string::npos) continue;
    std::string rest = l.substr(at + 9);
    size_t blank = rest.find(' ');
    // With no blank after the letter, substr takes the whole rest as the letter and the text stays
    // empty.
    steps.push_back({rest.substr(0, blank), blank == std::string::npos ? "" : rest.substr(blank + 1)});
  }
  return steps;
}

// Joins the letters with commas and puts none before the first, so one comparison such as "A,C,F"
// checks which steps ran, their order and that no other step was logged. No steps give an empty
// string.
std::string Letters(const std::vector<Step>& steps) {
  std::string s;
  for (const Step& st : steps) s += (s.empty() ? "" : ",") + st.letter;
  return s;
}

class DatasetLadder : public ::testing::TestWithParam<bool> {
 protected:
  // One healthy open and close comes first. It leaves the connection linked although the dataset
  // is closed, which KillOwnConnection depends on, and it must log no step, because the tests
  // compare the letters exactly.
  void SetUp() override {
    db.exec("CREATE TABLE orders (AutoJobnum INT NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    db.exec("INSERT INTO orders VALUES (1, 'ACC1 REF1'), (2, 'ACC1 REF2')");
    rig = std::make_unique<Rig>(db, GetParam());
    logname = (dir.path() / "db14.log").string();
    rig->w.logname = logname;
    rig->w.setsql("SELECT * FROM orders");
    ASSERT_TRUE(rig->w.opencds(rig->cds));
    rig->w.closecds(rig->cds);
  }
  // The KILL is sent over the test database's own connection, so the rig's client is not told and
  // finds the dead link only with its next statement. A failed ASSERT here leaves this helper
  // only; the calling test would go on.
  void KillOwnConnection() {
    const uint64_t id = rig->con().ConnectionId();
    ASSERT_NE(id, 0u);
    db.exec("KILL " + std::to_string(id));
  }

  // The rig is declared after the database and the folder so that it is destroyed first, while
  // both still exist.
  test::TestDatabase db;
  test::TempDir dir;
  std::unique_ptr<Rig> rig;
  std::string logname;
};

TEST_P(DatasetLadder, AKilledConnectionIsRecoveredByTheFirstRetry) {
  KillOwnConnection();
  EXPECT_TRUE(rig->w.opencds(rig->cds));
  ASSERT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  EXPECT_TRUE(rig->w.goneaway);
  rig->w.closecds(rig->cds);

  std::vector<Step> steps = LadderSteps(ReadLines(logname));
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(steps[0].letter, "A");
  // The first failure names either the lost connection or the gone server;
  // the connection opens a new link for the next statement, so the retry
  // (B) or the close and reopen (D) that follows succeeds.
  if (asciicontainsnocase(steps[0].text, "connect")) {
    EXPECT_EQ(Letters(steps), "A,B") << steps[0].text;
    EXPECT_EQ(steps.back().text, "Reconnected-1");
  } else {
    ASSERT_TRUE(asciicontainsnocase(steps[0].text, "gone away")) << steps[0].text;
    EXPECT_EQ(Letters(steps), "A,D");
    EXPECT_EQ(steps.back().text, "Reconnected-2");
  }
  // Every line: executable, date and time, local address, message.
  for (const std::string& l : ReadLines(logname)) {
    // rfind with position 0 can match only at the start of the line, which makes it a starts-with
    // test.
    EXPECT_EQ(l.rfind(getexefullname() + " ", 0), 0u) << l;
    EXPECT_NE(l.find(" " + getlocalip() + " Opencds "), std::string::npos) << l;
  }
}

TEST_P(DatasetLadder, AKilledConnectionFoundByAnotherStatementNeedsNoLadder) {
  KillOwnConnection();
  // This statement takes the failure in place of opencds. The connection then opens a new link for
  // the next statement, so the ladder has nothing to recover and goneaway stays false.
  EXPECT_THROW(rig->con().ExecuteDirect("SELECT 1"), EDatabaseError);
  EXPECT_TRUE(rig->w.opencds(rig->cds));
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  rig->w.closecds(rig->cds);
  EXPECT_EQ(Letters(LadderSteps(ReadLines(logname))), "");
  EXPECT_FALSE(rig->w.goneaway);
}

TEST_P(DatasetLadder, FailuresNamingALostConnectionClimbTheSteps) {
  // A selection that fails its first `failing` runs with `message`, then answers.
  struct Case {
    const char* message;
    int failing;
    // With one failure the first recovery attempt succeeds: B for a text naming the connection, D
    // for "gone away". With two, that attempt fails as well and is logged as C or E instead, and
    // the reconnect F, which is run 3, gets the answer.
    const char* letters;
  } cases[] = {
      {"MySQL server has gone away", 1, "A,D"},
      {"MySQL server has gone away", 2, "A,E,F"},
      {"Lost connection to server during query", 1, "A,B"},
      {"Lost connection to server during query", 2, "A,C,F"},
  };
  // MyISAM has no transactions, so the increment of n survives the error that flaky() raises. In a
  // transactional table the failed statement would roll its own count back, n would never pass
  // upto, and the selection would fail for good.
  db.exec("CREATE TABLE calls (n INT) ENGINE=MyISAM");
  db.exec("INSERT INTO calls VALUES (0)");
  db.exec("CREATE TABLE failing (message VARCHAR(100), upto INT) ENGINE=MyISAM");
  db.exec("INSERT INTO failing VALUES ('', 0)");
  // Counts its own calls and fails while the count is at most upto: with upto = 2, calls 1 and 2
  // signal and call 3 returns 3. The link stays up throughout, so it is the message text that sets
  // the ladder going.
  db.exec(
      "CREATE FUNCTION flaky() RETURNS INT MODIFIES SQL DATA BEGIN DECLARE v INT; DECLARE m VARCHAR(100); "
      "DECLARE u INT; UPDATE calls SET n = n + 1; SELECT n INTO v FROM calls; "
      "SELECT message, upto INTO m, u FROM failing; "
      "IF v <= u THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = m; END IF; RETURN v; END");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.failing));
    // The log is appended to, so without this the letters of earlier cases would be read again.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(logname);
    // Cleared by hand so that the check at the end of the loop proves this case set the flag, not
    // an earlier one.
    rig->w.goneaway = false;
    db.exec("UPDATE calls SET n = 0");
    db.exec("UPDATE failing SET message = '" + std::string(c.message) + "', upto = " + std::to_string(c.failing));
    rig->w.setsql("SELECT flaky() AS n");
    EXPECT_TRUE(rig->w.opencds(rig->cds));
    EXPECT_TRUE(rig->cds.Active());
    rig->w.closecds(rig->cds);
    std::vector<Step> steps = LadderSteps(ReadLines(logname));
    EXPECT_EQ(Letters(steps), c.letters);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].text, c.message);
    EXPECT_TRUE(rig->w.goneaway);
  }
}

TEST_P(DatasetLadder, AFailedCloseAndOpenAfterASuccessfulRetryStillReconnects) {
  // Every odd call fails with a text that names both a lost connect and a gone server.
  db.exec("CREATE TABLE calls (n INT) ENGINE=MyISAM");
  db.exec("INSERT INTO calls VALUES (0)");
  // Traced by call: 1 fails (A), 2 answers the retry (B), 3 fails the reopening (E), 4 answers
  // after the reconnect (F). The text matches both tests for a lost connection, which is why the
  // close and reopen still runs after a successful retry.
  db.exec(
      "CREATE FUNCTION flaky() RETURNS INT MODIFIES SQL DATA BEGIN DECLARE v INT; "
      "UPDATE calls SET n = n + 1; SELECT n INTO v FROM calls; "
      "IF v % 2 = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Connect failed: server has gone away'; END IF; "
      "RETURN v; END");
  rig->w.setsql("SELECT flaky() AS n");
  EXPECT_TRUE(rig->w.opencds(rig->cds));
  EXPECT_TRUE(rig->cds.Active());
  rig->w.closecds(rig->cds);
  std::vector<Step> steps = LadderSteps(ReadLines(logname));
  // B opened the query, D closed it and could not open it again: the reconnect step follows.
  EXPECT_EQ(Letters(steps), "A,B,E,F");
}

TEST_P(DatasetLadder, FailuresThatAreNoLostConnectionStopAfterStepA) {
  struct Case {
    const char* sql;
    const char* words;
    int code;  // the server's error number, kept with the step
  } cases[] = {
      {"SELECT * FROM orders WHERE", "SQL syntax", 1064},
      {"SELECT * FROM nosuchtable", "doesn't exist", 1146},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::filesystem::remove(logname);
    rig->w.setsql(c.sql);
    EXPECT_FALSE(rig->w.opencds(rig->cds));
    EXPECT_FALSE(rig->cds.Active());
    // The flag is not reset between these cases, since neither may set it.
    EXPECT_FALSE(rig->w.goneaway);
    rig->w.closecds(rig->cds);
    std::vector<Step> steps = LadderSteps(ReadLines(logname));
    // A fatal check, because steps[0] below must not be read from an empty vector.
    ASSERT_EQ(Letters(steps), "A");
    EXPECT_NE(steps[0].text.find(c.words), std::string::npos) << steps[0].text;
    // Read after closecds, so the error number has to outlive the close.
    EXPECT_EQ(rig->w.lastfailedcode, c.code);
  }
}

TEST_P(DatasetLadder, AWriteThatFailedWithAConnectionWordIsNotRunAgain) {
  db.exec("CREATE TABLE calls (n INT) ENGINE=MyISAM");
  // The row is inserted before the error is raised and is kept, so the number of rows in calls is
  // the number of times the procedure ran.
  db.exec(
      "CREATE PROCEDURE bump() BEGIN INSERT INTO calls VALUES (1); "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Connect lost while bumping'; END");
  // The result is empty although the call failed; the failure shows only in the closed dataset and
  // in the log.
  EXPECT_EQ(rig->w.RunSQLstr(rig->cds, "CALL bump()"), "");
  EXPECT_FALSE(rig->cds.Active());
  rig->w.closecds(rig->cds);
  std::vector<Step> steps = LadderSteps(ReadLines(logname));
  // "Connect" in the message would start a retry for a selection. For a write the ladder has to
  // stop at A, because a second CALL would insert a second row.
  ASSERT_EQ(Letters(steps), "A");
  EXPECT_EQ(steps[0].text, "Connect lost while bumping");
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM calls")[0][0], "1");
}

TEST_P(DatasetLadder, AServerThatStopsAnsweringIsALostConnection) {
  // The first link gets no answer within its read time-out; a new link is answered at once.
  // Three seconds leave a loaded machine's new link time to answer its first statements.
  rig->con().ReadTimeout = 3;
  // Reopening makes a link that runs under the new time-out, and the id read next belongs to that
  // link.
  rig->con().Close();
  rig->con().Open();
  const std::string first = std::to_string(rig->con().ConnectionId());
  // The id of the first link is written into the text: there SLEEP lasts 20 seconds, well past the
  // 3 second limit, while on another link it is SLEEP(0). The subselect yields one row, so the
  // join still returns the two orders.
  rig->w.setsql("SELECT o.* FROM orders o JOIN (SELECT SLEEP(IF(CONNECTION_ID() = " + first +
                ", 20, 0)) AS waited) s");
  EXPECT_TRUE(rig->w.opencds(rig->cds));
  // Ends the abandoned statement on the server, unless the server already
  // ended it when the client dropped the link.
  try {
    db.exec("KILL " + first);
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Unknown thread id"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  EXPECT_TRUE(rig->w.goneaway);
  rig->w.closecds(rig->cds);
  std::vector<Step> steps = LadderSteps(ReadLines(logname));
  // The retry runs on a new link, which is answered.
  ASSERT_EQ(Letters(steps), "A,B");
  EXPECT_TRUE(asciicontainsnocase(steps[0].text, "time-out")) << steps[0].text;
  EXPECT_EQ(steps.back().text, "Reconnected-1");
}

TEST_P(DatasetLadder, ClientDatasetThatWillNotOpenClimbsItsOwnSteps) {
  TClientDataSet orphan;  // no provider: the query opens, the client dataset cannot
  EXPECT_FALSE(rig->w.opencds(orphan));
  rig->w.closecds(orphan);
  // The reconnect step after a client dataset failure carries an engine digit: F1 under ZeosLib,
  // F2 under DBX.
  const std::string n = GetParam() ? "1" : "2";
  std::vector<Step> steps = LadderSteps(ReadLines(logname));
  // The reconnect itself succeeds, but it cannot give the orphan a provider, so the ladder goes on
  // to M and opencds returns false.
  EXPECT_EQ(Letters(steps), "H,F" + n + ",M");
  // at() throws if the ladder was shorter than expected; the check above is not fatal and would
  // let an index run past the end.
  EXPECT_NE(steps.at(0).text.find("Missing data provider"), std::string::npos);
  EXPECT_EQ(steps.at(1).text, "Reconnected-3");
}

TEST_P(DatasetLadder, ResetConnectionReconnectsWithoutTouchingGoneaway) {
  KillOwnConnection();
  EXPECT_TRUE(rig->w.resetconnection());
  EXPECT_FALSE(rig->w.goneaway);
  // Read from memory, as closecds has not yet written the list to the file. The fatal size check
  // guards the index below.
  ASSERT_EQ(rig->w.loglist.size(), 1u);
  EXPECT_NE(rig->w.loglist[0].find(" reset connection F Reconnected-3"), std::string::npos);
  ASSERT_TRUE(rig->w.opencds(rig->cds));
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  EXPECT_EQ(rig->w.loglist.size(), 1u);  // no ladder step was needed
}

// Bool() yields false and true, so each test of the suite runs once per engine, with Dbx or Zeos
// in its name.
INSTANTIATE_TEST_SUITE_P(Engines, DatasetLadder, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Zeos") : std::string("Dbx"); });

// --- setsql ---

TEST(DatasetSetsql, AddsPrimaryOrderToDbxSelectionsOnly) {
  struct Case {
    const char* given;
    // The order goes in front of a LIMIT and takes its prefix from the first table after FROM,
    // back quotes included; without a FROM the column stands bare. An existing "order by" in lower
    // case is recognised, and text that is no selection passes through unchanged.
    const char* want;
  } cases[] = {
      {"select * from orders where x LIMIT 10", "select * from orders where x ORDER BY orders.AutoJobnum LIMIT 10"},
      {"SELECT * FROM orders", "SELECT * FROM orders ORDER BY orders.AutoJobnum"},
      {"select * from orders order by OrderID", "select * from orders order by OrderID"},
      {"update orders set x=1", "update orders set x=1"},
      {"SELECT NOW()", "SELECT NOW() ORDER BY AutoJobnum"},
      {"SELECT a FROM `orders`,jobs WHERE 1 limit 5", "SELECT a FROM `orders`,jobs WHERE 1 ORDER BY `orders`.AutoJobnum limit 5"},
      {"SELECT * FROM orders ORDER  BY 1", "SELECT * FROM orders ORDER  BY 1 ORDER BY orders.AutoJobnum"},
  };
  // The query has no connection and is never opened: only the text it is given matters here.
  TSQLDataSet q;
  QVRDatasetdefn w;
  w.ASQL = &q;
  // Index flag and column are set by hand; against a server, Checkindex fills them.
  w.indescending = true;
  w.primaryindex = "AutoJobnum";
  for (const Case& c : cases) {
    w.setsql(c.given);
    EXPECT_EQ(q.CommandText(), c.want);
    EXPECT_EQ(w.currentsql(), c.want);
    // Lastsql keeps the text as the caller gave it, while currentsql returns the text with the
    // added order.
    EXPECT_EQ(w.Lastsql, c.given);
  }
}

TEST(DatasetSetsql, LeavesTextAloneWithoutDescendingIndexOrUnderZeos) {
  TSQLDataSet q;
  TZQuery z;
  QVRDatasetdefn dbx, zeos;
  dbx.ASQL = &q;
  dbx.primaryindex = "AutoJobnum";  // no descending index found
  dbx.setsql("SELECT * FROM orders");
  EXPECT_EQ(q.CommandText(), "SELECT * FROM orders");

  // Both conditions for the added order are met here, so the unchanged text, line break included,
  // shows that the ZeosLib side is exempt. Checkindex also answers false, whatever the flag says.
  zeos.AZeos = &z;
  zeos.indescending = true;
  zeos.primaryindex = "AutoJobnum";
  zeos.setsql("SELECT *\nFROM orders LIMIT 3");
  EXPECT_EQ(z.SQL(), "SELECT *\nFROM orders LIMIT 3");
  EXPECT_EQ(zeos.currentsql(), "SELECT *\nFROM orders LIMIT 3");
  EXPECT_FALSE(zeos.Checkindex());
}

TEST(DatasetSetsql, CheckindexFindsDescendingAndPrimaryIndexOnTheServer) {
  test::TestDatabase db;
  // Two key columns show that primaryindex becomes a comma-separated list, and the DESC key on a
  // third column is what makes Checkindex answer true.
  db.exec(
      "CREATE TABLE orders (AutoJobnum INT NOT NULL, Line INT NOT NULL, EnteredDate VARCHAR(12), "
      "PRIMARY KEY (AutoJobnum, Line), KEY entered (EnteredDate DESC))");
  db.exec("INSERT INTO orders VALUES (2, 1, '2401010000'), (1, 1, '2402010000'), (3, 1, '2312010000')");
  Rig rig(db, false);
  rig.w.setsql("SELECT * FROM orders");
  ASSERT_TRUE(rig.w.opencds(rig.cds));
  EXPECT_TRUE(rig.w.Checkindex());
  EXPECT_TRUE(rig.w.indescending);
  EXPECT_EQ(rig.w.primaryindex, "AutoJobnum,Line");

  // The added order must be valid SQL on the server.
  EXPECT_EQ(rig.w.RunSQLstr(rig.cds, "SELECT * FROM orders LIMIT 2"), "");
  // Only the first key column gets the table name; the rest of the list follows as it stands.
  EXPECT_EQ(rig.w.currentsql(), "SELECT * FROM orders ORDER BY orders.AutoJobnum,Line LIMIT 2");
  ASSERT_TRUE(rig.cds.Active());
  EXPECT_EQ(rig.cds.RecordCount(), 2);
  rig.cds.First();
  EXPECT_EQ(rig.cds.FieldByName("AutoJobnum").AsInteger(), 1);

  // A table without a descending index leaves the flag as it was.
  db.exec("CREATE TABLE plain (id INT PRIMARY KEY)");
  rig.w.Closedb();
  // Bypasses setsql on purpose: the flag and the old primaryindex are still set, so setsql would
  // add an order on AutoJobnum and Line, columns this table does not have.
  rig.sq.SetCommandText("SELECT * FROM plain");
  rig.w.Opendb();
  // The result speaks for this table alone, while indescending remembers the earlier find. The two
  // can differ, and primaryindex is refreshed even when the result is false.
  EXPECT_FALSE(rig.w.Checkindex());
  EXPECT_EQ(rig.w.primaryindex, "id");
  EXPECT_TRUE(rig.w.indescending);
}

// --- Statements ---

class DatasetStatements : public ::testing::TestWithParam<bool> {
 protected:
  // Unlike the ladder fixture, this one leaves the dataset open, so tests that set another text
  // themselves call closecds first.
  void SetUp() override {
    db.exec("CREATE TABLE orders (AutoJobnum INT NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    db.exec("INSERT INTO orders VALUES (1, 'ACC1 REF1'), (2, 'ACC1 REF2'), (3, 'ACC2 REF1')");
    rig = std::make_unique<Rig>(db, GetParam());
    rig->w.setsql("SELECT * FROM orders");
    ASSERT_TRUE(rig->w.opencds(rig->cds));
  }
  std::string OrderId(int jobnum) {
    auto rows = db.query("SELECT OrderId FROM orders WHERE AutoJobnum = " + std::to_string(jobnum));
    return rows.empty() || !rows[0][0] ? "<none>" : *rows[0][0];
  }

  test::TestDatabase db;
  std::unique_ptr<Rig> rig;
};

TEST_P(DatasetStatements, RunSQLstrReopensOnTheNewTextAndLogsIt) {
  EXPECT_EQ(rig->w.RunSQLstr(rig->cds, "SELECT * FROM orders WHERE OrderId LIKE 'ACC1%'"), "");
  ASSERT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  ASSERT_EQ(rig->w.loglist.size(), 1u);
  EXPECT_NE(rig->w.loglist[0].find(" SELECT * FROM orders WHERE OrderId LIKE 'ACC1%'"), std::string::npos);

  // Empty text: nothing at all happens.
  rig->w.loglist.clear();
  EXPECT_EQ(rig->w.RunSQLstr(rig->cds, ""), "");
  EXPECT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 2);
  EXPECT_TRUE(rig->w.loglist.empty());

  // A failing selection leaves the dataset closed; the ladder does not raise.
  EXPECT_EQ(rig->w.RunSQLstr(rig->cds, "SELECT nosuchcolumn FROM orders"), "");
  EXPECT_FALSE(rig->cds.Active());
}

TEST_P(DatasetStatements, ExecSQLstrRunsOnceAndReopensThePreviousSelection) {
  const std::string update = "UPDATE orders SET OrderId = 'ACC9 REF9' WHERE AutoJobnum = 2";
  const std::string result = rig->w.ExecSQLstr(rig->cds, update);
  // DBX reports the number of changed rows, ZeosLib only success; both append the statement that
  // was run.
  EXPECT_EQ(result, GetParam() ? "Success " + update : "1 rows affected " + update);
  EXPECT_EQ(rig->w.currentsql(), "SELECT * FROM orders");
  ASSERT_TRUE(rig->cds.Active());
  // The new value shows that the selection was fetched again after the update, not restored from
  // the old client data.
  ASSERT_TRUE(rig->cds.Locate("AutoJobnum", "2"));
  EXPECT_EQ(rig->cds.FieldByName("OrderId").AsString(), "ACC9 REF9");
}

TEST_P(DatasetStatements, ExecSQLstrAppliesPendingChangesFirst) {
  ASSERT_TRUE(rig->cds.Locate("AutoJobnum", "3"));
  rig->cds.Edit();
  rig->cds.FieldByName("OrderId").SetAsString("ACC2 EDITED");
  // Post keeps the edit in the client dataset only. ExecSQLstr has to send it to the server before
  // it reopens the selection, or the edit of job 3 would be lost.
  rig->cds.Post();
  rig->w.ExecSQLstr(rig->cds, "DELETE FROM orders WHERE AutoJobnum = 1");
  EXPECT_EQ(OrderId(3), "ACC2 EDITED");
  EXPECT_EQ(OrderId(1), "<none>");
  EXPECT_EQ(rig->cds.RecordCount(), 2);
}

TEST_P(DatasetStatements, ExecSQLstrDescribesAFailureAndStillReopens) {
  const std::string bad = "UPDATE nosuchtable SET a = 1";
  const std::string result = rig->w.ExecSQLstr(rig->cds, bad);
  // A failed statement is reported in the returned text, not thrown, and the text ends with the
  // statement itself.
  EXPECT_EQ(result.rfind("Error in ExecSql", 0), 0u) << result;
  EXPECT_NE(result.find("doesn't exist trying to run " + bad), std::string::npos) << result;
  EXPECT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 3);
}

TEST_P(DatasetStatements, ExecSQLstrNeverRunsAPreviousWriteAgain) {
  rig->w.closecds(rig->cds);
  rig->w.setsql("DELETE FROM orders");  // set but never run
  // The text to go back to is a DELETE. Reopening it would empty the table, so only selections are
  // reopened and the dataset stays closed.
  rig->w.ExecSQLstr(rig->cds, "UPDATE orders SET OrderId = 'X' WHERE AutoJobnum = 1");
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM orders")[0][0], "3");
  EXPECT_EQ(OrderId(1), "X");
  EXPECT_FALSE(rig->cds.Active());
}

TEST_P(DatasetStatements, EmptyTableEmptiesTheServerTable) {
  EXPECT_TRUE(rig->w.Empty_table("orders", rig->cds));
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM orders")[0][0], "0");
  EXPECT_TRUE(rig->cds.Active());
  EXPECT_EQ(rig->cds.RecordCount(), 0);
}

TEST_P(DatasetStatements, EmptyTableReportsFailure) {
  if (GetParam()) {
    // ZeosLib applies deletions: a row the server refuses to delete is a
    // failure, and undoes the others, so the table is as it was.
    db.exec("CREATE TABLE child (id INT PRIMARY KEY, job INT, FOREIGN KEY (job) REFERENCES orders (AutoJobnum))");
    db.exec("INSERT INTO child VALUES (1, 2)");
    EXPECT_FALSE(rig->w.Empty_table("orders", rig->cds));
    EXPECT_NE(rig->w.errmess, "");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM orders")[0][0], "3");
  } else {
    // The back quote in the name is doubled inside the quoted identifier, so the name cannot end
    // the quoting early. No such table exists, and the refused statement is quoted in errmess.
    EXPECT_FALSE(rig->w.Empty_table("no`such", rig->cds));
    EXPECT_NE(rig->w.errmess.find("TRUNCATE TABLE `no``such`"), std::string::npos) << rig->w.errmess;
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM orders")[0][0], "3");
  }
}

TEST_P(DatasetStatements, ParameterValuesAreBoundNotPasted) {
  rig->w.closecds(rig->cds);
  rig->w.setsql("SELECT * FROM orders WHERE OrderId = :id");
  // Pasted into the text, this value would turn the condition into one that is true for all three
  // orders. Bound, it is compared as one string and matches none.
  rig->w.SetParam("id", "x' OR '1'='1");
  ASSERT_TRUE(rig->w.opencds(rig->cds));
  EXPECT_EQ(rig->cds.RecordCount(), 0);
  rig->w.closecds(rig->cds);
  rig->w.SetParam("id", "ACC1 REF2");
  ASSERT_TRUE(rig->w.opencds(rig->cds));
  EXPECT_EQ(rig->cds.RecordCount(), 1);
}

TEST_P(DatasetStatements, PrepareOpensSelectionsButNeverRunsAWrite) {
  rig->w.closecds(rig->cds);
  rig->w.setsql("DELETE FROM orders");
  // Prepare returns true for a write without running it. For a selection it opens the query, which
  // is what makes the field names below available.
  EXPECT_TRUE(rig->w.Prepare());
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM orders")[0][0], "3");
  rig->w.setsql("SELECT * FROM orders");
  EXPECT_TRUE(rig->w.Prepare());
  StringList names;
  rig->w.Getfieldnames(names);
  EXPECT_EQ(names, (StringList{"AutoJobnum", "OrderId"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatasetStatements, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Zeos") : std::string("Dbx"); });

// --- Texts and the log ---

TEST(DatasetTexts, FieldNamesAndEscapedRowValues) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20), note VARCHAR(20))");
  // Two layers of escapes: C++ turns the four backslashes into two, and MySQL stores those as one,
  // giving a\b.
  db.exec("INSERT INTO t VALUES (7, 'O''Brien \"Jr\"', 'a\\\\b')");
  Rig rig(db, false);
  rig.w.setsql("SELECT * FROM t");
  ASSERT_TRUE(rig.w.opencds(rig.cds));
  EXPECT_EQ(rig.w.fieldnamesasstr(rig.cds), "`id`,`name`,`note`");
  // Each value is put in double quotes, numbers too, and quotes and backslashes get a backslash in
  // front. The single stored backslash therefore comes out as two.
  EXPECT_EQ(rig.w.dataasstr(rig.cds), "\"7\",\"O\\'Brien \\\"Jr\\\"\",\"a\\\\b\"");
  StringList names;
  rig.w.Getfieldnames(names);
  EXPECT_EQ(names, (StringList{"id", "name", "note"}));
}

TEST(DatasetLog, LinesReachTheFileOnlyAtClosecdsWithSecretsMasked) {
  test::TempDir dir;
  TClientDataSet cds;
  QVRDatasetdefn w;
  w.log("discarded");
  // closecds empties the list even when there is no file to write to, so lines logged without a
  // name do not turn up later.
  w.closecds(cds);  // no log name: the lines go nowhere
  EXPECT_TRUE(w.loglist.empty());

  w.logname = (dir.path() / "db01.log").string();
  w.log("connect with password=Secret1;user=lab");
  w.log("SET PASSWORD FOR x = PASSWORD('Secret2')");
  w.log("CREATE USER y IDENTIFIED BY 'Secret3'");
  // Holds the word password but no secret, so this line must pass through unmasked.
  w.log("Access denied for user 'lab'@'pc1' (using password: YES)");
  EXPECT_FALSE(std::filesystem::exists(w.logname));
  w.closecds(cds);
  w.log("second");
  w.closecds(cds);
  std::vector<std::string> lines = ReadLines(w.logname);
  // Four lines from the first closecds and one from the second: the file is appended to, and lines
  // already written are not repeated.
  ASSERT_EQ(lines.size(), 5u);
  const std::string prefix = getexefullname() + " ";
  for (const std::string& l : lines) {
    EXPECT_EQ(l.rfind(prefix, 0), 0u) << l;
    EXPECT_EQ(l.find("Secret"), std::string::npos) << l;
  }
  EXPECT_NE(lines[0].find(" " + getlocalip() + " connect with password=***;user=lab"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("PASSWORD('***')"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("IDENTIFIED BY '***'"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("(using password: YES)"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find(" second"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
