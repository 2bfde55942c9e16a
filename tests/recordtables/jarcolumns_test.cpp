// A row record through its column table on the test server: each kind
// stored as the layer's typed field access stores it and read back, the
// computed texts put in column order, and the columns an older table lacks.
#include "recordtables/jarcolumns.h"

#include <gtest/gtest.h>

#include <memory>

#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "tests/recordtables/jarfixture.h"

namespace brevanth {
namespace {

struct Row {
  std::string code;
  std::string note;
  char32_t mark = 0;
  char grade = 0;
  bool flag = false;
  int32_t count = 0;
  int64_t big = 0;
  double amount = 0;
  int64_t wrapped = 0;
};

constexpr tjarcolumn<Row> kRowColumns[] = {
    {0, &Row::code},  {2, &Row::note, tjarkind::escaped}, {3, &Row::mark}, {4, &Row::grade},
    {5, &Row::flag},  {6, &Row::count},                   {7, &Row::big},  {8, &Row::amount},
    {9, &Row::wrapped, tjarkind::int32},
};

tjarerror& err() { return *jarsession().jarerror; }

class JarColumns : public test::JarTestBase {
 protected:
  std::unique_ptr<tmysqljartable> open(const std::string& columns) {
    db.exec("CREATE TABLE rows_ (" + columns + ")");
    auto t = std::make_unique<tmysqljartable>();
    t->refreshonfind = false;
    EXPECT_TRUE(t->open(db.name(), "rows_", 0));
    EXPECT_TRUE(t->TableOpen) << err().errormess;
    return t;
  }
};

TEST_F(JarColumns, EachKindStoredAsItsFieldAccessAndReadBack) {
  auto t = open(
      "code VARCHAR(10) NOT NULL PRIMARY KEY, label VARCHAR(20), note VARCHAR(40), mark CHAR(1), grade CHAR(1), "
      "flag CHAR(1), qty INT, big BIGINT, amount DOUBLE, wrapped INT");
  Row row;
  row.code = "A1";
  row.note = "it's a \\ note";
  row.mark = U'\u00e9';
  row.grade = 'B';
  row.flag = true;
  row.count = -42;
  row.big = 9007199254740993;
  row.amount = 12.25;
  row.wrapped = 4294967297;  // 2^32 + 1: the low 32 bits are stored
  ASSERT_TRUE(t->setupdatemode(false));
  jarwritecolumns(*t, row, kRowColumns, {{1, "computed"}});
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT CONCAT_WS('|', code, label, note, mark, grade, flag, qty, big, amount, wrapped) FROM rows_"),
            "A1|computed|it\\'s a \\\\ note|\u00e9|B|1|-42|9007199254740993|12.25|1");

  ASSERT_TRUE(t->findkey(0, "A1"));
  t->readrecord();
  Row back;
  jarreadcolumns(*t, back, kRowColumns);
  EXPECT_EQ(back.code, "A1");
  EXPECT_EQ(back.note, row.note);
  EXPECT_EQ(back.mark, row.mark);
  EXPECT_EQ(back.grade, 'B');
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.count, -42);
  EXPECT_EQ(back.big, row.big);
  EXPECT_DOUBLE_EQ(back.amount, 12.25);
  EXPECT_EQ(back.wrapped, 1);

  // No character is an empty column, not a NUL.
  ASSERT_TRUE(t->setupdatemode(true));
  back.mark = 0;
  back.grade = 0;
  jarwritecolumns(*t, back, kRowColumns);
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT CONCAT(LENGTH(IFNULL(mark, '')), LENGTH(IFNULL(grade, ''))) FROM rows_"), "00");
}

TEST_F(JarColumns, ColumnsAnOlderTableLacks) {
  auto t = open("code VARCHAR(10) NOT NULL PRIMARY KEY, label VARCHAR(20), note VARCHAR(40)");
  Row row;
  row.code = "A1";
  ASSERT_TRUE(t->setupdatemode(false));
  // Left alone when asked: no failure, and the row is written.
  err().clearerror();
  jarwritecolumns(*t, row, kRowColumns, {{1, "label"}}, true);
  EXPECT_TRUE(err().pp()) << err().errormess;
  EXPECT_EQ(t->fieldvalues.size(), 3u);
  ASSERT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_EQ(cell("SELECT label FROM rows_"), "label");
  // Otherwise put as putfield puts them, in column order: each column past
  // the last is added to the row's values, none refused.
  ASSERT_TRUE(t->setupdatemode(false));
  row.code = "A2";
  jarwritecolumns(*t, row, kRowColumns, {{1, "label"}});
  EXPECT_TRUE(err().pp()) << err().errormess;
  EXPECT_EQ(t->fieldvalues.size(), 10u);
  t->cancelupdates();
}

}  // namespace
}  // namespace brevanth
