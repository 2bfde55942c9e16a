// Writes through the MySQL record table against the real server: inserts,
// updates and deletes, batched flushes, and the writes it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/transactionscope.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/tables/zytable.h"
#include "tests/recordtables/mysqljarfixture.h"

namespace brevanth {
namespace {

using test::MysqlJarTest;

// The server refuses every new row whose code begins with R.
constexpr const char* kRefuseR =
    "CREATE TRIGGER refuse BEFORE INSERT ON items FOR EACH ROW BEGIN IF NEW.code LIKE 'R%' THEN "
    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused here'; END IF; END";

// Batches `codes` and a row the server refuses: the flush fails, and the
// loaded rows are stale (they hold rows the server does not).
void batchwithrefusal(tmysqljartable& t, const std::vector<std::string>& codes) {
  t.flushcount = 5;
  std::vector<std::string> all = codes;
  all.push_back("R1");
  for (const std::string& code : all) {
    ASSERT_TRUE(t.setupdatemode(false));
    t.fieldvalues = {code, "batched", "1", ""};
    ASSERT_TRUE(t.writerecord()) << jarsession().jarerror->errormess;
  }
  EXPECT_FALSE(t.forceflush());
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

// The refused row is reported and dropped, never sent again unasked: not
// even once another program has freed its key.
TEST_F(MysqlJarTest, KeyClashOnTheServerIsDroppedWhileTheOtherRowsApply) {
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
  // The count, and the server's reason.
  EXPECT_EQ(err().errormess.rfind("Apply updates error 1: ", 0), 0u) << err().errormess;
  EXPECT_NE(err().errormess.find("Duplicate"), std::string::npos) << err().errormess;
  EXPECT_FALSE(t->UpdatesPending());
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='X1'"), "other");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='X2'"), "mine too");
  db.exec("DELETE FROM items WHERE code='X1'");
  err().clearerror();
  EXPECT_FALSE(t->findkey(0, "X1")) << "a refused row still answered as loaded";
  ASSERT_TRUE(t->setupdatemode(false));
  t->fieldvalues = {"X3", "third", "3", ""};
  EXPECT_TRUE(t->writerecord());
  EXPECT_TRUE(t->forceflush()) << err().errormess;
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code='X1'"), "0");
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='X3'"), "third");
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

// A batch the server took only in part leaves the loaded rows stale: a new
// row whose key matches one of them is checked against the server's rows,
// not refused on the word of rows the server may no longer hold; a key the
// server does hold is still refused, and nothing of it is sent.
TEST_F(MysqlJarTest, ANewRowOnRowsAFailedBatchLeftStaleIsCheckedAgainstTheServer) {
  makeitems();
  db.exec(kRefuseR);
  struct Case {
    const char* key;
    bool serverlost;  // the server no longer holds the loaded row of that key
    bool written;
    const char* stored;  // the key's text on the server afterwards
  };
  const Case cases[] = {
      {"G1", true, true, "again"},      // a stale row only: the server's rows decide
      {"G2", false, false, "batched"},  // the batch's row the server kept
      {"A100", false, false, "first"},  // a row the server held all along
      {"G3", false, true, "again"},     // no clash: nothing read, the stale rows stay loaded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto t = openitems();
    batchwithrefusal(*t, {"G1", "G2"});
    ASSERT_TRUE(t->rowsstale());
    ASSERT_EQ(cell("SELECT COUNT(*) FROM items WHERE code IN ('G1','G2')"), "2");
    if (c.serverlost) db.exec(std::string("DELETE FROM items WHERE code='") + c.key + "'");
    const int32_t loaded = t->numberofrecords();
    err().clearerror();
    ASSERT_TRUE(t->setupdatemode(false)) << err().errormess;
    t->fieldvalues = {c.key, "again", "2", ""};
    EXPECT_EQ(t->writerecord(), c.written) << err().errormess;
    if (!c.written) {
      EXPECT_EQ(err().errormess, "Write record error Key violation.");
    }
    const bool clashed = std::string(c.key) != "G3";
    EXPECT_EQ(t->rowsstale(), !clashed);
    if (!clashed) {
      EXPECT_EQ(t->numberofrecords(), loaded + 1);
    }
    EXPECT_TRUE(t->forceflush()) << err().errormess;
    EXPECT_EQ(cell(std::string("SELECT descr FROM items WHERE code='") + c.key + "'"), c.stored);
    db.exec("DELETE FROM items WHERE code IN ('G1','G2','G3')");
  }
}

// Inside a unit of work its caller holds open, the loaded rows are the
// caller's to count: a clash with a stale row is refused as before, and
// nothing is read.
TEST_F(MysqlJarTest, ANewRowInsideACallersUnitIsRefusedOnAStaleRowWithoutReadingAgain) {
  makeitems();
  db.exec(kRefuseR);
  auto t = openitems();
  batchwithrefusal(*t, {"G1"});
  db.exec("DELETE FROM items WHERE code='G1'");
  const int32_t loaded = t->numberofrecords();
  ASSERT_NE(t->mysqldb, nullptr);
  ASSERT_NE(t->mysqldb->link(), nullptr);
  {
    TTransactionScope unit(*t->mysqldb->link(), "caller");
    err().clearerror();
    ASSERT_TRUE(t->setupdatemode(false)) << err().errormess;
    t->fieldvalues = {"G1", "again", "2", ""};
    EXPECT_FALSE(t->writerecord());
    EXPECT_EQ(err().errormess, "Write record error Key violation.");
    EXPECT_EQ(t->numberofrecords(), loaded);
    EXPECT_TRUE(t->rowsstale());
  }
  // Once the unit is over, the same row is judged on the server's rows.
  ASSERT_TRUE(t->setupdatemode(false)) << err().errormess;
  t->fieldvalues = {"G1", "again", "2", ""};
  EXPECT_TRUE(t->writerecord()) << err().errormess;
  EXPECT_TRUE(t->forceflush()) << err().errormess;
  EXPECT_EQ(cell("SELECT descr FROM items WHERE code='G1'"), "again");
}

// When the rows cannot be read to judge the clash, the new row is refused
// saying so, and nothing of it is left to reach the server later.
TEST_F(MysqlJarTest, ANewRowWhoseClashCannotBeCheckedIsRefusedSayingWhy) {
  makeitems();
  db.exec(kRefuseR);
  auto t = openitems();
  batchwithrefusal(*t, {"G1"});
  db.exec("DELETE FROM items WHERE code='G1'");
  db.exec("RENAME TABLE items TO elsewhere");
  err().clearerror();
  ASSERT_TRUE(t->setupdatemode(false)) << err().errormess;
  t->fieldvalues = {"G1", "again", "2", ""};
  EXPECT_FALSE(t->writerecord());
  // The read's own failure first, then the refusal it led to.
  EXPECT_NE(err().errormess.find("doesn't exist"), std::string::npos) << err().errormess;
  EXPECT_NE(err().lasterror().find("could not be read again to check the new row's key"), std::string::npos)
      << err().lasterror();
  EXPECT_FALSE(t->UpdatesPending());
  db.exec("RENAME TABLE elsewhere TO items");
  EXPECT_TRUE(t->forceflush()) << err().errormess;
  EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code='G1'"), "0");
}

// A write that reads the stale rows again to judge its new row's key applies
// another caller's batch on the way; a batch the server refuses there is
// dropped and kept once for its owner's flush, whether the write then
// fails or goes.
TEST_F(MysqlJarTest, ABatchDroppedOnAnotherWritesWayIsToldOnceToItsOwner) {
  makeitems();
  db.exec(kRefuseR);
  struct Case {
    const char* key;  // the other caller's new row, clashing with a stale loaded row
    bool written;
  };
  const Case cases[] = {
      {"G1", false},  // the server holds it: refused after the read
      {"G9", true},   // the server no longer holds it: written after the read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto t = openitems();
    batchwithrefusal(*t, {"G1", "G9"});
    db.exec("DELETE FROM items WHERE code='G9'");
    const std::vector<std::string> batch = {"R2", "R3"};  // the owner's batch, which the server refuses
    for (const std::string& code : batch) {
      ASSERT_TRUE(t->setupdatemode(false));
      t->fieldvalues = {code, "owner", "1", ""};
      ASSERT_TRUE(t->writerecord()) << err().errormess;
    }
    err().clearerror();
    ASSERT_TRUE(t->setupdatemode(false)) << err().errormess;
    t->fieldvalues = {c.key, "other", "2", ""};
    EXPECT_EQ(zywritenow(*t), c.written) << err().errormess;
    EXPECT_FALSE(t->forceflush());
    const std::string line = err().lasterror();
    const size_t at = line.find(" earlier change");
    ASSERT_NE(at, std::string::npos) << line;
    const size_t from = line.find_last_of(' ', at - 1) + 1;
    EXPECT_EQ(line.substr(from, at - from), std::to_string(batch.size())) << line;
    EXPECT_TRUE(t->forceflush()) << "told twice: " << err().errormess;
    EXPECT_EQ(cell("SELECT COUNT(*) FROM items WHERE code IN ('R2','R3')"), "0");
    EXPECT_EQ(cell(std::string("SELECT descr FROM items WHERE code='") + c.key + "'"), c.written ? "other" : "batched");
    db.exec("DELETE FROM items WHERE code IN ('G1','G9')");
  }
}

// A change dropped by an apply on the way to a find is kept for the
// caller's flush; a close, after which no flush comes, names it, and a
// flush that fails on its own names its own reason with it.
class KeptDrops : public MysqlJarTest {
 protected:
  void SetUp() override {
    MysqlJarTest::SetUp();
    makeitems();
    db.exec(kRefuseR);
    t = openitems();
    t->flushcount = 5;
    add("R1");
    // The find applies the pending row aside; the server refuses it.
    t->refreshonfind = true;
    ASSERT_TRUE(t->findkey(0, "A100")) << err().errormess;
    err().clearerror();
  }
  void add(const std::string& code) {
    ASSERT_TRUE(t->setupdatemode(false));
    t->fieldvalues = {code, "mine", "1", ""};
    ASSERT_TRUE(t->writerecord()) << err().errormess;
  }
  static void expecttoldatclose() {
    EXPECT_EQ(err().errorcode, 11);
    const std::string line = err().lasterror();
    EXPECT_NE(line.find("1 earlier change to items not stored at close: Apply updates error 1"), std::string::npos)
        << line;
    EXPECT_NE(line.find("refused here"), std::string::npos) << line;
  }
  std::unique_ptr<tmysqljartable> t;
};

TEST_F(KeptDrops, AFlushThatFailsOnItsOwnNamesItsReasonAndTheEarlierDrop) {
  add("R2");
  EXPECT_FALSE(t->forceflush());
  const std::string line = err().lasterror();
  // Its own refusal first, then the earlier one's.
  const size_t earlier = line.find("; Apply updates error 1 earlier change to items not stored: ");
  ASSERT_NE(earlier, std::string::npos) << line;
  EXPECT_NE(line.substr(0, earlier).find("refused here"), std::string::npos) << line;
  EXPECT_NE(line.substr(earlier).find("refused here"), std::string::npos) << line;
  EXPECT_TRUE(t->forceflush()) << "the drops were told twice";
}

TEST_F(KeptDrops, ACloseNamesThemOnce) {
  t->close();
  expecttoldatclose();
  err().clearerror();
  t->close();
  EXPECT_EQ(err().errorcode, 0) << "told twice: " << err().errormess;
}

TEST_F(KeptDrops, TheDestructorNamesThem) {
  t.reset();
  expecttoldatclose();
}

}  // namespace
}  // namespace brevanth
