/*
 * Checks how a table's current row, a list of texts in fieldvalues, is read and written as typed
 * values. The fixture sets up no database: it opens the table object, marks it in use and fills in
 * the texts by hand. The getters convert a text to their type and the putters convert a value to
 * text, while failures are looked up in the session's error record.
 */
#include "recordtables/jartable.h"

#include <gtest/gtest.h>

#include "recordtables/jarsession.h"

namespace brevanth {
namespace {

class JarTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jarfinalization();
    t.open("db", "t");
    t.inuse = true;
    // The tests refer to these texts by position, counted from 0, so a new one belongs at the end.
    t.fieldvalues = {"", "0", "1", "N", "abc", "2.5", "-7", "9000000000", "x1"};
  }
  void TearDown() override { jarfinalization(); }
  tjarerror& err() { return *jarsession().jarerror; }
  tjartable t;
};

TEST_F(JarTableTest, GetOutsideTheRowIsEmptyWithoutError) {
  EXPECT_EQ(t.getfield(-1), "");
  EXPECT_EQ(t.getfield(static_cast<int32_t>(t.fieldvalues.size())), "");
  EXPECT_TRUE(err().pp());
}

TEST_F(JarTableTest, PutAppendsAtCountAndRefusesBeyond) {
  // With nine texts, column 9 is appended and the count becomes 10. Column 11 would then leave a
  // gap and is refused.
  const int32_t n = static_cast<int32_t>(t.fieldvalues.size());
  EXPECT_TRUE(t.putfield(n, "new"));
  EXPECT_EQ(t.getfield(n), "new");
  EXPECT_FALSE(t.putfield(n + 2, "far"));
  EXPECT_EQ(err().errorcode, 9);
  EXPECT_EQ(err().errormess, "Error in Put field " + std::to_string(n + 2) + " far");
}

TEST_F(JarTableTest, BooleanReadings) {
  // The two readings differ only for an empty text, which is true for getfieldasbool() and false
  // for getfieldassetbool(). "N" is true in both.
  struct Case {
    int32_t col;
    bool asbool, assetbool;
  } cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(t.getfieldasbool(c.col), c.asbool);
    EXPECT_EQ(t.getfieldassetbool(c.col), c.assetbool);
  }
}

TEST_F(JarTableTest, NumberReadingsFallBackToDefaults) {
  // An empty column gives the lowest 16-bit value, which sets it apart from a text that is no
  // number and gives 0.
  EXPECT_EQ(t.getfieldasshort(0), -32768);
  EXPECT_EQ(t.getfieldasshort(4), 0);
  EXPECT_EQ(t.getfieldasint(6), -7);
  EXPECT_EQ(t.getfieldasint(4), 0);
  EXPECT_EQ(t.getfieldasint(8), 1);  // "x" prefix: hexadecimal
  EXPECT_DOUBLE_EQ(t.getfieldasreal(5), 2.5);
  // A 64-bit column keeps all of its bits.
  EXPECT_EQ(t.getfieldasint64(7), 9000000000LL);
  EXPECT_EQ(t.getfieldaschar(4), U'a');
  EXPECT_EQ(t.getfieldaschar(0), U'\0');
}

TEST_F(JarTableTest, TypedPutsStoreTheirTexts) {
  EXPECT_TRUE(t.putfieldasreal(0, 2.5));
  // Reals are stored with two decimals.
  EXPECT_EQ(t.getfield(0), "2.50");
  EXPECT_TRUE(t.putfieldasbool(1, true));
  EXPECT_EQ(t.getfield(1), "1");
  EXPECT_TRUE(t.putfieldasint64(2, 9000000000LL));
  EXPECT_EQ(t.getfield(2), "9000000000");
  // The single byte E9 is stored as the two UTF-8 bytes C3 A9 and turned back into one byte on
  // reading.
  EXPECT_TRUE(t.putfieldasansi(3, std::string("caf\xE9")));
  EXPECT_EQ(t.getfield(3), "caf\xC3\xA9");
  EXPECT_EQ(t.getfieldasansi(3), std::string("caf\xE9"));
}

TEST_F(JarTableTest, SetkeysReplacesAndDoesNothingOnClosedTable) {
  t.setkeys("a", "b", "c");
  // Two keys after three: the old list is replaced as a whole, so no "c" is left behind.
  t.setkeys("x", "y");
  EXPECT_EQ(t.keylist, (std::vector<std::string>{"x", "y"}));
  t.close();
  t.setkeys("1", "2", "3");
  EXPECT_TRUE(t.keylist.empty());
}

TEST_F(JarTableTest, EveryAccessOnClosedTableRecordsNotActive) {
  t.close();
  EXPECT_EQ(t.getfield(0), "");
  EXPECT_EQ(err().errorcode, 7);
  EXPECT_EQ(err().errormess, "Table is not active");
  // The error record keeps its first error, so it is cleared before each access to show that this
  // access recorded its own.
  err().clearerror();
  EXPECT_FALSE(t.putfieldasint(0, 1));
  EXPECT_EQ(err().errorcode, 7);
  err().clearerror();
  // A closed table reads as an empty text, which this reading takes as true.
  EXPECT_TRUE(t.getfieldasbool(0));
  EXPECT_EQ(err().errorcode, 7);
}

}  // namespace
}  // namespace brevanth
