#include "tests/support/testdb.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TEST(TestServer, EachTestDatabaseStartsEmpty) {
  test::TestDatabase db;
  EXPECT_TRUE(db.query("SHOW TABLES").empty());
  db.exec("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10) NULL)");
  db.exec("INSERT INTO t VALUES (1, NULL), (2, 'x')");
  auto rows = db.query("SELECT id, s FROM t ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0][1].has_value());
  EXPECT_EQ(rows[1][1].value(), "x");
}

}  // namespace
}  // namespace brevanth
