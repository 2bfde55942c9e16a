/*
 * Tests the safety and returns tables, from sums and keys worked out in memory to rows written and
 * read through a test database. The table tests share one fixture and fill d, add or update, and
 * flush before they look at the stored cells with SQL. For returns they also cover the change of
 * table layout on opening, both for a newly created table and for an older one with rows in it.
 * Column positions are checked there because new columns must come after the old.
 */
#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "recordtables/tables/returns.h"
#include "recordtables/tables/safety.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// The invoice sum takes ExamA and DispA, the cheque sum ExamB and DispB; other names count in
// neither. In the first case 12.50 + 30 gives 42.5, the cheque gets the 5 of ExamB alone, and
// Other=9 is left out.
TEST(SafetyValues, InvoiceAndChequeSums) {
  struct Case {
    const char* items;
    double invoice;
    double cheque;
  } cases[] = {
      {"ExamA=12.50|DispA=30|ExamB=5|Other=9", 42.5, 5},
      {"", 0, 0},
      {"exama=1|DISPA=2|dispb=3.25|examb=x", 3, 3.25},  // names in any case; no number counts 0
      {"DispA=7", 7, 0},
  };
  for (const auto& c : cases) {
    tzysafety s;
    s.d.safetydata = c.items;
    EXPECT_DOUBLE_EQ(s.Invoicevalue(), c.invoice) << c.items;
    EXPECT_DOUBLE_EQ(s.Chequevalue(), c.cheque) << c.items;
  }
}

// The line number is filled to four digits and only its last four are used: 7 gives 0007 and 12345
// gives 2345. The job number is not filled, so keys differ in length.
TEST(ReturnKeys, JobAndLineInFourDigits) {
  struct Case {
    int32_t job, line;
    const char* key;
  } cases[] = {{12345, 7, "12345-0007"}, {1, 12345, "1-2345"}, {0, 0, "0-0000"}, {88, 9999, "88-9999"}};
  for (const auto& c : cases) {
    returndefn r;
    r.jobnum = c.job;
    r.lineno = c.line;
    EXPECT_EQ(r.makekey(), c.key);
  }
}

class SafetyReturnsTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }
  // The tables are closed here while the connection, a member of the fixture, still exists.
  void TearDown() override {
    safety_.close();
    returns_.close();
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzysafety safety_;
  tzyreturn returns_;
};

TEST_F(SafetyReturnsTables, SafetyRowWrittenFoundAndUpdated) {
  ASSERT_TRUE(safety_.createsafetytable(*conn_.get()));
  EXPECT_EQ(test::tablecolumns(db_, "safety").size(), 11u);
  ASSERT_TRUE(safety_.openprimary(conn_.name()));
  safety_.refreshonfind = false;
  safety_.cleardata();
  safety_.d.jobnum = 4711;
  safety_.d.del_account = "D1";
  safety_.d.inv_account = "I1";
  safety_.d.optician = "OPT";
  // The quote would end an SQL string early if it were written as it stands, so this value tests
  // the quoting on the way in.
  safety_.d.refordno = "R'9";
  safety_.d.entered = "240301101500";
  safety_.d.statuscode = 3;
  safety_.d.safetydata = "ExamA=10|DispA=5";
  safety_.d.lensindex = 1600;
  ASSERT_TRUE(safety_.adddata());
  ASSERT_TRUE(safety_.forceflush()) << zylayererror();

  safety_.cleardata();
  // The job number alone is enough for getself to find the row; the other fields are empty until
  // readdata fills them.
  safety_.d.jobnum = 4711;
  ASSERT_TRUE(safety_.getself());
  ASSERT_TRUE(safety_.readdata());
  EXPECT_EQ(safety_.d.refordno, "R'9");
  EXPECT_EQ(safety_.d.entered, "240301101500");
  EXPECT_EQ(safety_.d.statuscode, 3);
  EXPECT_EQ(safety_.d.lensindex, 1600);
  EXPECT_DOUBLE_EQ(safety_.Invoicevalue(), 15);
  safety_.d.sent = "240302090000";
  safety_.d.chqno = "CHQ1";
  ASSERT_TRUE(safety_.updatedata());
  ASSERT_TRUE(safety_.forceflush()) << zylayererror();
  // The field sent is stored in the column named Veza.
  EXPECT_EQ(db_.cell("SELECT Veza FROM safety WHERE Jobnum = 4711"), "240302090000");
  EXPECT_EQ(db_.cell("SELECT Chqno FROM safety WHERE Jobnum = 4711"), "CHQ1");
}

TEST_F(SafetyReturnsTables, ReturnsCreatedWidenedOnFirstOpenAndWritten) {
  ASSERT_TRUE(returns_.createreturntable(*conn_.get()));
  auto cols = test::tablecolumns(db_, "returns");
  ASSERT_EQ(cols.size(), 37u);
  EXPECT_EQ(cols[28], "Operator");
  EXPECT_EQ(cols[29], "Machine");
  EXPECT_EQ(cols[36], "Completed");
  // Creating the table gives Operator one character, and the first open widens it to five. Both
  // steps are checked, since the five-character operator written below depends on the second.
  EXPECT_EQ(test::columntype(db_, "returns", "Operator"), "char(1)");
  ASSERT_TRUE(returns_.openprimary(conn_.name()));
  returns_.refreshonfind = false;
  EXPECT_EQ(test::columntype(db_, "returns", "Operator"), "varchar(5)");

  returns_.cleardata();
  returns_.d.jobnum = 12345;
  returns_.d.lineno = 7;
  returns_.d.Processtype = U'R';
  returns_.d.Departmentcode = "SURF";
  returns_.d.MachineCode = "GEN1";
  returns_.d.Sph = -250;
  returns_.d.Add = 200;
  returns_.d.Eye = U'L';
  returns_.d.Nett = 12.5;
  returns_.d.OperatorID = "ABCDE";  // five characters, not cut to the created one
  returns_.d.Tracer = "T1";
  returns_.d.Completeddate = "240305";
  ASSERT_TRUE(returns_.adddata());
  ASSERT_TRUE(returns_.forceflush()) << zylayererror();
  EXPECT_EQ(returns_.d.Key1, "12345-0007");
  // Rejected is not set by the test: writing the row stamps it in d, and the stored cell must hold
  // the same text. Only the first six characters, the date, are compared with getyymmdd, as the
  // time is not known beforehand.
  const std::string rejected = returns_.d.Rejected;
  ASSERT_EQ(rejected.size(), 12u);  // stamped with the time of writing
  EXPECT_EQ(rejected.substr(0, 6), getyymmdd(0));
  EXPECT_EQ(db_.cell("SELECT Rejected FROM returns"), rejected);
  EXPECT_EQ(db_.cell("SELECT Operator FROM returns"), "ABCDE");
  EXPECT_EQ(db_.cell("SELECT Machine FROM returns"), "GEN1");
  // ADD is a reserved word in MySQL, so the column name needs its backquotes.
  EXPECT_EQ(db_.cell("SELECT `Add` FROM returns"), "200");

  // The key is rebuilt from job and line, whatever column 0 holds.
  db_.exec("UPDATE returns SET Key1 = 'garbled'");
  // No row is found although JobNum still holds 12345, which shows that the search goes by Key1.
  // The row is therefore loaded with a plain select before it is read.
  ASSERT_EQ(returns_.readreturnsforajob("12345"), 0);
  ASSERT_TRUE(returns_.runsql("select * from `returns`"));
  ASSERT_TRUE(returns_.gotofirst());
  ASSERT_TRUE(returns_.readdata());
  EXPECT_EQ(returns_.d.Key1, "12345-0007");
  EXPECT_EQ(returns_.d.Sph, -250);
  EXPECT_EQ(returns_.d.Eye, U'L');
  EXPECT_DOUBLE_EQ(returns_.d.Nett, 12.5);
  EXPECT_EQ(returns_.d.OperatorID, "ABCDE");
  EXPECT_EQ(returns_.d.Completeddate, "240305");
}

// The old table has 29 columns, with Operator last and one character wide. Opening adds eight
// after it, from Machine at index 29 to Completed at 36, and widens Operator.
TEST_F(SafetyReturnsTables, OldReturnsTableGainsItsColumnsKeepingItsRows) {
  // The table as it was before the machine, staff and completion columns.
  db_.exec(
      "CREATE TABLE returns (Key1 CHAR(16) NOT NULL PRIMARY KEY, JobNum INT(12), LineId INT(5), Rejected CHAR(12), "
      "ProcessType CHAR(1), Department VARCHAR(20), Reason VARCHAR(20), Customer VARCHAR(20), ProductType CHAR(1), "
      "ProductCode VARCHAR(32), LensIndex INT(5), OrgMin CHAR(1), LensForm CHAR(1), LensSource VARCHAR(30), "
      "LensProcessCode CHAR(1), FrameTypeCode CHAR(1), OrderTypeCode INT(5), InventoryCode VARCHAR(30), "
      "InventoryAction CHAR(1), CommercialAction CHAR(1), Qty INT(5), Sph INT(5), Cyl INT(5), Base INT(5), "
      "`Add` INT(5), Eye CHAR(1), Nett FLOAT, Cost FLOAT, Operator CHAR(1))");
  // Jobs 12, 123 and 1234 begin alike on purpose: a search for 123 must not bring in 1234, nor a
  // search for 12 the other two.
  db_.exec("INSERT INTO returns (Key1, JobNum, LineId, Department, Operator) VALUES ('123-0001', 123, 1, 'GLAZE', 'J'), "
           "('123-0002', 123, 2, 'SURF', 'K'), ('1234-0001', 1234, 1, 'QC', 'L'), ('12-0001', 12, 1, 'QC', 'M')");
  ASSERT_TRUE(returns_.openprimary(conn_.name()));
  returns_.refreshonfind = false;
  auto cols = test::tablecolumns(db_, "returns");
  ASSERT_EQ(cols.size(), 37u);
  EXPECT_EQ(cols[28], "Operator");
  EXPECT_EQ(cols[29], "Machine");
  EXPECT_EQ(cols[36], "Completed");
  EXPECT_EQ(test::columntype(db_, "returns", "Operator"), "varchar(5)");

  EXPECT_EQ(returns_.readreturnsforajob("123"), 2);
  // Taken as a pattern, 1_ would match job 12 and 1% every row here, so a count of 0 shows that
  // both characters are searched for literally.
  EXPECT_EQ(returns_.readreturnsforajob("1_"), 0);  // "_" is no wildcard
  EXPECT_EQ(returns_.readreturnsforajob("1%"), 0);
  EXPECT_EQ(returns_.readreturnsforajob("12"), 1);
  // Loaded again because the last search left the row of job 12 in place of these two.
  ASSERT_EQ(returns_.readreturnsforajob("123"), 2);
  ASSERT_TRUE(returns_.gotofirst());
  returns_.readdata();
  EXPECT_EQ(returns_.d.Departmentcode, "GLAZE");
  EXPECT_EQ(returns_.d.OperatorID, "J");
  returns_.d.Glazer = "G7";
  // Five characters go into a column that held one before the open, so this fails if the widening
  // did not reach the existing table.
  returns_.d.OperatorID = "OP123";
  ASSERT_TRUE(returns_.updatedata());
  ASSERT_TRUE(returns_.forceflush()) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT Glazer FROM returns WHERE Key1 = '123-0001'"), "G7");
  EXPECT_EQ(db_.cell("SELECT Operator FROM returns WHERE Key1 = '123-0001'"), "OP123");
}

}  // namespace
}  // namespace brevanth
