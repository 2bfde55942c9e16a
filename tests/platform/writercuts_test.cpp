// The cut-every-statement runner itself: a writer that keeps its work whole
// passes every verdict, and one that swallows a failed statement is caught.
#include "tests/support/writercuts.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/dbx.h"
#include "tests/support/privateserver.h"
#include "tests/support/statementcut.h"

namespace brevanth {
namespace {

struct Link {
  TSQLConnection con;
};

std::unique_ptr<Link> linkto(const test::ServerAddress& a) {
  auto l = std::make_unique<Link>();
  l->con.SetParam("HostName", a.host);
  l->con.SetParam("Port", std::to_string(a.port));
  l->con.SetParam("Database", "lab");
  l->con.SetParam("User_Name", a.user);
  l->con.SetParam("Password", a.password);
  l->con.Open();
  return l;
}

// Two rows in one transaction, one a prepared statement's: all or nothing,
// the failure told.
test::Outcome whole(Link& l) {
  try {
    if (!l.con.Connected()) l.con.Open();
    l.con.StartTransaction();
    l.con.ExecuteDirect("INSERT INTO t VALUES (1, 'one')");
    TSQLDataSet q;
    q.SetSQLConnection(&l.con);
    q.SetSQLText("UPDATE t SET v = :v WHERE id = 2");
    q.ParamByName("v").SetAsString("two");
    q.ExecSQL();
    l.con.Commit();
    return {true, "", ""};
  } catch (const std::exception& e) {
    try {
      if (l.con.InTransaction()) l.con.Rollback();
    } catch (const std::exception&) {
    }
    return {false, "", e.what()};
  }
}

// The same two rows one at a time, the second's failure swallowed.
test::Outcome careless(Link& l) {
  try {
    if (!l.con.Connected()) l.con.Open();
    l.con.ExecuteDirect("INSERT INTO t VALUES (1, 'one')");
  } catch (const std::exception& e) {
    return {false, "", e.what()};
  }
  try {
    l.con.ExecuteDirect("UPDATE t SET v = 'two' WHERE id = 2");
  } catch (const std::exception&) {
  }
  return {true, "", ""};
}

// Locks a row of another database first, in a transaction of its own, and
// leaves that transaction open when a statement after the lock fails: it
// has changed nothing, yet holds the row from every other program until its
// next run ends it.
test::Outcome lockleaver(Link& l) {
  try {
    if (l.con.InTransaction()) l.con.Rollback();
    if (!l.con.Connected()) l.con.Open();
    l.con.StartTransaction();
    l.con.ExecuteDirect("SELECT id FROM side.h WHERE id = 1 FOR UPDATE");
    l.con.ExecuteDirect("DO 0");
    l.con.Commit();
  } catch (const std::exception& e) {
    return {false, "", e.what()};
  }
  return whole(l);
}

class WriterCuts : public ::testing::Test {
 protected:
  test::WriterCase caseof(test::Outcome (*op)(Link&)) {
    test::WriterCase c;
    c.name = "two rows";
    c.databases = {"lab"};
    c.seed = [](test::PrivateServer& s) {
      s.exec("CREATE DATABASE IF NOT EXISTS lab");
      s.exec(
          "CREATE OR REPLACE TABLE t (id INT PRIMARY KEY, v VARCHAR(8)) "
          "ENGINE=InnoDB",
          "lab");
      s.exec("INSERT INTO t VALUES (2, 'old')", "lab");
    };
    c.make = [op](const test::ServerAddress& a, const std::filesystem::path&) {
      return test::writer<Link>(linkto(a), op);
    };
    return c;
  }
  test::PrivateServer server_;
  test::StatementCut relay_{server_};
  test::TempDir dir_;
};

TEST_F(WriterCuts, AWriterThatKeepsItsWorkWholePassesEveryCut) {
  test::WriterCase c = caseof(&whole);
  c.restartat = {3};
  test::runwritercase(server_, relay_, c, dir_.path());
}

TEST_F(WriterCuts, AWriterThatSwallowsAFailedStatementIsCaught) {
  test::WriterCase c = caseof(&careless);
  c.restartat = {1};
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    test::runwritercase(server_, relay_, c, dir_.path());
  }
  bool caught = false;
  for (int i = 0; i < failures.size(); ++i) {
    caught = caught || std::string(failures.GetTestPartResult(i).message())
                               .find(
                                   "told success, but the server does not hold "
                                   "what the uncut run left") != std::string::npos;
  }
  EXPECT_TRUE(caught) << "the runner let a swallowed failure pass";
}

TEST_F(WriterCuts, AWriterThatLeavesRowsLockedWithNothingChangedIsCaught) {
  server_.exec("CREATE DATABASE IF NOT EXISTS side");
  server_.exec("CREATE OR REPLACE TABLE h (id INT PRIMARY KEY) ENGINE=InnoDB", "side");
  server_.exec("INSERT INTO h VALUES (1)", "side");
  test::WriterCase c = caseof(&lockleaver);
  c.restartat = {1};
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    test::runwritercase(server_, relay_, c, dir_.path());
  }
  std::vector<std::string> caught;
  for (int i = 0; i < failures.size(); ++i) {
    const std::string message = failures.GetTestPartResult(i).message();
    if (message.find("holds changes or locks it has not committed") != std::string::npos) caught.push_back(message);
  }
  // Only what the leaver does: a statement after its lock cut on a live link.
  EXPECT_FALSE(caught.empty()) << "the runner let a link holding locks pass";
  EXPECT_EQ(failures.size(), static_cast<int>(caught.size())) << "the runner failed the leaver for something else";
}

}  // namespace
}  // namespace brevanth
