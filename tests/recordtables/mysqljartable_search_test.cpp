// Finding rows with the MySQL record table against the real server: key
// searches in the loaded rows, the SQL finders and lookup-table joins, and
// the escaping their values go through.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "recordtables/listload.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqltemptable.h"
#include "tests/recordtables/mysqljarfixture.h"

namespace brevanth {
namespace {

using test::MysqlJarTest;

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
  ASSERT_EQ(loadfromlist(*t, "code", {"A100", "C300", "odd'\"\\;%", "NOPE"}, "user 1.x"), treadanswer::found);
  EXPECT_EQ(t->numberofrecords(), 3);
  std::vector<std::string> codes;
  t->WhileNotEOF([&] { codes.push_back(t->getfield(0)); });
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"A100", "C300", "odd'\"\\;%"}));

  ASSERT_EQ(loadfrompartlist(*t, "code", {"B"}, "u"), treadanswer::found);
  EXPECT_EQ(t->numberofrecords(), 1);

  EXPECT_EQ(loadfromlist(*t, "code", {}, "u"), treadanswer::none);
  EXPECT_EQ(t->numberofrecords(), 0);
  EXPECT_EQ(loadfromlist(*t, "code", {"NONE"}, "u"), treadanswer::none);
  EXPECT_EQ(t->numberofrecords(), 0);
  // A column name outside the identifier set is refused, not run.
  EXPECT_EQ(loadfromlist(*t, "code`; DROP TABLE items; --", {"A100"}, "u"), treadanswer::notread);
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items"), "4");
  // A read the server refuses (a column of another table) is no "none": the
  // rows are not the list's, and a find reads them again.
  EXPECT_EQ(loadfromlist(*t, "PONum", {"A100"}, "u"), treadanswer::notread);
  EXPECT_EQ(loadfrompartlist(*t, "PONum", {"A"}, "u"), treadanswer::notread);
  EXPECT_TRUE(t->rowsstale());
}

TEST_F(MysqlJarTest, LookupValuesOutsideTheEightBitCodePageJoinUnchanged) {
  makeitems();
  // Written through an 8-bit script, "Ł" and "ź" became "?" and matched the wrong row.
  const std::string polish = "\xC5\x81\xC3\xB3""d\xC5\xBA \xE2\x82\xAC";  // Łódź €
  const std::string mangled = "?\xC3\xB3""d? \xE2\x82\xAC";
  db.exec("INSERT INTO items VALUES ('" + polish + "','real',1,NULL),('" + mangled + "','wrong',2,NULL)");
  auto t = openitems();
  ASSERT_EQ(loadfromlist(*t, "code", {polish}, "u"), treadanswer::found);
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

// The key/value form: a row that could not be read is told from one that is
// not there, and is neither updated nor added over.
TEST_F(MysqlJarTest, LookupKeyValuesNotReadAreToldFromMissing) {
  tmysqltemptable lookup(jdb, "kv", false, false);
  ASSERT_TRUE(lookup.setid("K1", "one"));
  std::string value = "dflt";
  EXPECT_EQ(lookup.readid("K1", value), treadanswer::found);
  EXPECT_EQ(value, "one");
  EXPECT_EQ(lookup.readid("K2", value), treadanswer::none);
  EXPECT_EQ(lookup.findid("K2", "dflt"), "dflt");
  ASSERT_TRUE(lookup.setid("K1", "uno"));
  const std::string rows = "SELECT GROUP_CONCAT(CONCAT(Id, '=', Setting)) FROM `" + lookup.tablename + "`";
  EXPECT_EQ(cell(rows), "K1=uno");
  lookup.worktable->refreshonfind = true;
  db.exec("RENAME TABLE `" + lookup.tablename + "` TO elsewhere");
  EXPECT_EQ(lookup.readid("K1", value), treadanswer::notread);
  EXPECT_EQ(lookup.findid("K1", "dflt"), "dflt");
  EXPECT_FALSE(lookup.setid("K1", "again"));
  db.exec("RENAME TABLE elsewhere TO `" + lookup.tablename + "`");
  EXPECT_EQ(cell(rows), "K1=uno");
  EXPECT_EQ(lookup.readid("K1", value), treadanswer::found);
  EXPECT_EQ(value, "uno");
}

// A table that is not open holds no answer, however it came to be so (an
// open that failed, a close): each find, search and SQL read through it
// fails naming the table, with the rows on the server, never as "not
// found"; the next open reads them.
TEST_F(MysqlJarTest, ReadsOfATableThatIsNotOpenFailNamingIt) {
  tmysqljartable failed;
  EXPECT_FALSE(failed.open(db.name(), "items", 0));  // no such table yet
  makeitems();
  tmysqljartable closed;
  ASSERT_TRUE(closed.open(db.name(), "items", 0));
  closed.close();
  struct Read {
    const char* name;
    bool (*read)(tmysqljartable&);
  };
  const Read reads[] = {
      {"findkey", [](tmysqljartable& t) { t.setkeys("A100"); return t.findkey(); }},
      {"findkey of a key text", [](tmysqljartable& t) { return t.findkey("A100"); }},
      {"findkeys", [](tmysqljartable& t) { t.setkeys("A100"); return t.findkeys(); }},
      {"locatekey", [](tmysqljartable& t) { return t.locatekey(0, "A100"); }},
      {"searchkey", [](tmysqljartable& t) { t.setkeys("A100"); return t.searchkey(); }},
      {"startsearch", [](tmysqljartable& t) { return t.startsearch("A"); }},
      {"readkeyvalues", [](tmysqljartable& t) { return t.readkeyvalues(0); }},
      {"runfindsql", [](tmysqljartable& t) { return t.runfindsql(0, "A100"); }},
      {"runfindsql2", [](tmysqljartable& t) { return t.runfindsql2(0, 1, "A100", "first"); }},
      {"runfindsqlor", [](tmysqljartable& t) { return t.runfindsqlor(0, 1, "A100", "first"); }},
      {"runsql", [](tmysqljartable& t) { return t.runsql("select * from `items`"); }},
      {"loadmax", [](tmysqljartable& t) { return t.loadmax("code"); }},
      {"refresh", [](tmysqljartable& t) { return t.refresh(); }},
  };
  for (tmysqljartable* t : {&failed, &closed}) {
    for (const Read& r : reads) {
      SCOPED_TRACE(std::string(t == &failed ? "its open failed, " : "closed, ") + r.name);
      err().clearerror();
      EXPECT_FALSE(r.read(*t));
      EXPECT_EQ(err().errorcode, 7);
      EXPECT_EQ(err().errormess, "Table is not active: items is not open");
    }
  }
  ASSERT_TRUE(failed.open(db.name(), "items", 0)) << err().errormess;
  EXPECT_TRUE(failed.findkey("A100"));
}

TEST(EscapeSqlValue, EscapesQuotesBackslashAndLineBreaks) {
  EXPECT_EQ(escapesqlvalue("a'b\"c\\d\ne\rf\x1Ag"), "a\\'b\\\"c\\\\d\\ne\\rf\\Zg");
  EXPECT_EQ(escapesqlvalue("plain 100% ; text"), "plain 100% ; text");
}

}  // namespace
}  // namespace brevanth
