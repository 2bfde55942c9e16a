// The MySQL record table against the real server: opening, reading rows,
// running SELECTs and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/clientdataset.h"
#include "recordtables/jardatabase.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/mysqljarfixture.h"

namespace brevanth {
namespace {

using test::MysqlJarTest;

// The index counts columns from zero and SQL counts them from one, so index 2 becomes ORDER BY 3,
// and only when ordering is wanted. A limit of 0 turns into 5000, which is stored back in
// limitcount; -1 leaves the LIMIT out and stays -1.
TEST_F(MysqlJarTest, OpenBuildsItsSelectWithOrderAndLimit) {
  makeitems();
  struct Case {
    bool ordered;
    int32_t limit;
    int32_t index;
    std::string sql;
    int32_t limitafter;
    int rows;
  } cases[] = {
      {false, 0, 0, "SELECT * FROM `items` LIMIT 5000", 5000, 3},
      {true, 0, 2, "SELECT * FROM `items` ORDER BY 3 ASC LIMIT 5000", 5000, 3},
      {true, -1, 2, "SELECT * FROM `items` ORDER BY 3 ASC", -1, 3},
      {false, 2, 0, "SELECT * FROM `items` LIMIT 2", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    jdb->wantordered1 = c.ordered;
    tmysqljartable t;
    // The limit has to be set before the open, which builds its SELECT from it: with 2, only two
    // of the three rows are loaded.
    t.limitcount = c.limit;
    ASSERT_TRUE(t.open(db.name(), "items", c.index));
    EXPECT_TRUE(t.TableOpen);
    EXPECT_EQ(t.opensql, c.sql);
    EXPECT_EQ(t.lastsql(), c.sql);
    EXPECT_EQ(t.limitcount, c.limitafter);
    EXPECT_EQ(t.numberofrecords(), c.rows);
    EXPECT_EQ(t.fieldnames, (std::vector<std::string>{"code", "descr", "qty", "shortcol"}));
  }
}

TEST_F(MysqlJarTest, OpenInUnknownDatabaseFailsWithNotActive) {
  tmysqljartable t;
  EXPECT_FALSE(t.open("nosuchdb", "items", 0));
  EXPECT_EQ(err().errorcode, 7);
  // The text names the database rather than the table, so this failure can be told from a missing
  // table, which gives the same code 7.
  EXPECT_EQ(err().errormess, "Table is not active Database nosuchdb not opened");
}

TEST_F(MysqlJarTest, MissingTableOpensInactiveAndRowOperationsRefuse) {
  tmysqljartable t;
  EXPECT_FALSE(t.open(db.name(), "nosuchtable", 0));
  EXPECT_FALSE(t.TableOpen);
  EXPECT_EQ(err().errorcode, 7);
  EXPECT_EQ(err().errormess.rfind("Table is not active ", 0), 0u) << err().errormess;
  // Clearing first proves that the next text comes from gotofirst itself: the bare message,
  // without the detail that the failed open adds after it.
  err().clearerror();
  EXPECT_FALSE(t.gotofirst());
  EXPECT_EQ(err().errormess, "Table is not active");
}

// A move only places the cursor; readrecord then fills fieldvalues from that row. A move past
// either end returns false yet still lands on a row, so a false result doesn't mean the cursor
// stayed where it was.
TEST_F(MysqlJarTest, ReadsNullAsEmptyAndWalksRowsAsTheCursorRulesSay) {
  makeitems();
  auto t = openitems();
  ASSERT_TRUE(t->gotofirst());
  ASSERT_TRUE(t->gotonext());
  ASSERT_TRUE(t->readrecord());
  EXPECT_EQ(t->fieldvalues, (std::vector<std::string>{"B200", "", "2", "b"}));
  EXPECT_EQ(t->getfieldasint(2), 2);
  ASSERT_TRUE(t->gotonext());
  t->readrecord();
  EXPECT_EQ(t->getfield(2), "");
  // Past the last row the cursor goes back to the first.
  EXPECT_FALSE(t->gotonext());
  t->readrecord();
  EXPECT_EQ(t->getfield(0), "A100");
  // Before the first row it goes to the last.
  EXPECT_FALSE(t->gotoprev());
  t->readrecord();
  EXPECT_EQ(t->getfield(0), "C300");

  std::vector<std::string> seen;
  // The walk starts at the first row although the cursor stands on C300, and it reads each row
  // itself, so the callback needs no readrecord.
  t->WhileNotEOF([&] { seen.push_back(t->getfield(0)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"A100", "B200", "C300"}));
}

TEST_F(MysqlJarTest, AfterExecSQLAFailedReadNeverRepeatsTheUpdate) {
  makeitems();
  auto t = openitems();
  const std::string select = t->lastsql();
  t->ExecSQL("UPDATE items SET qty = qty + 1 WHERE code = 'A100'", true);
  // The update leaves the remembered SELECT alone, which is what lets a later rerun read rows
  // instead of changing them.
  EXPECT_EQ(t->lastsql(), select);
  EXPECT_FALSE(t->runsql("SELECT * FROM items WHERE nonsense syntax"));
  EXPECT_EQ(err().errorcode, 17);
  // A re-run repeats the SELECT that the query holds again, never the UPDATE.
  t->clearlastsql();
  EXPECT_TRUE(t->rerun());
  // The quantity began at 1 and one update makes it 2; a repeated update would show 3 here.
  EXPECT_EQ(cell("SELECT qty FROM items WHERE code='A100'"), "2");
  // The table still holds the earlier result, and writes through it still land.
  EXPECT_EQ(t->numberofrecords(), 3);
  ASSERT_TRUE(t->findkey(0, "B200"));
  t->readrecord();
  ASSERT_TRUE(t->setupdatemode(true));
  t->putfield(1, "after exec");
  EXPECT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='B200'"), "after exec");
}

TEST_F(MysqlJarTest, AnotherTableFailingToOpenLeavesOpenTablesWritable) {
  makeitems();
  auto t = openitems();
  tmysqljartable missing;
  EXPECT_FALSE(missing.open(db.name(), "nosuchtable", 0));  // cycles the shared connection
  EXPECT_FALSE(missing.TableOpen);
  err().clearerror();
  // This table was opened before the connection was cycled, so its find, edit and write must all
  // work across that change.
  ASSERT_TRUE(t->findkey(0, "C300"));
  t->readrecord();
  ASSERT_TRUE(t->setupdatemode(true));
  t->putfield(1, "still writable");
  EXPECT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='C300'"), "still writable");
}

TEST_F(MysqlJarTest, RowsAsDelimitedListQuotesTheDelimiter) {
  makeitems();
  std::vector<std::string> rows;
  // The result is the number of rows. B200 is left out because its descr is NULL.
  EXPECT_EQ(jdb->RowsAsDelimitedList("SELECT code, descr FROM items WHERE descr IS NOT NULL ORDER BY code", rows, ','),
            2);
  EXPECT_EQ(rows, (std::vector<std::string>{"A100,first", "C300,third"}));
  db.exec("UPDATE items SET descr = 'a,b' WHERE code = 'A100'");
  // The list is replaced, not added to: it held two rows and now holds one. The value a,b contains
  // the delimiter and so comes back in quotes.
  jdb->RowsAsDelimitedList("SELECT descr FROM items WHERE code = 'A100'", rows, ',');
  EXPECT_EQ(rows, (std::vector<std::string>{"\"a,b\""}));
}

// An unchanged SELECT returns true without reaching the server, so the loaded rows can be out of
// date until clearlastsql forgets the text.
TEST_F(MysqlJarTest, RunsqlSkipsAnUnchangedSelectWithinAMinuteAndAddsTheOrder) {
  makeitems();
  auto t = openitems(1);
  const std::string sql = "SELECT * FROM `items` WHERE qty IS NOT NULL";
  ASSERT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 2);
  // C300 now matches too, so a real run would give 3 rows; a count still at 2 shows the run was
  // skipped.
  db.exec("UPDATE items SET qty = 3 WHERE code = 'C300'");
  EXPECT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 2);  // not run again
  t->clearlastsql();
  EXPECT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 3);

  // The setting takes effect on a table that is already open: its index 1 gives ORDER BY 2.
  jdb->wantordered1 = true;
  t->clearlastsql();
  ASSERT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->lastsql(), sql + " ORDER BY 2");
  // An order already in the text is recognised in lower case too, and no second one is added. The
  // text differs from the last one, so it runs without clearlastsql.
  ASSERT_TRUE(t->runsql(sql + " order by 1 desc"));
  EXPECT_EQ(t->lastsql(), sql + " order by 1 desc");
}

// Close may be called in any state: before an open, after one, or twice in a row.
TEST_F(MysqlJarTest, ClosingTwiceOrNeverOpenedChangesNothing) {
  makeitems();
  tmysqljartable never;
  never.close();
  EXPECT_FALSE(never.TableOpen);
  auto t = openitems();
  t->close();
  EXPECT_FALSE(t->TableOpen);
  EXPECT_FALSE(t->inuse);
  t->close();
  EXPECT_EQ(t->cds, nullptr);
  // A closed table opens again with the same SELECT.
  ASSERT_TRUE(t->open(db.name(), "items", 0));
  EXPECT_EQ(t->numberofrecords(), 3);
}

}  // namespace
}  // namespace brevanth
