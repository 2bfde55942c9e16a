// Units of work on a connection: a transaction of their own, or a savepoint
// inside the caller's.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace brevanth
