// Dumps of a record table whose names hold a backquote: read back, they
// rebuild the table and run nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/db/dberror.h"
#include "platform/sqlidentifier.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/jarfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class MysqlJarDumpTest : public test::JarTestBase {
 protected:
  static bool hascanary(test::TestDatabase& d) {
    return d.cell("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='" + d.name() +
                  "' AND TABLE_NAME='canary'") == "1";
  }
};

// Column names that would end the quoting of a naive writer and drop a table.
const char* const kHostileNames[] = {
    "x` INT); DROP TABLE canary; #",
    "x`` INT); DROP TABLE canary; #",
    "`",
};

TEST_F(MysqlJarDumpTest, ColumnNamesWithBackquotesComeBackAndRunNothingElse) {
  for (const char* name : kHostileNames) {
    SCOPED_TRACE(name);
    const std::string column = quoteidentifier(name);
    db.exec("DROP TABLE IF EXISTS evil");
    // The name is a key column too, so the PRIMARY KEY and KEY lines carry it.
    db.exec("CREATE TABLE evil (code VARCHAR(10) NOT NULL, " + column + " INT NOT NULL DEFAULT 0, note " +
            "VARCHAR(10) NULL, PRIMARY KEY (code, " + column + "), KEY (note))");
    db.exec("INSERT INTO evil VALUES ('A', 1, 'one'), ('B', 2, NULL)");
    tmysqljartable t;
    ASSERT_TRUE(t.open(db.name(), "evil", 0));
    const std::string dump = (folder.path() / "evil.sql").string();
    t.ExportSQL("", dump);
    t.close();

    test::TestDatabase target;
    target.exec("CREATE TABLE canary (i INT)");
    tMysqlJardatabase* other = connect(target);
    {
      tmysqljartable loader;
      loader.open(target.name(), "evil", 0);  // not there yet: opens inactive
      EXPECT_NO_THROW(loader.ImportSQLwithoutUses(dump));
    }
    delete other;
    EXPECT_TRUE(hascanary(target));
    const std::string columns =
        "SELECT COLUMN_NAME, COLUMN_KEY FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='{}' AND "
        "TABLE_NAME='evil' ORDER BY ORDINAL_POSITION";
    auto listed = [&](test::TestDatabase& d) {
      std::string sql = columns;
      sql.replace(sql.find("{}"), 2, d.name());
      return d.query(sql);
    };
    EXPECT_EQ(listed(target), listed(db));
    const std::string rows = "SELECT * FROM evil ORDER BY code";
    EXPECT_EQ(target.query(rows), db.query(rows));
  }
}

TEST_F(MysqlJarDumpTest, DatabaseNameWithABackquoteEndsNoUseLine) {
  db.exec("CREATE TABLE canary (i INT)");
  db.exec("CREATE TABLE items (code VARCHAR(10) NOT NULL PRIMARY KEY)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // Had the USE line not doubled the backquote, it would select this
  // database and then run the rest of the name as statements.
  const std::string saved = jdb->adatabasename;
  jdb->adatabasename = db.name() + "`; DROP TABLE canary; #";
  const std::string script = (folder.path() / "import.sql").string();
  t.MakeImportSQL({"Z1"}, '|', script, "INSERT INTO ");
  jdb->adatabasename = saved;
  std::ifstream in(script);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("USE " + quoteidentifier(db.name() + "`; DROP TABLE canary; #") + ";"), std::string::npos)
      << text;
  // The server knows no database of the whole name: the import stops there.
  EXPECT_THROW(t.ImportSQL(script), EDatabaseError);
  EXPECT_TRUE(hascanary(db));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "0");
}

TEST_F(MysqlJarDumpTest, ImportRunsEachStatementAsTheServerReadsIt) {
  db.exec("CREATE TABLE r (k INT NOT NULL PRIMARY KEY, v INT NULL)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "r", 0));
  struct Case {
    std::string script, v;
  };
  const Case cases[] = {
      {"INSERT INTO r VALUES (1, 1 --/**/1);", "2"},  // "--" before a comment is two minus signs
      {"INSERT INTO r VALUES (2, 1 -/**/-1);", "2"},
      {"INSERT INTO r VALUES (3, 5 /* ; */ + 1);", "6"},
      {"INSERT INTO r VALUES (4, 7) -- ; to the end of the line\n;", "7"},
      {"INSERT INTO r VALUES (5, LENGTH('-- /* ; */'));", "10"},
      {"/*!40101 INSERT INTO r VALUES (6, 9) */;", "9"},  // a comment the server runs
      {"/* nothing */;\n# nor this ;\nINSERT INTO r VALUES (7, 3 # ;\n);", "3"},
      // Minus signs before a comment stay minus signs, not a new comment sign.
      {"INSERT INTO r VALUES (8, 10 ---- x\n2);", "12"},
      {"INSERT INTO r VALUES (9, 10 --# x\n2);", "12"},
      {"INSERT INTO r VALUES (10, 10 -# x\n2);", "8"},
      {"INSERT INTO r VALUES (11, 10 --\x7F;\n);", "10"},  // a control character after "--"
      {"INSERT INTO r VALUES (12, 4) -- x;", "4"},  // a comment at the very end
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string script = folder.write("s" + std::to_string(++k) + ".sql", c.script).string();
    EXPECT_NO_THROW(t.ImportSQL(script));
    EXPECT_EQ(cell("SELECT v FROM r WHERE k = " + std::to_string(k)), c.v);
  }
}

}  // namespace
}  // namespace brevanth
