/*
 * Checks the table that holds one ERP number per job version and type, and the request log beside
 * it. The key tests need no server; the fixture creates both tables, and openboth opens them and
 * links the log into the ERP table, so that adderp also writes a log row for a number it tries to
 * store. What was stored is mostly read back by direct queries, independent of the table objects
 * under test.
 */
#include "recordtables/tables/erp.h"

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

TEST(ErpKeys, ErpKeyAndItsReading) {
  struct Case {
    const char* job;
    const char* version;
    char32_t type;
    // Ten digits of job number, two of version and the type letter: job 12345678, version 2, type
    // S gives 0012345678 + 02 + S. An empty version is written as 00.
    const char* key;
  } cases[] = {
      {"12345678", "2", U'S', "001234567802S"},
      {"12345678", "", U'P', "001234567800P"},
      {"0", "10", U'I', "000000000010I"},
  };
  for (const auto& c : cases) {
    erpdefn d;
    d.jobnum = c.job;
    d.version = c.version;
    d.erptype = c.type;
    EXPECT_EQ(d.makekey(), c.key);
  }
}

TEST(ErpKeys, LogKeyOfARequest) {
  erplogdefn d;
  d.datetime = "210630101500";
  d.processcode = "x";
  d.uniqueid = "ab12-1";
  // Twelve characters of date and time, then the process code in exactly two, then the id, all in
  // upper case. "x" is filled up with a blank, and "BXY" below is cut to "BX".
  EXPECT_EQ(d.makekey(), "210630101500X AB12-1");
  d.processcode = "BXY";
  EXPECT_EQ(d.makekey(), "210630101500BXAB12-1");
}

class ErpTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(erp_.createerptable(*conn_.get()));
    ASSERT_TRUE(log_.createerplogtable(*conn_.get()));
  }
  // Both tables are closed while the connection they were opened on still exists.
  void TearDown() override {
    erp_.close();
    log_.close();
  }
  // Kept apart from SetUp because one test replaces the ERP table before opening it. A failed
  // ASSERT leaves only this helper.
  void openboth() {
    ASSERT_TRUE(erp_.opentable(conn_.name()));
    ASSERT_TRUE(log_.opentable(conn_.name()));
    erp_.refreshonfind = false;
    log_.refreshonfind = false;
    erp_.erplog = &log_;
  }
  std::vector<test::Row> logrows() {
    return db_.query("SELECT Keyval, ProcessCode, UniqueID, Request, StatusCode, Response FROM erplog ORDER BY Keyval");
  }

  // The connection is built from the database and the folder, so both must be declared before it.
  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzyerp erp_;
  tzyerplog log_;
};

TEST_F(ErpTables, NumberRecordedOnceAndLogged) {
  openboth();
  ASSERT_TRUE(erp_.adderp(12345678, "2", "SO1001", "{guid-1}", U'S'));
  auto rows = db_.query("SELECT Jobnumver, erptype, erpnum, erpdate, erptime, erpkey FROM erp");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "001234567802S");
  EXPECT_EQ(rows[0][1].value_or(""), "S");
  EXPECT_EQ(rows[0][2].value_or(""), "SO1001");
  EXPECT_EQ(rows[0][3].value_or("").size(), 6u);  // today, stamped on write
  EXPECT_EQ(rows[0][4].value_or("").size(), 6u);
  EXPECT_EQ(rows[0][5].value_or(""), "{guid-1}");
  auto logs = logrows();
  ASSERT_EQ(logs.size(), 1u);
  // The log's process code is an X followed by the type, and its id is job and version joined by a
  // hyphen.
  EXPECT_EQ(logs[0][1].value_or(""), "XS");
  EXPECT_EQ(logs[0][2].value_or(""), "12345678-2");
  EXPECT_EQ(logs[0][3].value_or(""), "SO1001");
  EXPECT_EQ(logs[0][5].value_or(""), "");
  EXPECT_EQ(logs[0][0].value_or("").substr(12), "XS12345678-2");

  // The same number again, in any letter case: nothing is written anywhere.
  EXPECT_FALSE(erp_.adderp(999, "", "so1001", "", U'S'));
  EXPECT_EQ(db_.query("SELECT * FROM erp").size(), 1u);
  EXPECT_EQ(logrows().size(), 1u);
}

TEST_F(ErpTables, JobVersionWithAnotherNumberTakesTheNewOne) {
  db_.exec("INSERT INTO erp VALUES ('000000007701I', 'I', 'INV-OLD', '240101', '101010', 'k')");
  openboth();
  // The insert meets the existing key 0000000077 + 01 + I, so adderp returns false, but the row's
  // number is replaced all the same. A false result therefore does not mean that nothing changed.
  EXPECT_FALSE(erp_.adderp(77, "1", "INV-NEW", "k2", U'I'));
  EXPECT_EQ(db_.query("SELECT erpnum FROM erp WHERE Jobnumver = '000000007701I'")[0][0].value_or(""), "INV-NEW");
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM erp")[0][0].value_or(""), "1");
  auto logs = logrows();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0][1].value_or(""), "XI");
  EXPECT_NE(logs[0][5].value_or("").find("Key violation"), std::string::npos) << logs[0][5].value_or("");
  // A refused number is not counted as recorded: it may be tried again.
  EXPECT_FALSE(erp_.adderp(77, "1", "INV-NEW", "k2", U'I'));
  EXPECT_EQ(logrows().size(), 2u);
}

TEST_F(ErpTables, FindersByJobVersionAndByNumber) {
  db_.exec("INSERT INTO erp VALUES ('001234567802S', 'S', 'SO1', '240101', '101010', ''), "
           "('000000000500P', 'P', 'PO\"9', '240101', '101010', '')");
  openboth();
  // Besides returning the number, a hit fills d from the row and sets loadederpnumfound; the miss
  // further down clears the flag again.
  EXPECT_EQ(erp_.findloadederpnum("12345678", "2", U'S'), "SO1");
  EXPECT_TRUE(erp_.loadederpnumfound);
  EXPECT_EQ(erp_.d.jobnum, "12345678");
  EXPECT_EQ(erp_.d.version, "2");
  EXPECT_EQ(erp_.d.erptype, U'S');
  EXPECT_EQ(erp_.findloadederpnum("12345678", "3", U'S'), "");
  EXPECT_FALSE(erp_.loadederpnumfound);

  // Job 5 without a version is looked up as 0000000005 + 00 + P. The type is part of the key, so
  // the same job under S finds nothing.
  EXPECT_EQ(erp_.finderpnum("5", "", U'P'), "PO\"9");
  EXPECT_EQ(erp_.d.version, "");  // "00" reads as no version
  EXPECT_EQ(erp_.finderpnum("5", "", U'S'), "");
  // The double quote is part of the stored number, so the search has to carry it as data. The last
  // search in this test must likewise be compared as plain text and match no row.
  EXPECT_EQ(erp_.findcorvadinenum("PO\"9"), "5");
  EXPECT_EQ(erp_.findcorvadinenum("SO1"), "12345678");
  EXPECT_EQ(erp_.findcorvadinenum("SO2\" or \"1\"=\"1"), "");
}

TEST_F(ErpTables, MessageInPlaceOfANumberIsStoredButNotKept) {
  openboth();
  erp_.cleardata();
  erp_.d.jobnum = "1";
  erp_.d.erptype = U'S';
  erp_.d.erpnum = "The error";
  // Date and time given by the caller are stored as they are; the stamp with the current time
  // applies when they are left out, as in adderp.
  erp_.d.erpdate = "240229";
  erp_.d.erptime = "235959";
  ASSERT_TRUE(erp_.adddata());
  // The text reaches the table, but the field is emptied afterwards so that a caller does not take
  // the message for a number.
  EXPECT_EQ(erp_.d.erpnum, "");
  auto rows = db_.query("SELECT erpnum, erpdate, erptime FROM erp");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "The error");
  EXPECT_EQ(rows[0][1].value_or(""), "240229");
  EXPECT_EQ(rows[0][2].value_or(""), "235959");
}

TEST_F(ErpTables, OldErpTableGetsItsKeyColumn) {
  db_.exec("DROP TABLE erp");
  db_.exec("CREATE TABLE erp (Jobnumver VARCHAR(13) NOT NULL PRIMARY KEY, erptype CHAR(1), erpnum VARCHAR(10), "
           "erpdate CHAR(6), erptime CHAR(6))");
  db_.exec("INSERT INTO erp VALUES ('000000000100S', 'S', 'A1', '240101', '101010')");
  ASSERT_TRUE(erp_.opentable(conn_.name()));
  // The table was created with five columns; opentable has added the sixth, erpkey, and the row
  // from before reads it as empty.
  EXPECT_EQ(erp_.numberoffields(), 6);
  EXPECT_TRUE(erp_.discarderrors);
  // The list of recorded numbers exists only between opentable and close, which sets it back to
  // null.
  ASSERT_NE(erp_.erpnumaddedlist, nullptr);
  ASSERT_TRUE(erp_.gotofirst());
  erp_.readdata();
  EXPECT_EQ(erp_.d.jobnum, "1");
  EXPECT_EQ(erp_.d.erpkey, "");
  erp_.close();
  EXPECT_EQ(erp_.erpnumaddedlist, nullptr);
}

TEST_F(ErpTables, LogRequestsInOneSecondGetKeysOfTheirOwn) {
  openboth();
  // Taken before the first request as a lower bound. Both parts have a fixed width, so comparing
  // the strings compares the times.
  const std::string before = getyymmdd(0) + nowhhmmss(false);
  ASSERT_TRUE(log_.adderplog("AC1", "BX", "CreateBox", "S", "ok"));
  // Same code and id at once: the first key is taken, the retry gets the next second.
  ASSERT_TRUE(log_.adderplog("AC1", "BX", "CreateBox", "S", "ok again"));
  auto logs = logrows();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0][0], logs[1][0]);
  EXPECT_GE(logs[0][0].value_or("").substr(0, 12), before);
  EXPECT_EQ(logs[0][0].value_or("").substr(12), "BXAC1");
  EXPECT_EQ(logs[1][5].value_or(""), "ok again");

  ASSERT_TRUE(log_.gotofirst());
  log_.readdata();
  // readdata splits the key again: the first twelve characters become datetime, and the id is what
  // follows the two of the process code.
  EXPECT_EQ(log_.d.datetime, logs[0][0].value_or("").substr(0, 12));
  EXPECT_EQ(log_.d.uniqueid, "AC1");
  EXPECT_TRUE(log_.getself());
}

}  // namespace
}  // namespace brevanth
