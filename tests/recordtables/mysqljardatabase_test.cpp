// The MySQL jar database and the table services around it, against the real server.
#include "recordtables/jardatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "platform/db/dbx.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqltemptable.h"
#include "tests/recordtables/jarfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Binary mode keeps the \r\n pairs that the CSV checks compare. A file that cannot be opened reads
// as empty text.
std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool sessionlogholds(const std::string& text) {
  for (const auto& line : jarsession().loglist)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class JarDatabaseTest : public test::JarTestBase {
 protected:
  void SetUp() override {
    JarTestBase::SetUp();
    // The key on code is what later makes a second insert of the same code fail. Of the four rows
    // below, three have qty under 10 (1, 3 and 9), the count expected after the reconnect.
    db.exec("CREATE TABLE items (code VARCHAR(20) NOT NULL PRIMARY KEY, descr VARCHAR(200) NULL, qty INT NULL)");
    db.exec("INSERT INTO items VALUES ('A1','one',1),('B2','two',20),('C3','three',3),('X9','nine',9)");
  }
};

// The constructor is given port 4000. Passing 3306 or 0 to configure leaves that in place, while
// 3307 replaces it. The database name is the last part of the path, so somefolder/labdb gives
// labdb.
TEST_F(JarDatabaseTest, ConfigureSetsThePortOnlyWhenItIsNotTheDefault) {
  struct Case {
    int32_t port;
    std::string expected;
  } cases[] = {{3306, "4000"}, {0, "4000"}, {3307, "3307"}};
  for (const auto& c : cases) {
    tMysqlJardatabase d("somefolder/labdb", nullptr, "4000");
    d.configure("somefolder/labdb", "user", "secret", "dbhost", c.port);
    EXPECT_EQ(d.connection->ParamValue("port"), c.expected);
    EXPECT_EQ(d.connection->ParamValue("database"), "labdb");
    EXPECT_EQ(d.ahostname, "dbhost");
    EXPECT_EQ(d.apassword, "secret");
  }
  // Configuring alone does not enter a database in the session's list.
  EXPECT_EQ(jarsession().finddatabase("somefolder/labdb"), nullptr);
}

// Table names that cannot be read (no server where the database points)
// answer "not read", never "no such table", and the session log says why,
// without the password.
TEST_F(JarDatabaseTest, TableNamesThatCannotBeReadSayWhy) {
  // Port 1 on the local machine is expected to have no server, so the connection fails and the
  // list of names cannot be fetched.
  tMysqlJardatabase d("labdb", nullptr, "1");
  d.configure("labdb", "user", "secret", "127.0.0.1", 1);
  std::vector<std::string> names;
  EXPECT_EQ(d.gettablenamelist(&names), treadanswer::notread);
  EXPECT_EQ(d.tableexistsindatabase("items"), treadanswer::notread);
  // Nor is a table not seen a table dropped.
  EXPECT_FALSE(d.Droptable("items"));
  EXPECT_TRUE(sessionlogholds("Table names of labdb not read: "));
  // The password given to configure must not reach the log along with the connection error.
  EXPECT_FALSE(sessionlogholds("secret"));
}

TEST_F(JarDatabaseTest, OpenReadsTheServerVersion) {
  EXPECT_TRUE(jdb->opened());
  EXPECT_EQ(jdb->dbproductname, "MySQL");
  EXPECT_GT(jdb->ver1, 0);
  // The table was created as items, so the check also shows that case is ignored.
  EXPECT_EQ(jdb->tableexistsindatabase("ITEMS"), treadanswer::found);
  EXPECT_EQ(jdb->tableexistsindatabase("nothing"), treadanswer::none);
  EXPECT_EQ(jarsession().finddatabase(db.name()), jdb);
}

// The session's list only observes: it closes what is open (a table's
// pending row first) and leaves every object to the one that made it.
TEST_F(JarDatabaseTest, CloseActiveDatabasesClosesButNeverFrees) {
  test::TestDatabase second;
  std::unique_ptr<tMysqlJardatabase> other(connect(second));
  auto t = std::make_unique<tmysqljartable>();
  ASSERT_TRUE(t->open(db.name(), "items", 0));
  // With a flushcount of 5, a single written row stays batched in the table object. That is why
  // the count through the other connection is still 0 until the close writes it.
  t->flushcount = 5;
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"PENDING", "", ""};
  ASSERT_TRUE(t->writerecord());
  ASSERT_EQ(cell("SELECT COUNT(*) FROM items WHERE code = 'PENDING'"), "0");
  jarsession().closeactivedatabases();
  EXPECT_EQ(jarsession().finddatabase(db.name()), nullptr);
  EXPECT_FALSE(jdb->opened());
  EXPECT_FALSE(other->opened());
  EXPECT_FALSE(t->TableOpen);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code = 'PENDING'"), "1");
  // A second call finds nothing left to close and must leave the objects usable for their makers
  // to free.
  jarsession().closeactivedatabases();
  // The makers free them, in any order.
  other.reset();
  t.reset();
}

TEST_F(JarDatabaseTest, LostConnectionIsRecoveredByTheLadder) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // The kill goes through the fixture's own connection and ends the one jdb uses. The table is not
  // told, so its next statement is the first to meet the dead connection.
  db.exec("KILL " + std::to_string(jdb->connection->ConnectionId()));
  t.clearlastsql();
  EXPECT_TRUE(t.runsql("SELECT * FROM `items` WHERE qty < 10"));
  EXPECT_EQ(t.numberofrecords(), 3);
  EXPECT_TRUE(sessionlogholds("Reconnected-")) << "no ladder step in the session log";
}

TEST_F(JarDatabaseTest, OpencurrentdatabaseOnAnOpenDatabaseDoesNothing) {
  // An unchanged log after the call shows that no opening step ran a second time.
  const auto before = jdb->fulllog;
  jdb->opencurrentdatabase();
  EXPECT_TRUE(jdb->opened());
  EXPECT_EQ(jdb->fulllog, before);
}

TEST_F(JarDatabaseTest, ImportSplitsOnlyAtSemicolonsOutsideLiteralsAndComments) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // Each line holds a semicolon that must not split: in both line comment styles, in a block
  // comment, and in literals with backslash escapes or doubled quotes. The comments also hold lone
  // quotes, which must not start a literal. In S4 the backslash is itself escaped, so the quote
  // after the semicolon still closes the text. The last statement has no semicolon and must run
  // all the same.
  const std::string script = folder.write("tricky.sql",
      "-- it's a comment; with a quote\r\n"
      "# another; one\r\n"
      "/* block ; comment ' */\r\n"
      "INSERT INTO items VALUES ('S;1', 'a;b', 1);\r\n"
      "INSERT INTO items VALUES (\"S2\", \"it\\'s; \\\"x\\\"\", 2);\r\n"
      "INSERT INTO `items` (`code`,`descr`) VALUES ('S3', 'two''s;');\r\n"
      "INSERT INTO items VALUES ('S4', 'back\\\\;', 4)").string();
  t.ImportSQL(script);
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='S;1'"), "a;b");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='S2'"), "it's; \"x\"");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='S3'"), "two's;");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='S4'"), "back\\;");
  // The import closes the rows while it runs, so the table has to be active again afterwards.
  EXPECT_TRUE(t.TableActive());
}

TEST_F(JarDatabaseTest, StatementsRunOnATableKeepTheWritesBatchedBeforeThem) {
  const std::string script = folder.write("upd.sql", "UPDATE items SET qty = 99 WHERE code = 'A1';\r\n").string();
  // Each case runs statements by a different route, with the error code it should leave behind: 0
  // for the import that works, 17 for the statement that fails on an unknown column.
  struct Case {
    const char* what;
    std::function<void(tmysqljartable&)> run;
    int32_t errorcode;
  } cases[] = {
      {"import", [&](tmysqljartable& t) { t.ImportSQL(script); }, 0},
      {"failed statement", [](tmysqljartable& t) { t.ExecSQL("UPDATE items SET nosuchcolumn = 1", true); }, 17},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The error object belongs to the session and is shared, so a code left by earlier work would
    // otherwise be read as this case's result.
    jarsession().jarerror->clearerror();
    // A fresh key for each case, P1 then P2, keeps the second insert from colliding with the
    // first.
    const std::string code = "P" + std::to_string(++n);
    tmysqljartable t;
    ASSERT_TRUE(t.open(db.name(), "items", 0));
    t.flushcount = 5;
    ASSERT_TRUE(t.setupdatemode(false));
    t.fieldvalues = {code, "pending", "1"};
    ASSERT_TRUE(t.writerecord());
    ASSERT_TRUE(t.UpdatesPending());
    // Both close and reopen the rows, which drops what is still pending.
    c.run(t);
    EXPECT_EQ(jarsession().jarerror->errorcode, c.errorcode);
    EXPECT_EQ(cell("SELECT descr FROM items WHERE code='" + code + "'"), "pending");
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_TRUE(t.TableActive());
  }
  // The script's update took effect as well: qty of A1 started at 1.
  EXPECT_EQ(cell("SELECT qty FROM items WHERE code='A1'"), "99");
}

TEST_F(JarDatabaseTest, FailedStatementIsTheErrorReportedEvenWhenAPendingWriteIsRefused) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  t.flushcount = 5;
  // Inserted behind the table's back after it was opened, so the batched insert of T1 below is
  // refused for a duplicate key when it is finally sent.
  db.exec("INSERT INTO items VALUES ('T1', 'other program', 0)");
  ASSERT_TRUE(t.setupdatemode(false));
  t.fieldvalues = {"T1", "mine", "1"};
  ASSERT_TRUE(t.writerecord());
  t.ExecSQL("UPDATE items SET nosuchcolumn = 1", true);
  // Two things fail here, the batched insert and the statement. The caller asked for the
  // statement, so its code and its text, beginning with "SQL Error ", must be the ones left in the
  // session.
  EXPECT_EQ(jarsession().jarerror->errorcode, 17);
  EXPECT_EQ(jarsession().jarerror->errormess.rfind("SQL Error ", 0), 0u) << jarsession().jarerror->errormess;
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='T1'"), "other program");
}

TEST_F(JarDatabaseTest, MaxFindersLoadTheRowsOfTheGreatestValue) {
  db.exec("INSERT INTO items VALUES ('Z0','x',0)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // Z0 sorts after X9, so it is the greatest code and the only row loaded.
  ASSERT_TRUE(t.loadmax("code"));
  ASSERT_EQ(t.numberofrecords(), 1);
  t.gotofirst();
  t.readrecord();
  EXPECT_EQ(t.getfield(0), "Z0");
  db.exec("CREATE TABLE nums (n VARCHAR(10) PRIMARY KEY)");
  // By number 123 would win. As texts the first character decides, so 9 comes after both 17 and
  // 123.
  db.exec("INSERT INTO nums VALUES ('17'),('9'),('99x'),('123')");
  tmysqljartable n;
  ASSERT_TRUE(n.open(db.name(), "nums", 0));
  ASSERT_TRUE(n.loadmaxint("n"));
  n.gotofirst();
  n.readrecord();
  // Compared as texts among the digit-only values ("99x" does not count), "9" is the greatest.
  EXPECT_EQ(n.getfield(0), "9");
}

TEST_F(JarDatabaseTest, EmptytableTruncatesAndReloads) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  EXPECT_EQ(t.numberofrecords(), 4);
  t.Emptytable();
  // The table object's own count drops to 0 without a new open, so Emptytable has to reload after
  // truncating. The query below confirms the server side.
  EXPECT_EQ(t.numberofrecords(), 0);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "0");
}

TEST_F(JarDatabaseTest, AmendfieldsRedefinesAndAdds) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  EXPECT_FALSE(t.Amendfields({}));
  // Each entry is a column name, an equals sign and a definition. descr exists, so it is redefined
  // from 200 to 255 characters; Note does not, so it is added. An empty list, as above, is
  // refused.
  ASSERT_TRUE(t.Amendfields({"descr=VARCHAR(255) NULL DEFAULT NULL", "Note=VARCHAR(10) NULL"}));
  EXPECT_EQ(cell("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                 "' AND TABLE_NAME='items' AND COLUMN_NAME='descr'"),
            "255");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db.name() +
                 "' AND TABLE_NAME='items' AND COLUMN_NAME='Note'"),
            "1");
}

TEST_F(JarDatabaseTest, CreateTableMakesAMissingTable) {
  tmysqljartable t;
  // Nothing has been opened yet, so the name is set by hand before the table is created.
  t.tablename = "made";
  t.CreateTable(jdb, "CREATE TABLE `made` (`Id` VARCHAR(20) NOT NULL, `Val` INT(10) DEFAULT 0, PRIMARY KEY (`Id`))");
  EXPECT_EQ(t.TableExists(db.name(), "made"), treadanswer::found);
  // The open that follows builds its own SELECT with the limit set now.
  t.limitcount = -1;
  ASSERT_TRUE(t.open(db.name(), "made", 0));
  // With limitcount at -1 the generated SELECT carries no LIMIT clause.
  EXPECT_EQ(t.lastsql(), "SELECT * FROM `made`");
  EXPECT_EQ(t.fieldnames, (std::vector<std::string>{"Id", "Val"}));
}

TEST_F(JarDatabaseTest, ChangeLogHoldsOneBlockPerAppliedChangeSet) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  jdb->logchangesfolder = folder.path().string() + "/";
  t.setlogging("anna", "edit");
  // Both edits have to wait in one batch so that forceflush applies them as a single change set;
  // flushing after each row would give blocks holding one row's lines each.
  t.flushcount = 5;
  ASSERT_TRUE(t.findkey(0, "A1"));
  t.readrecord();
  // True edits the row just read, where false in the other tests starts a new one. The row must
  // therefore be found and read first.
  ASSERT_TRUE(t.setupdatemode(true));
  t.putfield(1, "one;changed");
  ASSERT_TRUE(t.writerecord());
  ASSERT_TRUE(t.findkey(0, "C3"));
  t.readrecord();
  ASSERT_TRUE(t.setupdatemode(true));
  t.putfield(2, "33");
  ASSERT_TRUE(t.writerecord());
  ASSERT_TRUE(t.forceflush());
  t.close();
  std::string log = readfile(folder.path().string() + "/items.log");
  // Two applied rows, each block holding the lines of both.
  size_t blocks = 0;
  // Counts block headers by searching again from one character past the last hit.
  for (size_t p = log.find(">>anna;edit;"); p != std::string::npos; p = log.find(">>anna;edit;", p + 1)) ++blocks;
  EXPECT_EQ(blocks, 2u) << log;
  // The text value is written in quotes, which keeps its semicolon apart from the field
  // separators; the number below is written bare.
  EXPECT_NE(log.find("M;descr;\"one;changed\""), std::string::npos) << log;
  EXPECT_NE(log.find("M;qty;33"), std::string::npos) << log;
  EXPECT_NE(log.find("<<"), std::string::npos);
}

TEST_F(JarDatabaseTest, QuicklogAppendsToTheDayFile) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  jdb->logchangesfolder = folder.path().string() + "/";
  t.Quicklog("hello there");
  // Unlike the change log, which is named after the table, this file is named from the day and
  // shared, so the line itself carries the table name.
  std::string log = readfile(folder.path().string() + "/" + todaydd() + "MySQL.log");
  EXPECT_NE(log.find(" items hello there"), std::string::npos) << log;
}

TEST_F(JarDatabaseTest, CsvLoadModesAndSave) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // The blank line after the header and the semicolon inside the quoted "new; one" are the two
  // places where a plain split would go wrong.
  const std::string written = "code;descr;qty\r\n\r\n\"A1\";\"replaced\";5\r\n\"N1\";\"new; one\";6\r\n";
  const std::string csv = folder.write("in.csv", written).string();
  // Mode G adds N1 but leaves the existing A1 at "one". Mode R, further down, overwrites A1 with
  // "replaced".
  t.LoadfromCSV(csv, 'G');
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='A1'"), "one");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='N1'"), "new; one");
  t.LoadfromCSV(csv, 'R');
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='A1'"), "replaced");
  // The empty line loaded no row, and the caller's file is as it was written.
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code=''"), "0");
  EXPECT_EQ(readfile(csv), written);

  t.clearlastsql();
  ASSERT_TRUE(t.runsql("SELECT * FROM `items` WHERE code IN ('A1','N1')"));
  const std::string out = (folder.path() / "out.csv").string();
  // The arguments are the quote character, the separator and whether to write a header line. Texts
  // come out quoted and the number 6 bare.
  t.SaveToCsv(out, '"', ',', true);
  std::string text = readfile(out);
  EXPECT_NE(text.find("\"code\",\"descr\",\"qty\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"N1\",\"new; one\",6\r\n"), std::string::npos) << text;
}

TEST_F(JarDatabaseTest, CsvFileNamedInTheSystemsSpellingLoads) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  folder.write("in/w.csv", "\"code\",\"descr\",\"qty\"\r\n\"W1\",\"w\",1\r\n");
  // The path is spelled with backslashes and must still reach in/w.csv. No separator is passed
  // either: this file uses commas where the previous test's used semicolons.
  t.LoadfromCSV(folder.path().string() + "\\in\\w.csv", 'I');
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='W1'"), "w") << jarsession().jarerror->errormess;
}

TEST_F(JarDatabaseTest, ClosingATemporaryTableClearsStaleOnes) {
  // Times count in days, so 10.0 / 1440 is ten minutes. The age is read from the stamp in the
  // name: the table stamped ten minutes back is dropped, while the one stamped now survives even
  // its own close.
  const std::string stale = "__TMP" + datetimetoyymmddhhmmss(Now() - 10.0 / 1440) + "old";
  const std::string mine = "__TMP" + datetimetoyymmddhhmmss(Now()) + "mine";
  db.exec("CREATE TABLE `" + stale + "` (i INT)");
  db.exec("CREATE TABLE `" + mine + "` (i INT PRIMARY KEY)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), mine, 0));
  t.close();
  EXPECT_EQ(jdb->tableexistsindatabase(stale), treadanswer::none);
  EXPECT_EQ(jdb->tableexistsindatabase(mine), treadanswer::found);
}

TEST_F(JarDatabaseTest, TablesAndLookupsMayOutliveTheirDatabase) {
  auto* t = new tmysqljartable();
  ASSERT_TRUE(t->open(db.name(), "items", 0));
  t->close();
  // Created while the database exists but destroyed after it, so its destructor must notice that
  // the database is gone before trying any cleanup there.
  auto* lookup = new tmysqltemptable(jdb, "late", true, false);
  delete jdb;
  // The fixture still holds this pointer, so it is cleared to keep the freed database from being
  // used or freed again.
  jdb = nullptr;
  delete lookup;  // the database is gone: nothing to clear
  delete t;
}

// A table still open when its database goes is closed, not freed: its maker
// frees it later.
TEST_F(JarDatabaseTest, AnOpenTableOutlivesItsDatabase) {
  auto t = std::make_unique<tmysqljartable>();
  ASSERT_TRUE(t->open(db.name(), "items", 0));
  delete jdb;
  jdb = nullptr;
  EXPECT_FALSE(t->TableOpen);
  // The database's destructor also clears the table's pointer back to it, so freeing the table
  // later does not reach into freed memory.
  EXPECT_EQ(t->mysqldb, nullptr);
  t.reset();
}

TEST_F(JarDatabaseTest, TableOpenedAgainIsListedOnceAndLeavesNoEntryBehind) {
  {
    tmysqljartable t;
    // Opens that stay inactive are never taken out of the list by close.
    EXPECT_FALSE(t.open(db.name(), "nosuchtable", 0));
    EXPECT_FALSE(t.open(db.name(), "nosuchtable", 0));
    // Two failed opens of the same object still make one entry. That entry has to be gone once the
    // block ends and t is destroyed.
    EXPECT_EQ(jdb->jartableslist.size(), 1u);
    t.close();
  }
  // A stale entry would make the database close and free a table that is gone.
  EXPECT_TRUE(jdb->jartableslist.empty());
  tmysqljartable items;
  ASSERT_TRUE(items.open(db.name(), "items", 0));
  ASSERT_TRUE(items.open(db.name(), "items", 0));
  EXPECT_EQ(jdb->jartableslist.size(), 1u);
}

TEST_F(JarDatabaseTest, DatabaseDoneDropsItsTemporaryTables) {
  db.exec("CREATE TABLE `__TMPmine` (i INT)");
  // The table was made through the fixture's connection, so the database object knows of it only
  // through this list, which its destructor works through.
  jdb->temptablelist.push_back("__TMPmine");
  delete jdb;
  jdb = nullptr;
  // An underscore is a wildcard in LIKE, so both are escaped to match only names with real
  // underscores. The query can still run because db has its own connection.
  auto rows = db.query("SHOW TABLES LIKE '\\_\\_TMPmine'");
  EXPECT_TRUE(rows.empty());
}

TEST_F(JarDatabaseTest, SettingsLayoutLookupTableStoresAndFindsValues) {
  tmysqltemptable settings(jdb, "7", false, false);
  // An id not stored yet gives back the caller's default.
  EXPECT_EQ(settings.findid("Colour", "none"), "none");
  // Quotes, a backslash and a percent sign must all come back unchanged, so the value has to be
  // escaped on its way into the SQL.
  EXPECT_TRUE(settings.setid("Colour", "it's \"blue\"; \\ 100%"));
  EXPECT_EQ(settings.findid("colour", "none"), "it's \"blue\"; \\ 100%");
  EXPECT_TRUE(settings.setid("Colour", "red"));
  EXPECT_EQ(settings.findid("COLOUR", "none"), "red");
  // Storing Colour a second time replaced its value instead of adding a row, and the lookups
  // matched it in any case.
  EXPECT_EQ(cell("SELECT COUNT(*) FROM `" + settings.tablename + "`"), "1");
}

TEST_F(JarDatabaseTest, SqlLogLinesOnlyWhileChangeLoggingIsOn) {
  const std::string logname = folder.path().string() + "/db14.log";
  jdb->logname = logname;
  jdb->exename = "brevanth";
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  t.clearlastsql();
  ASSERT_TRUE(t.runsql("SELECT * FROM `items` WHERE qty > 1"));
  // Holds whether the log file is missing or empty, since readfile gives empty text for both.
  EXPECT_EQ(readfile(logname), "");
  // From here on both the SELECT and the UPDATE are logged, each line naming the table before the
  // statement.
  t.setforlogging();
  t.clearlastsql();
  ASSERT_TRUE(t.runsql("SELECT * FROM `items` WHERE qty > 2"));
  t.ExecSQL("UPDATE items SET qty = qty WHERE code = 'A1'", true);
  std::string log = readfile(logname);
  EXPECT_NE(log.find(" brevanth  items SELECT * FROM `items` WHERE qty > 2"), std::string::npos) << log;
  EXPECT_NE(log.find("items UPDATE items SET qty = qty WHERE code = 'A1'"), std::string::npos) << log;
}

TEST_F(JarDatabaseTest, SearchRefreshesFirstUnlessToldNotTo) {
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  // Added through the other connection after the rows were loaded. The search without a refresh
  // still works on the old rows and misses M5; with the refresh it reads them again and finds it.
  db.exec("INSERT INTO items VALUES ('M5','late',5)");
  t.refreshonfind = false;
  EXPECT_FALSE(t.findkey(0, "M5"));
  t.refreshonfind = true;
  EXPECT_TRUE(t.findkey(0, "M5"));
}

TEST_F(JarDatabaseTest, ExportKeepsFunctionDefaultsAndAutoIncrementKeys) {
  // Two defaults that are easy to spoil in a dump: CURRENT_TIMESTAMP has to stay a function and
  // not become a quoted text, and the quote inside n'a has to be escaped.
  db.exec("CREATE TABLE stamped (id INT AUTO_INCREMENT PRIMARY KEY, at TIMESTAMP NOT NULL DEFAULT "
          "CURRENT_TIMESTAMP, note VARCHAR(10) NOT NULL DEFAULT 'n''a')");
  db.exec("INSERT INTO stamped (id, at, note) VALUES (1, '2024-03-01 10:15:00', 'x')");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "stamped", 0));
  const std::string dump = (folder.path() / "stamped.sql").string();
  t.ExportSQL("", dump);
  t.close();
  test::TestDatabase target;
  tMysqlJardatabase* other = connect(target);
  {
    tmysqljartable loader;
    // The result is not asserted because stamped does not exist in the target yet. The call is
    // there to tie the loader to the target database before the import creates the table.
    loader.open(target.name(), "stamped", 0);
    loader.ImportSQLwithoutUses(dump);
  }
  EXPECT_EQ(target.query("SELECT id, at, note FROM stamped"), db.query("SELECT id, at, note FROM stamped"));
  // An insert without values leans entirely on the recreated definition: the key continues from 1
  // to 2, and both defaults are filled in.
  target.exec("INSERT INTO stamped () VALUES ()");
  auto rows = target.query("SELECT note FROM stamped WHERE id = 2");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(*rows[0][0], "n'a");
  // connect hands over ownership, so the test frees it, after the loader's block has ended and
  // while the target database still exists.
  delete other;
}

}  // namespace
}  // namespace brevanth
