// The MySQL record table's schema changes, dumps and scripts against the
// real server, and the database's clearing and dropping of tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/datetexts.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "recordtables/jardatabase.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/mysqljarfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::MysqlJarTest;

TEST_F(MysqlJarTest, AddnewfieldUpgradesTheTableInPlace) {
  makeitems();
  auto t = openitems();
  EXPECT_FALSE(t->Addnewfield({"descr=VARCHAR(200) NULL", "qty=INT NULL"}, false));
  ASSERT_TRUE(t->Addnewfield(
      {"descr=VARCHAR(200) NULL", "PriceDescrip=VARCHAR(60) Null", "Extra=INT DEFAULT 0 AFTER `code`"}, false));
  ASSERT_TRUE(t->closeandreopen());
  EXPECT_EQ(t->fieldnames, (std::vector<std::string>{"code", "Extra", "descr", "qty", "shortcol", "PriceDescrip"}));
  EXPECT_EQ(cell("SELECT Extra FROM items WHERE code='A100'"), "0");
  // With the change flag a column out of its place is moved.
  ASSERT_TRUE(t->Addnewfield({"shortcol=VARCHAR(5) NULL AFTER `code`"}, true));
  ASSERT_TRUE(t->closeandreopen());
  EXPECT_EQ(t->fieldnames[1], "shortcol");
  EXPECT_TRUE(t->Addnewindex("Index2", "qty"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" + db.name() +
                 "' AND TABLE_NAME='items' AND INDEX_NAME='Index2'"),
            "1");
}

TEST_F(MysqlJarTest, DumpLoadsBackIntoAnEmptyDatabaseWithEqualRows) {
  makeitems();
  db.exec("INSERT INTO items VALUES ('S1', 'semi;colon; \\'quote\\' \"dq\" back\\\\slash\\nline', 7, ';')");
  db.exec("INSERT INTO items VALUES ('S2', '', 0, NULL)");
  // Accented letters of the 8-bit code page the dump is written in.
  db.exec("INSERT INTO items VALUES ('S3', '\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC3\x9F', NULL, NULL)");
  auto t = openitems();
  const std::string dump = (folder.path() / "items.sql").string();
  t->ExportSQL("", dump);
  t->close();

  test::TestDatabase target;
  tMysqlJardatabase* other = connect(target);
  {
    tmysqljartable loader;
    loader.open(target.name(), "items", 0);  // not there yet: opens inactive
    err().clearerror();
    loader.ImportSQLwithoutUses(dump);
    EXPECT_TRUE(loader.TableActive());
  }
  const std::string all = "SELECT code, descr, qty, shortcol FROM items ORDER BY code";
  EXPECT_EQ(target.query(all), db.query(all));
  EXPECT_EQ(target.query(all).size(), 6u);
  delete other;
}

TEST_F(MysqlJarTest, ExportWithMatchTextTakesOnlyMatchingRows) {
  makeitems();
  auto t = openitems();
  const std::string dump = (folder.path() / "match.sql").string();
  t->ExportSQL("thi", dump);
  EXPECT_EQ(t->numberofrecords(), 1);
  std::ifstream in(dump);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("('C300','third',NULL,'c');"), std::string::npos) << text;
  EXPECT_EQ(text.find("A100"), std::string::npos);
}

TEST_F(MysqlJarTest, StaleTemporaryTablesAreDroppedByTheirStamp) {
  const TDateTime now = Now();
  const std::string old = "__TMP" + datetimetoyymmddhhmmss(now - 10.0 / 1440) + "a";
  const std::string oldlower = "__tmp" + datetimetoyymmddhhmmss(now - 6.0 / 1440) + "b";
  const std::string fresh = "__TMP" + datetimetoyymmddhhmmss(now - 1.0 / 1440) + "c";
  const std::string dated = "__TMPsettings" + getyymmdd(now - 2) + "x";
  const std::string today = "__TMPsettings" + getyymmdd(now) + "x";
  const std::string matched = "abcXYZ_table";
  const std::string other = "keepme";
  for (const auto& n : {old, oldlower, fresh, dated, today, matched, other})
    db.exec("CREATE TABLE `" + n + "` (i INT)");
  jdb->cleartemporarytables("abc");
  auto exists = [&](const std::string& n) { return jdb->tableexistsindatabase(n) == treadanswer::found; };
  EXPECT_FALSE(exists(old));
  EXPECT_FALSE(exists(oldlower));
  EXPECT_TRUE(exists(fresh));
  EXPECT_FALSE(exists(dated));
  EXPECT_TRUE(exists(today));
  EXPECT_FALSE(exists(matched));
  EXPECT_TRUE(exists(other));
  // Within five minutes a second clearing does nothing.
  db.exec("CREATE TABLE `" + old + "` (i INT)");
  jdb->cleartemporarytables("");
  EXPECT_TRUE(exists(old));
}

TEST_F(MysqlJarTest, DroptableThatFailsReportsFalse) {
  db.exec("CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB");
  db.exec("CREATE TABLE child (id INT, pid INT, FOREIGN KEY (pid) REFERENCES parent(id)) ENGINE=InnoDB");
  EXPECT_FALSE(jdb->Droptable("parent"));
  EXPECT_EQ(jdb->tableexistsindatabase("parent"), treadanswer::found);
  EXPECT_TRUE(jdb->Droptable("child"));
  EXPECT_TRUE(jdb->Droptable("nosuchtable"));
  EXPECT_EQ(jdb->tableexistsindatabase("child"), treadanswer::none);
}

TEST_F(MysqlJarTest, AwkwardValueSurvivesScriptCsvAndClientWritePaths) {
  db.exec("CREATE TABLE notes (id VARCHAR(10) NOT NULL PRIMARY KEY, body VARCHAR(200) NULL)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  auto body = [&](const std::string& id) { return cell("SELECT body FROM notes WHERE id='" + id + "'"); };

  // An import script made from delimited lines, run statement by statement.
  const std::string script = (folder.path() / "import.sql").string();
  t.MakeImportSQL({"S1|\"" + kAwkward + "\""}, '|', script, "INSERT INTO ");
  EXPECT_TRUE(t.runsqlfromfile(script));
  EXPECT_EQ(body("S1"), kAwkward);

  // The same kind of script through the command-line client.
  t.MakeImportSQL({"C1|\"" + kAwkward + "\""}, '|', script, "INSERT INTO ");
  EXPECT_TRUE(t.runsqlfromcommand(script));
  EXPECT_EQ(body("C1"), kAwkward);

  // A delimited file loaded by the server.
  const std::string csv =
      folder
          .write("notes.csv", "\"id\",\"body\"\r\n\"L1\",\"it's \"\"q\"\" \\ back\\slash 100% ; DROP TABLE x; --\"\r\n")
          .string();
  t.LoadfromCSV(csv, 'R');
  EXPECT_EQ(body("L1"), kAwkward) << err().errormess;

  // The loaded rows written out as an import script and read back.
  t.clearlastsql();
  ASSERT_TRUE(t.runsql("SELECT * FROM `notes` WHERE id = 'S1'"));
  t.MakeSyncSQL(script, "REPLACE INTO ");
  db.exec("DELETE FROM notes WHERE id = 'S1'");
  t.ImportSQL(script);
  EXPECT_EQ(body("S1"), kAwkward);

  // The scripts set their own SQL mode; the shared connection keeps strict mode.
  std::vector<std::string> mode;
  jdb->RowsAsDelimitedList("SELECT @@SESSION.sql_mode", mode, '|');
  ASSERT_EQ(mode.size(), 1u);
  EXPECT_NE(mode[0].find("STRICT_"), std::string::npos) << mode[0];
}

TEST_F(MysqlJarTest, ImportScriptsRefuseATableNameOutsideTheIdentifierSet) {
  makeitems();
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  t.tablename = "x` (a) VALUES ('1');\nDROP TABLE items;\n-- ";
  const std::string script = (folder.path() / "named.sql").string();
  t.MakeImportSQL({"A|b"}, '|', script, "INSERT INTO ");
  t.MakeSyncSQL(script, "INSERT INTO ");
  EXPECT_FALSE(std::filesystem::exists(script));
  EXPECT_EQ(err().errorcode, 17);
  EXPECT_FALSE(t.runsqlfromfile(script));  // it was never written
  EXPECT_EQ(jdb->tableexistsindatabase("items"), treadanswer::found);
  t.tablename = "items";
}

TEST_F(MysqlJarTest, ScriptsKeepAccentedLettersOnEveryRunPath) {
  db.exec("CREATE TABLE notes (id VARCHAR(10) NOT NULL PRIMARY KEY, body VARCHAR(200) NULL)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "notes", 0));
  const std::string accented = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5 \xC3\x9F";  // été € 5 ß
  const std::string script = (folder.path() / "accented.sql").string();
  t.MakeImportSQL({"F1|" + accented}, '|', script, "INSERT INTO ");
  EXPECT_TRUE(t.runsqlfromfile(script));
  t.MakeImportSQL({"C1|" + accented}, '|', script, "INSERT INTO ");
  EXPECT_TRUE(t.runsqlfromcommand(script));
  EXPECT_EQ(cell("SELECT body FROM notes WHERE id='F1'"), accented);
  EXPECT_EQ(cell("SELECT body FROM notes WHERE id='C1'"), accented);
}

// A refused statement makes the run a failure that names it, whichever way
// the script runs: on the table's link every other statement still runs; the
// client stops at it.
TEST_F(MysqlJarTest, AScriptWithARefusedStatementAnswersFalseAndNamesIt) {
  makeitems();
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "items", 0));
  const std::string script = (folder.path() / "refused.sql").string();
  struct Way {
    const char* name;
    std::function<bool()> run;
    const char* names;  // what the error says of the refused statement
    const char* qty;    // B200's quantity after the run: the third statement ran or not
    bool client;
  };
  const Way ways[] = {
      {"statement by statement", [&] { return t.runsqlfromfile(script); }, "statement 2 of ", "9", false},
      {"through the client", [&] { return t.runsqlfromcommand(script); }, "at line 2", "2", true},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    if (w.client && FindOnPath("mariadb").empty() && FindOnPath("mysql").empty()) continue;
    db.exec("DELETE FROM items WHERE code = 'A900'; UPDATE items SET qty = 2 WHERE code = 'B200'");
    {
      std::ofstream out(script, std::ios::binary | std::ios::trunc);
      out << "INSERT INTO items (code) VALUES ('A900');\nINSERT INTO items (code) VALUES ('A100');\n"
             "UPDATE items SET qty = 9 WHERE code = 'B200';\n";
    }
    err().clearerror();
    err().seterror(5, "an earlier failure");
    EXPECT_FALSE(w.run());
    // The caller's earlier failure stays the first; the run's is the newest.
    EXPECT_EQ(err().errorcode, 5);
    EXPECT_NE(err().lasterror().find(w.names), std::string::npos) << err().lasterror();
    EXPECT_NE(err().lasterror().find("A100"), std::string::npos) << err().lasterror();
    EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code = 'A900'"), "1");
    EXPECT_EQ(cell("SELECT qty FROM items WHERE code = 'B200'"), w.qty);
  }
  err().clearerror();
}

}  // namespace
}  // namespace brevanth
