/*
 * Checks the helpers that build SQL column clauses, the creation of a table from such clauses, and
 * what table objects answer before they are opened. The clause helpers append to one string, which
 * createzytable then takes as a whole statement. Only the creation test sets up a database and a
 * connection; the others work on plain strings and unopened objects.
 */
#include <gtest/gtest.h>

#include "recordtables/tables/prices.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/workingday.h"
#include "recordtables/tables/zytable.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

TEST(BusinessTables, ColumnClausesEachEndWithAComma) {
  struct Case {
    void (*add)(std::string&, const std::string&, int32_t);
    const char* want;
  } cases[] = {
      {addvarcharcolumn, "`Code` VARCHAR(3) NULL DEFAULT NULL,"},
      {addvarcharplaincolumn, "`Code` VARCHAR(3),"},
      {addvarcharnotnullcolumn, "`Code` VARCHAR(3) NOT NULL,"},
      {addcharcolumn, "`Code` CHAR(3) NULL DEFAULT NULL,"},
      {addcharnotnullcolumn, "`Code` CHAR(3) NOT NULL DEFAULT \"\","},
      {addintcolumn, "`Code` INT(3) DEFAULT 0,"},
      {addbigintcolumn, "`Code` BIGINT(3) DEFAULT 0,"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, since the helpers append to what is there and never start it
    // anew.
    std::string sql;
    c.add(sql, "Code", 3);
    EXPECT_EQ(sql, c.want);
  }
  // These three take no width and share one string, so the result also proves that each keeps the
  // text before it.
  std::string sql;
  addflagcolumn(sql, "F");
  addfloatcolumn(sql, "R");
  addlongtextcolumn(sql, "T");
  EXPECT_EQ(sql, "`F` CHAR(1) DEFAULT \"0\",`R` FLOAT DEFAULT 0,`T` LONGTEXT NULL,");
}

TEST(BusinessTables, BaseOfTheCustomerTableDoesNothing) {
  tzytable t;
  EXPECT_FALSE(t.addzyrecord());
  EXPECT_FALSE(t.readzyrecord());
  EXPECT_FALSE(t.updatezyrecord());
}

TEST(BusinessTables, ComposedTableIsCreatedOnceInAnyLetterCase) {
  test::TestDatabase db;
  test::TempDir dir;
  test::BusinessConnection conn(db, dir);
  ASSERT_TRUE(conn.opened());
  std::string sql = "CREATE TABLE `demo` (";
  addcharnotnullcolumn(sql, "Code", 3);
  addvarcharcolumn(sql, "Name", 20);
  addintcolumn(sql, "Qty", 11);
  // The key clause follows directly because the last column clause already ended with a comma; the
  // closing part must bring none of its own.
  sql += "PRIMARY KEY (`Code`), INDEX `Index 2` (`Name`))";
  tmysqljartable t;
  ASSERT_TRUE(createzytable(t, *conn.get(), "demo", sql));
  EXPECT_EQ(t.tablename, "demo");
  // This row is the marker: had the second call dropped and remade the table, the count would be
  // 0. Its statement has no columns, so the server would refuse it if it were sent.
  db.exec("INSERT INTO demo (Code, Name) VALUES ('A', 'x')");
  // Present under another spelling: no statement runs, the row stays.
  EXPECT_TRUE(createzytable(t, *conn.get(), "DEMO", "CREATE TABLE broken"));
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM demo")[0][0].value_or(""), "1");
  // A statement the server refuses shows only in the answer.
  EXPECT_FALSE(createzytable(t, *conn.get(), "other", "CREATE TABLE `other` (`a` NOSUCHTYPE,)"));
}

TEST(BusinessTables, TablesNeverOpenedAnswerFalseOrDefaults) {
  tzysettings s;
  EXPECT_EQ(s.findid("X", "d"), "d");
  EXPECT_TRUE(s.findbool("X", true));
  EXPECT_FALSE(s.deleteid("X"));
  std::vector<std::string> codes, values;
  EXPECT_EQ(s.findmatchingid("_D", &codes, &values), treadanswer::notread);
  EXPECT_TRUE(codes.empty());
  tzyprices p;
  EXPECT_FALSE(p.getself());
  EXPECT_FALSE(p.adddata());
  EXPECT_FALSE(p.updatedata());
  EXPECT_EQ(p.getdiscount("A", "B", true), "");
  tzyworkingday w;
  // Filled beforehand so that the empty text afterwards proves the call clears its output even
  // when nothing is read; the 7 in days serves the same end.
  std::string got = "x";
  EXPECT_EQ(w.findworkingday("240101", got), treadanswer::notread);
  EXPECT_EQ(got, "");
  got = "x";
  EXPECT_EQ(w.finddateofworkingday(5, got), treadanswer::notread);
  EXPECT_EQ(got, "");
  int32_t days = 7;
  EXPECT_FALSE(w.findworkdaysbetween("240101", "240105", days));
  EXPECT_EQ(days, 0);
  tzyproducts pr;
  // With no table to look in, the product code itself comes back as the name.
  EXPECT_EQ(pr.Findproductname("SV1"), "SV1");
}

}  // namespace
}  // namespace brevanth
