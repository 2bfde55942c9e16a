// Units of work on a connection: a transaction of their own, or a savepoint
// inside the caller's.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/db/dberror.h"
#include "platform/db/dbx.h"
#include "platform/db/transactionscope.h"
#include "tests/platform/dbtestconnection.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class DbTransactionScope : public ::testing::Test {
 protected:
  void SetUp() override {
    db.exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    test::ConfigureConnection(con, db);
    con.Open();
  }
  std::string ids() { return db.cell("SELECT IFNULL(GROUP_CONCAT(id ORDER BY id), '') FROM t"); }

  test::TestDatabase db;
  TSQLConnection con;
};

TEST_F(DbTransactionScope, AUnitOfItsOwnStaysOnlyWhenCommitted) {
  {
    TTransactionScope unit(con, "test_unit");
    EXPECT_TRUE(con.InTransaction());
    con.ExecuteDirect("INSERT INTO t VALUES (1)");
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(ids(), "");
  {
    TTransactionScope unit(con, "test_unit");
    con.ExecuteDirect("INSERT INTO t VALUES (2)");
    unit.Commit();
    EXPECT_FALSE(unit.Open());
  }
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(ids(), "2");
}

TEST_F(DbTransactionScope, AUnitInsideTheCallersTransactionUndoesOnlyItself) {
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO t VALUES (1)");
  {
    TTransactionScope unit(con, "test_inner");
    con.ExecuteDirect("INSERT INTO t VALUES (2)");
  }
  {
    TTransactionScope unit(con, "test_inner");
    con.ExecuteDirect("INSERT INTO t VALUES (3)");
    unit.Commit();
  }
  EXPECT_TRUE(con.InTransaction());
  EXPECT_EQ(ids(), "");  // nothing is committed before the caller commits
  con.Commit();
  EXPECT_EQ(ids(), "1,3");
}

// The unit's statement is the victim of a deadlock with another link, whose
// transaction is made the heavier one so that the server picks the unit's:
// the server then rolls back the caller's whole transaction.
struct NextStep {
  const char* what;
  std::function<void(TSQLConnection&)> run;
};

TEST_F(DbTransactionScope, AUnitThatMeetsADeadlockLeavesTheCallersTransactionEndedForTheCaller) {
  const NextStep steps[] = {
      {"a statement", [](TSQLConnection& c) { c.ExecuteDirect("INSERT INTO t VALUES (9)"); }},
      {"another unit",
       [](TSQLConnection& c) {
         TTransactionScope unit(c, "test_next");
         c.ExecuteDirect("INSERT INTO t VALUES (9)");
         unit.Commit();
       }},
      {"its commit", [](TSQLConnection& c) { c.Commit(); }},
  };
  for (const NextStep& step : steps) {
    SCOPED_TRACE(step.what);
    db.exec("DELETE FROM t; INSERT INTO t VALUES (100), (200)");
    test::TestSession other(db);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO t VALUES (1)");  // the caller's work before the unit
    const std::string otherId = *other.exec("SELECT CONNECTION_ID()").at(0).at(0);
    other.exec(
        "START TRANSACTION; INSERT INTO t VALUES (50), (51), (52), (53), (54), (55); "
        "SELECT id FROM t WHERE id = 200 FOR UPDATE");
    int unitError = 0;
    {
      TTransactionScope unit(con, "test_inner");
      con.ExecuteDirect("SELECT id FROM t WHERE id = 100 FOR UPDATE");
      // Whichever of the two requests comes last closes the circle, the
      // server rolls back the lighter transaction: the caller's.
      std::thread waiter([&] { other.exec("SELECT id FROM t WHERE id = 100 FOR UPDATE"); });
      const std::string waiting =
          "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND = 'Query' AND ID = " + otherId;
      for (int i = 0; i < 500 && db.cell(waiting) == "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      try {
        con.ExecuteDirect("SELECT id FROM t WHERE id = 200 FOR UPDATE");
      } catch (const EDatabaseError& e) {
        unitError = e.ErrorCode();
      }
      waiter.join();
    }
    other.exec("COMMIT");
    ASSERT_EQ(unitError, 1213);  // the unit's statement was the deadlock's victim
    EXPECT_TRUE(con.TransactionEnded());
    int stepError = 0;
    try {
      step.run(con);
    } catch (const EDatabaseError& e) {
      stepError = e.ErrorCode();
    }
    EXPECT_EQ(stepError, 1213);
    // Nothing of the caller's stays, before the unit or after it: only the other link's work.
    EXPECT_EQ(ids(), "50,51,52,53,54,55,100,200");
    con.Rollback();
    EXPECT_FALSE(con.InTransaction());
    EXPECT_FALSE(con.TransactionEnded());
    con.ExecuteDirect("INSERT INTO t VALUES (7)");  // the link serves again once the caller ended it
    EXPECT_EQ(db.cell("SELECT COUNT(*) FROM t WHERE id = 7"), "1");
  }
}

// A statement of the caller's transaction fails; what the connection then
// says of the transaction must be what the server holds: work it calls
// committed is in the table for every other link, work it calls rolled back
// is in it neither now nor after, and an open transaction still commits.
struct FailedStatement {
  const char* what;
  std::function<void(TSQLConnection&, test::TestSession& other)> run;  // raises
  TTransactionEnd end;
};

TEST_F(DbTransactionScope, AFailedStatementSaysWhatTheServerDidWithTheTransaction) {
  db.exec("CREATE PROCEDURE define_t() BEGIN INSERT INTO t VALUES (2); CREATE TABLE t (id INT); END");
  const bool rollsBackOnTimeout = db.cell("SELECT @@innodb_rollback_on_timeout") == "1";
  // A statement the server commits the transaction before, which then waits
  // for the table another link reads in its transaction and gives up (1205).
  auto waitsforthetable = [](const char* sql) {
    return [sql](TSQLConnection& c, test::TestSession& other) {
      other.exec("START TRANSACTION; SELECT id FROM t WHERE id = 100");
      c.ExecuteDirect("SET SESSION lock_wait_timeout = 1");
      try {
        c.ExecuteDirect(sql);
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.ErrorCode(), 1205) << e.what();
        throw;
      }
    };
  };
  const FailedStatement cases[] = {
      {"a table made that exists",
       [](TSQLConnection& c, test::TestSession&) { c.ExecuteDirect("CREATE TABLE t (id INT)"); }, teCommitted},
      {"a table dropped that is missing",
       [](TSQLConnection& c, test::TestSession&) { c.ExecuteDirect("DROP TABLE missing_table"); }, teCommitted},
      {"a change of a missing table after a comment",
       [](TSQLConnection& c, test::TestSession&) { c.ExecuteDirect("/* why */ ALTER TABLE missing_table ADD x INT"); },
       teCommitted},
      {"a definition the server cannot read",
       [](TSQLConnection& c, test::TestSession&) { c.ExecuteDirect("CREATE TABLE ("); }, teNone},
      {"a procedure whose definition fails",
       [](TSQLConnection& c, test::TestSession&) { c.ExecuteDirect("CALL define_t()"); }, teUnknown},
      {"a lock wait time-out",
       [](TSQLConnection& c, test::TestSession& other) {
         other.exec("START TRANSACTION; SELECT id FROM t WHERE id = 100 FOR UPDATE");
         c.ExecuteDirect("SET SESSION innodb_lock_wait_timeout = 1");
         c.ExecuteDirect("SELECT id FROM t WHERE id = 100 FOR UPDATE");
       },
       rollsBackOnTimeout ? teRolledBack : teNone},
      {"a change of the table waiting for it", waitsforthetable("ALTER TABLE t ADD x INT"), teCommitted},
      {"an index made waiting for the table", waitsforthetable("CREATE INDEX t_id ON t (id)"), teCommitted},
      {"the table emptied waiting for it", waitsforthetable("TRUNCATE TABLE t"), teCommitted},
      {"the table locked waiting for it", waitsforthetable("LOCK TABLES t WRITE"), teCommitted},
  };
  for (const FailedStatement& step : cases) {
    SCOPED_TRACE(step.what);
    db.exec("DELETE FROM t; INSERT INTO t VALUES (100)");
    test::TestSession other(db);
    con.StartTransaction();
    con.ExecuteDirect("INSERT INTO t VALUES (1)");
    int failed = 0;
    try {
      step.run(con, other);
    } catch (const EDatabaseError& e) {
      failed = e.ErrorCode();
    }
    ASSERT_NE(failed, 0);
    other.exec("ROLLBACK");
    const TTransactionEnd said = con.TransactionEndedAs();
    EXPECT_EQ(said, step.end);
    EXPECT_EQ(con.TransactionEnded(), said != teNone);
    // What it says is what the server holds.
    const std::string storedNow = ids();
    if (said == teCommitted) {
      EXPECT_EQ(storedNow, "1,100");
    } else if (said == teRolledBack || said == teNone) {
      EXPECT_EQ(storedNow, "100");
    }
    int commitError = 0;
    std::string commitSaid;
    try {
      con.Commit();
    } catch (const EDatabaseError& e) {
      commitError = e.ErrorCode();
      commitSaid = e.what();
    }
    // Its words say what the server holds too: "nothing committed" only of
    // work that is not there.
    const bool saysNothing = commitSaid.find("nothing of it was committed") != std::string::npos;
    const bool saysStored = commitSaid.find("committed the transaction before") != std::string::npos;
    EXPECT_EQ(saysNothing, said == teRolledBack) << commitSaid;
    EXPECT_EQ(saysStored, said == teCommitted) << commitSaid;
    // An ended transaction is not committed as if whole: its Commit raises
    // the failure, and what the server stored stays as it was.
    EXPECT_EQ(commitError, said == teNone ? 0 : failed);
    EXPECT_EQ(ids(), said == teRolledBack ? "100" : said == teNone ? "1,100" : storedNow);
    con.Rollback();
    EXPECT_FALSE(con.InTransaction());
    EXPECT_EQ(con.TransactionEndedAs(), teNone);
    con.ExecuteDirect("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    con.ExecuteDirect("SET SESSION lock_wait_timeout = DEFAULT");
  }
}

}  // namespace
}  // namespace brevanth
