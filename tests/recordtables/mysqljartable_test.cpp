// The MySQL record table against the real server.
#include "recordtables/mysqljartable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/listload.h"
#include "recordtables/mysqltemptable.h"
#include "tests/recordtables/jarfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Quotes of both kinds, backslashes, "%" and ";": what a naive writer breaks.
const std::string kAwkward = "it's \"q\" \\ back\\slash 100% ; DROP TABLE x; --";

tjarerror& err() { return *jarsession().jarerror; }

class MysqlJarTest : public test::JarTestBase {
 protected:
  // A table with a text key, a nullable text, a number and a short text.
  void makeitems() {
    db.exec(
        "CREATE TABLE items (code VARCHAR(20) NOT NULL PRIMARY KEY, descr VARCHAR(200) NULL, "
        "qty INT NULL, shortcol VARCHAR(5) NULL)");
    db.exec("INSERT INTO items VALUES ('A100','first',1,'a'),('B200',NULL,2,'b'),('C300','third',NULL,'c')");
  }

  std::unique_ptr<tmysqljartable> openitems(int32_t index = 0) {
    auto t = std::make_unique<tmysqljartable>();
    t->refreshonfind = false;
    EXPECT_TRUE(t->open(db.name(), "items", index));
    EXPECT_TRUE(t->TableOpen) << err().errormess;
    return t;
  }
};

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
  EXPECT_EQ(err().errormess, "Table is not active Database nosuchdb not opened");
}

TEST_F(MysqlJarTest, MissingTableOpensInactiveAndRowOperationsRefuse) {
  tmysqljartable t;
  EXPECT_TRUE(t.open(db.name(), "nosuchtable", 0));
  EXPECT_FALSE(t.TableOpen);
  EXPECT_EQ(err().errorcode, 7);
  EXPECT_EQ(err().errormess.rfind("Table is not active ", 0), 0u) << err().errormess;
  err().clearerror();
  EXPECT_FALSE(t.gotofirst());
  EXPECT_EQ(err().errormess, "Table is not active");
}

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
  t->WhileNotEOF([&] { seen.push_back(t->getfield(0)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"A100", "B200", "C300"}));
}

TEST_F(MysqlJarTest, InsertUpdateDeleteKeepAwkwardValues) {
  makeitems();
  auto t = openitems();
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"D400", kAwkward, "4", ""};
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(t->updatemode, '0');
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='D400'"), kAwkward);

  ASSERT_TRUE(t->findkey(0, "D400"));
  t->readrecord();
  EXPECT_EQ(t->getfield(1), kAwkward);
  ASSERT_TRUE(t->setupdatemode(true));
  t->putfield(1, kAwkward + "!");
  t->putfieldasint(2, 44);
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='D400'"), kAwkward + "!");
  EXPECT_EQ(cell("SELECT qty FROM items WHERE code='D400'"), "44");

  ASSERT_TRUE(t->findkey(0, "A100"));
  ASSERT_TRUE(t->deleterecord());
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code='A100'"), "0");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "3");
}

TEST_F(MysqlJarTest, InsertedEmptyTextsFillNotNullColumnsWithoutDefault) {
  db.exec("CREATE TABLE strictrow (k VARCHAR(5) NOT NULL PRIMARY KEY, need VARCHAR(5) NOT NULL, n INT NULL)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "strictrow", 0));
  ASSERT_TRUE(t.setupdatemode(false));
  t.fieldvalues = {"K1", "", ""};
  ASSERT_TRUE(t.writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT need FROM strictrow WHERE k='K1'"), "");
  EXPECT_EQ(cell("SELECT n FROM strictrow WHERE k='K1'"), "<null>");
}

TEST_F(MysqlJarTest, WritesKeepEveryDigitOfLargeNumbers) {
  db.exec("CREATE TABLE big (id BIGINT NOT NULL PRIMARY KEY, counter BIGINT NULL, amount DECIMAL(24,2) NULL)");
  db.exec("INSERT INTO big VALUES (9007199254740993, 9007199254740993, 1234567890123456.78)");
  tmysqljartable t;
  ASSERT_TRUE(t.open(db.name(), "big", 0));
  ASSERT_TRUE(t.findkey(0, "9007199254740993"));
  t.readrecord();
  EXPECT_EQ(t.getfieldasint64(1), 9007199254740993LL);
  // Each new value is the old one once both are taken as doubles.
  ASSERT_TRUE(t.setupdatemode(true));
  t.putfieldasint64(1, 9007199254740992LL);
  t.putfield(2, "1234567890123456.79");
  ASSERT_TRUE(t.writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT counter FROM big"), "9007199254740992");
  EXPECT_EQ(cell("SELECT amount FROM big"), "1234567890123456.79");
}

TEST_F(MysqlJarTest, WriteWithoutUpdateModeChangesNothing) {
  makeitems();
  auto t = openitems();
  t->gotofirst();
  t->readrecord();
  t->putfield(1, "changed");
  EXPECT_FALSE(t->writerecord());
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='A100'"), "first");
}

TEST_F(MysqlJarTest, TextLongerThanItsColumnIsRefusedNotCut) {
  makeitems();
  auto t = openitems();
  // Edited and new rows alike: nothing is stored cut, and the write says so.
  for (const bool edit : {true, false}) {
    SCOPED_TRACE(edit);
    err().clearerror();
    ASSERT_TRUE(t->findkey(0, "A100"));
    t->readrecord();
    ASSERT_TRUE(t->setupdatemode(edit));
    t->fieldvalues = {edit ? "A100" : "D400", "changed", "7", "abcdefgh"};
    EXPECT_FALSE(t->writerecord());
    EXPECT_EQ(err().errorcode, 10);
    // The table, the column and the value's length; never the value itself,
    // which may be a secret.
    for (const char* part : {"items", "shortcol", "8 characters", "5"})
      EXPECT_NE(err().errormess.find(part), std::string::npos) << err().errormess;
    EXPECT_EQ(err().errormess.find("abcdefgh"), std::string::npos) << err().errormess;
    for (const auto& line : jarsession().loglist) EXPECT_EQ(line.find("abcdefgh"), std::string::npos) << line;
    EXPECT_FALSE(t->UpdatesPending());
  }
  EXPECT_EQ(cell("SELECT CONCAT(descr, ':', shortcol) FROM items WHERE code='A100'"), "first:a");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "3");
  // A text that fits, counted in characters, is written whole.
  ASSERT_TRUE(t->findkey(0, "A100"));
  t->readrecord();
  ASSERT_TRUE(t->setupdatemode(true));
  t->putfield(3, "\xc3\xa9t\xc3\xa9s!");
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT shortcol FROM items WHERE code='A100'"), "\xc3\xa9t\xc3\xa9s!");
}

TEST_F(MysqlJarTest, FlushCountBatchesWritesUntilForceflush) {
  makeitems();
  auto t = openitems();
  t->flushcount = 10;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(t->setupdatemode(false));
    t->fieldvalues = {"N" + std::to_string(i), kAwkward, std::to_string(i), ""};
    ASSERT_TRUE(t->writerecord()) << err().errormess;
  }
  EXPECT_TRUE(t->UpdatesPending());
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "3");
  ASSERT_TRUE(t->forceflush());
  EXPECT_EQ(t->flushcount, 10);
  EXPECT_FALSE(t->UpdatesPending());
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "12");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE descr = " + std::string("'") +
                 "it''s \"q\" \\\\ back\\\\slash 100% ; DROP TABLE x; --'"),
            "9");
}

TEST_F(MysqlJarTest, KeyClashOnTheServerStaysPendingWhileTheOtherRowsApply) {
  makeitems();
  auto t = openitems();
  t->flushcount = 5;
  // Another program takes the key after this table loaded its rows.
  db.exec("INSERT INTO items VALUES ('X1','other',0,NULL)");
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"X1", "mine", "1", ""};
  ASSERT_TRUE(t->writerecord());
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"X2", "mine too", "2", ""};
  ASSERT_TRUE(t->writerecord());
  EXPECT_FALSE(t->forceflush());
  EXPECT_EQ(err().errorcode, 11);
  EXPECT_EQ(err().errormess, "Apply updates error 1");
  EXPECT_TRUE(t->UpdatesPending());
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='X1'"), "other");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='X2'"), "mine too");
}

TEST_F(MysqlJarTest, KeyViolationAmongLoadedRowsDropsThePendingChanges) {
  makeitems();
  auto t = openitems();
  t->flushcount = 5;
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"E1", "pending", "1", ""};
  ASSERT_TRUE(t->writerecord());
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"A100", "clash", "1", ""};
  EXPECT_FALSE(t->writerecord());
  EXPECT_EQ(err().errorcode, 10);
  EXPECT_EQ(err().errormess, "Write record error Key violation.");
  EXPECT_FALSE(t->UpdatesPending());
  EXPECT_EQ(t->updatemode, '0');
}

TEST_F(MysqlJarTest, NearestKeySearchAndExactFinds) {
  makeitems();
  auto t = openitems();
  t->setkeys("B150");
  ASSERT_TRUE(t->searchkey(0));
  t->readrecord();
  EXPECT_EQ(t->getfield(0), "B200");
  EXPECT_FALSE(t->findkey(0, "B150"));
  EXPECT_TRUE(t->findkey(0, "b200"));
  EXPECT_FALSE(t->findkey(0, "B2"));
  t->setkeys("c300");
  EXPECT_TRUE(t->findkey());
  EXPECT_TRUE(t->startsearch("c"));
  EXPECT_TRUE(t->matchsearch("c3"));
  EXPECT_FALSE(t->matchsearch("c4"));
  // An empty key goes to the first row.
  t->setkeys("");
  EXPECT_TRUE(t->searchkey(0));
  t->readrecord();
  EXPECT_EQ(t->getfield(0), "A100");
}

TEST_F(MysqlJarTest, KeyReadsOfIndexZeroUseThePrimaryKeyBesideOtherIndexes) {
  db.exec("CREATE TABLE priced (priceindex VARCHAR(20) NOT NULL PRIMARY KEY, productid VARCHAR(10), "
          "INDEX `Index2` (productid))");
  db.exec("INSERT INTO priced VALUES ('K1','P9'),('K2','P1')");
  tmysqljartable t;
  t.refreshonfind = false;
  ASSERT_TRUE(t.open(db.name(), "priced", 0));
  ASSERT_GE(t.indexnames.size(), 2u);
  EXPECT_EQ(t.indexnames[0], "priceindex");
  EXPECT_TRUE(t.findkey(0, "K2"));
  t.readrecord();
  EXPECT_EQ(t.getfield(1), "P1");
}

TEST_F(MysqlJarTest, FindersEscapeTheirKeysAndUseLikeForPercent) {
  makeitems();
  // Without "%": a key holding one is a LIKE pattern.
  db.exec("INSERT INTO items VALUES ('Q1', 'it\\'s \\\"q\\\" \\\\ back\\\\slash ; DROP TABLE x; --', 5, NULL)");
  auto t = openitems();
  ASSERT_TRUE(t->runfindsql(1, "it's \"q\" \\ back\\slash ; DROP TABLE x; --"));
  ASSERT_EQ(t->numberofrecords(), 1);
  t->gotofirst();
  t->readrecord();
  EXPECT_EQ(t->getfield(0), "Q1");
  ASSERT_TRUE(t->runfindsql(1, "%ir%"));
  EXPECT_EQ(t->numberofrecords(), 2);  // first, third
  ASSERT_TRUE(t->runfindsqlor(0, 1, "A100", "third"));
  EXPECT_EQ(t->numberofrecords(), 2);
  // Inside a LIKE pattern a backslash still stands for itself.
  ASSERT_TRUE(t->runfindsql(1, "it's \"q\" \\ back\\sl%"));
  EXPECT_EQ(t->numberofrecords(), 1);
  ASSERT_TRUE(t->runfindsqlor(0, 1, "nothing%", "%\\ back\\slash ;%"));
  EXPECT_EQ(t->numberofrecords(), 1);

  ASSERT_TRUE(t->runfindsql3(0, 1, 2, "A100", "first", "1"));
  EXPECT_EQ(t->numberofrecords(), 1);
  ASSERT_TRUE(t->runfindsql3(0, 1, 2, "A100", "first", "2"));
  EXPECT_EQ(t->numberofrecords(), 0);
  EXPECT_FALSE(t->runfindsql3(0, 1, 9, "A100", "first", "1"));
  EXPECT_EQ(err().errorcode, 17);

  ASSERT_TRUE(t->runfindsql2(0, 2, "B200", "2"));
  EXPECT_EQ(t->numberofrecords(), 1);
  db.exec("UPDATE items SET qty = 2 WHERE code = 'C300'");
  db.exec("UPDATE items SET code = 'B200x' WHERE code = 'C300'");
  // The same finder within a minute does not run again.
  ASSERT_TRUE(t->runfindsql2(0, 2, "B200", "2"));
  EXPECT_EQ(t->numberofrecords(), 1);
}

TEST_F(MysqlJarTest, LoadfromlistJoinsThroughALookupTable) {
  makeitems();
  db.exec("INSERT INTO items VALUES ('odd\\'\"\\\\;%', 'awkward key', 9, NULL)");
  auto t = openitems();
  ASSERT_TRUE(loadfromlist(*t, "code", {"A100", "C300", "odd'\"\\;%", "NOPE"}, "user 1.x"));
  EXPECT_EQ(t->numberofrecords(), 3);
  std::vector<std::string> codes;
  t->WhileNotEOF([&] { codes.push_back(t->getfield(0)); });
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"A100", "C300", "odd'\"\\;%"}));

  ASSERT_TRUE(loadfrompartlist(*t, "code", {"B"}, "u"));
  EXPECT_EQ(t->numberofrecords(), 1);

  EXPECT_FALSE(loadfromlist(*t, "code", {}, "u"));
  EXPECT_EQ(t->numberofrecords(), 0);
  EXPECT_FALSE(loadfromlist(*t, "code", {"NONE"}, "u"));
  EXPECT_EQ(t->numberofrecords(), 0);
  // A column name outside the identifier set is refused, not run.
  EXPECT_FALSE(loadfromlist(*t, "code`; DROP TABLE items; --", {"A100"}, "u"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "4");
}

TEST_F(MysqlJarTest, LookupValuesOutsideTheEightBitCodePageJoinUnchanged) {
  makeitems();
  // Written through an 8-bit script, "Ł" and "ź" became "?" and matched the wrong row.
  const std::string polish = "\xC5\x81\xC3\xB3""d\xC5\xBA \xE2\x82\xAC";  // Łódź €
  const std::string mangled = "?\xC3\xB3""d? \xE2\x82\xAC";
  db.exec("INSERT INTO items VALUES ('" + polish + "','real',1,NULL),('" + mangled + "','wrong',2,NULL)");
  auto t = openitems();
  ASSERT_TRUE(loadfromlist(*t, "code", {polish}, "u"));
  ASSERT_EQ(t->numberofrecords(), 1);
  t->gotofirst();
  t->readrecord();
  EXPECT_EQ(t->getfield(1), "real");
}

TEST_F(MysqlJarTest, LookupTableNameAndValues) {
  TDateTime when = EncodeDateTime({2025, 3, 3, 14, 5, 9, 42});
  EXPECT_EQ(tmysqltemptable::maketablename("user 1.x", when), "__TMP2503031405090042user_1_x");
  tmysqltemptable lookup(jdb, "12", true, false);
  EXPECT_EQ(lookup.tablename.rfind("__TMP", 0), 0u);
  std::vector<std::string> values;
  for (int i = 0; i < 250; ++i) values.push_back("v" + std::to_string(i));
  values.push_back(kAwkward);
  values.push_back("v1");  // twice: the rest of its batch still arrives
  lookup.loadvalues(values);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM `" + lookup.tablename + "`"), "251");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM `" + lookup.tablename + "` WHERE LookId = 'it\\'s \"q\" \\\\ back\\\\slash 100% ; DROP TABLE x; --'"),
            "1");
}

TEST_F(MysqlJarTest, AddnewfieldUpgradesTheTableInPlace) {
  makeitems();
  auto t = openitems();
  EXPECT_FALSE(t->Addnewfield({"descr=VARCHAR(200) NULL", "qty=INT NULL"}, false));
  ASSERT_TRUE(t->Addnewfield({"descr=VARCHAR(200) NULL", "PriceDescrip=VARCHAR(60) Null",
                              "Extra=INT DEFAULT 0 AFTER `code`"},
                             false));
  ASSERT_TRUE(t->closeandreopen());
  EXPECT_EQ(t->fieldnames,
            (std::vector<std::string>{"code", "Extra", "descr", "qty", "shortcol", "PriceDescrip"}));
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
  auto exists = [&](const std::string& n) { return jdb->tableexistsindatabase(n); };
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
  EXPECT_TRUE(jdb->tableexistsindatabase("parent"));
  EXPECT_TRUE(jdb->Droptable("child"));
  EXPECT_TRUE(jdb->Droptable("nosuchtable"));
  EXPECT_FALSE(jdb->tableexistsindatabase("child"));
}

TEST_F(MysqlJarTest, AfterExecSQLAFailedReadNeverRepeatsTheUpdate) {
  makeitems();
  auto t = openitems();
  const std::string select = t->lastsql();
  t->ExecSQL("UPDATE items SET qty = qty + 1 WHERE code = 'A100'", true);
  EXPECT_EQ(t->lastsql(), select);
  EXPECT_FALSE(t->runsql("SELECT * FROM items WHERE nonsense syntax"));
  EXPECT_EQ(err().errorcode, 17);
  // A re-run repeats the SELECT that the query holds again, never the UPDATE.
  t->clearlastsql();
  EXPECT_TRUE(t->rerun());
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
  EXPECT_TRUE(missing.open(db.name(), "nosuchtable", 0));  // cycles the shared connection
  EXPECT_FALSE(missing.TableOpen);
  err().clearerror();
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
  EXPECT_EQ(jdb->RowsAsDelimitedList("SELECT code, descr FROM items WHERE descr IS NOT NULL ORDER BY code", rows, ','),
            2);
  EXPECT_EQ(rows, (std::vector<std::string>{"A100,first", "C300,third"}));
  db.exec("UPDATE items SET descr = 'a,b' WHERE code = 'A100'");
  jdb->RowsAsDelimitedList("SELECT descr FROM items WHERE code = 'A100'", rows, ',');
  EXPECT_EQ(rows, (std::vector<std::string>{"\"a,b\""}));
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
  const std::string csv = folder.write("notes.csv", "\"id\",\"body\"\r\n\"L1\",\"it's \"\"q\"\" \\ back\\slash 100% ; DROP TABLE x; --\"\r\n").string();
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
  t.runsqlfromfile(script);
  EXPECT_TRUE(jdb->tableexistsindatabase("items"));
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

TEST_F(MysqlJarTest, RunsqlSkipsAnUnchangedSelectWithinAMinuteAndAddsTheOrder) {
  makeitems();
  auto t = openitems(1);
  const std::string sql = "SELECT * FROM `items` WHERE qty IS NOT NULL";
  ASSERT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 2);
  db.exec("UPDATE items SET qty = 3 WHERE code = 'C300'");
  EXPECT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 2);  // not run again
  t->clearlastsql();
  EXPECT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->numberofrecords(), 3);

  jdb->wantordered1 = true;
  t->clearlastsql();
  ASSERT_TRUE(t->runsql(sql));
  EXPECT_EQ(t->lastsql(), sql + " ORDER BY 2");
  ASSERT_TRUE(t->runsql(sql + " order by 1 desc"));
  EXPECT_EQ(t->lastsql(), sql + " order by 1 desc");
}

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

TEST_F(MysqlJarTest, LookupJoinTexts) {
  makeitems();
  auto t = openitems();
  tmysqltemptable lookup(jdb, "u", true, false);
  lookup.loadvalues({"B200"});
  const std::string join = lookup.makesql(t.get(), 0);
  EXPECT_EQ(join, "select `items`.* from  `items` JOIN `" + lookup.tablename + "` ON `items`.`code` = `" +
                      lookup.tablename + "`.LookID");
  ASSERT_TRUE(t->runsql(join));
  EXPECT_EQ(t->numberofrecords(), 1);
  EXPECT_EQ(lookup.makelikesql(t.get(), 4), "");
  EXPECT_NE(lookup.makelikesql(t.get(), 3), "");
}

TEST(EscapeSqlValue, EscapesQuotesBackslashAndLineBreaks) {
  EXPECT_EQ(escapesqlvalue("a'b\"c\\d\ne\rf\x1Ag"), "a\\'b\\\"c\\\\d\\ne\\rf\\Zg");
  EXPECT_EQ(escapesqlvalue("plain 100% ; text"), "plain 100% ; text");
}

}  // namespace
}  // namespace brevanth
