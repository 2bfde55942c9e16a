/*
 * Checks sales, KPI, dashboard and trend records at two levels: plain structs turned into text
 * lines and keys, then the same structs stored through their tables on a MySQL server. In the
 * table tests a row is filled in the table's d member, written by adddata or savedata, and checked
 * by SQL sent directly through db_ or by loading it back with readdata. The table must be created
 * and opened before rows are written, and cleardata runs before d is filled so that values of the
 * previous row do not carry over. Setting flushcount to 0 before the writes lets the direct
 * queries see the rows without a separate flush.
 */
#include "recordtables/tables/statistics.h"

#include <gtest/gtest.h>

#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// ---- line forms and keys ----

TEST(StatisticsLines, SalesLineQuotesAFieldWithACommaAndReadsBack) {
  salesdefn s;
  s.clear();
  s.jobno = "J1";
  s.customer = "C,1";
  s.qty = 2;
  s.list = 10.5;
  s.ordertype = U'R';
  s.Source = "WEB";
  // Amounts are written with two decimals, so 10.5 becomes 10.50. The product was not set and
  // stays an empty field without quotes, while the target that clear() left at -1 is written out
  // as -1.
  const std::string line = s.encodesalesdata();
  EXPECT_EQ(line, "J1,\"C,1\",,0,0,2,10.50,0.00,0.00,R,-1,WEB");
  salesdefn back;
  back.decodesalesdata(line);
  EXPECT_EQ(back.jobno, "J1");
  EXPECT_EQ(back.customer, "C,1");
  EXPECT_EQ(back.qty, 2);
  EXPECT_DOUBLE_EQ(back.list, 10.5);
  EXPECT_EQ(back.ordertype, U'R');
  EXPECT_EQ(back.Target, -1);
  EXPECT_EQ(back.Source, "WEB");
}

// Quantity and the three amounts are summed as they stand: nett is 10 + 5 = 15 and list is 1 + 2 =
// 3, not multiplied by the quantities 2 and 3. Job, target and order type are not taken from the
// lines, so the total keeps its own job and the defaults set by clear().
TEST(StatisticsLines, SalesLinesAddUpIntoTotals) {
  salesdefn total;
  total.clear();
  total.jobno = "KEEP";
  EXPECT_TRUE(total.addsalesdata("J1,C1,P,0,0,2,1.00,10.00,0.50,R,5,X"));
  EXPECT_TRUE(total.addsalesdata("J2,C2,P,0,0,3,2.00,5.00,0.25,S,7,Y"));
  EXPECT_EQ(total.qty, 5);
  EXPECT_DOUBLE_EQ(total.nett, 15);
  EXPECT_DOUBLE_EQ(total.list, 3);
  EXPECT_DOUBLE_EQ(total.cost, 0.75);
  EXPECT_EQ(total.Target, -1);
  EXPECT_EQ(total.jobno, "KEEP");
  EXPECT_EQ(total.ordertype, U' ');
}

// Decoding overwrites what the struct held before, so the old JobID does not survive an empty
// line. Missing KPI numbers get different defaults: -1 for line, order type and target days, but 0
// for the quantity.
TEST(StatisticsLines, DecodersNeverFail) {
  KPIDataDefn k;
  k.JobID = "junk";
  k.decodeKPIdata("");
  EXPECT_EQ(k.JobID, "");
  EXPECT_EQ(k.lineid, -1);
  EXPECT_EQ(k.OrderType, -1);
  EXPECT_EQ(k.Targetdays, -1);
  EXPECT_EQ(k.Qty, 0);

  // Short line, non-numbers: the missing fields empty, the bad numbers 0.
  salesdefn s;
  s.decodesalesdata("J9,C9,P9,abc");
  EXPECT_EQ(s.jobno, "J9");
  EXPECT_EQ(s.entered, 0);
  EXPECT_EQ(s.Source, "");
  // A missing order type decodes to character 0, not to the space that clear() leaves.
  EXPECT_EQ(s.ordertype, 0u);
}

TEST(StatisticsLines, KpiLineRoundTrip) {
  KPIDataDefn k;
  k.clear();
  k.JobID = "123";
  k.lineid = 4;
  k.Key1 = k.makekey();
  k.CustomerAccount = "AC1";
  k.OrderType = 2;
  k.Targetdays = 5;
  k.LensIndex = 150;
  k.Coat = "HC, blue";
  k.Qty = 2;
  k.TotalNett = 12.345;
  k.JobSource = "EDI";
  EXPECT_EQ(k.Key1, "123-0004");
  KPIDataDefn back;
  back.decodeKPIdata(k.encodeKPIdata());
  EXPECT_EQ(back.Key1, "123-0004");
  EXPECT_EQ(back.lineid, 4);
  EXPECT_EQ(back.OrderType, 2);
  EXPECT_EQ(back.Targetdays, 5);
  EXPECT_EQ(back.LensIndex, 150);
  EXPECT_EQ(back.Coat, "HC, blue");
  EXPECT_EQ(back.Qty, 2);
  // The line carries two decimals, so 12.345 comes back as 12.35 and a round trip loses anything
  // finer.
  EXPECT_DOUBLE_EQ(back.TotalNett, 12.35);
  EXPECT_EQ(back.JobSource, "EDI");
}

// Parts are put in upper case and cut to 6, 6, 4 and 4 characters. Page and row are also padded to
// their widths, but the column is not: without a column the key ends with the two spaces that pad
// R1.
TEST(StatisticsKeys, DashCellKeys) {
  struct Case {
    const char* date;
    const char* page;
    const char* row;
    const char* col;
    const char* want;
  } cases[] = {
      {"220101", "p1", "r1", "", "220101P1    R1  "},
      {"220101", "p1", "r1", "c1", "220101P1    R1  C1"},
      {"2201011", "pagetoolong", "row12", "col12", "220101PAGETOROW1COL1"},
  };
  for (const auto& c : cases) {
    dashdefn d;
    d.pdate = c.date;
    d.pagestr = c.page;
    d.rowstr = c.row;
    d.colstr = c.col;
    EXPECT_EQ(d.makekey(), c.want) << c.date << " " << c.page;
  }
}

// The full key is customer padded with stars to 10, category 1, date 6 and code padded with spaces
// to 10, which makes 27. The part key stops before the code, at 17 characters.
TEST(StatisticsKeys, TrendKeyIsTwentySevenCharactersStoredTrimmed) {
  tzytrends t;
  t.d.Customerid = "ab1";
  t.d.Datecat = U'm';
  t.d.Startdate = "220101";
  t.d.Trendcode = "SALES";
  EXPECT_EQ(t.makekey(), "AB1*******M220101SALES     ");
  EXPECT_EQ(t.partkey(), "AB1*******M220101");
}

// ---- the tables on the server ----

class StatisticsTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }
  // Returns the first column of the first row. The two marker texts keep "no row" and "SQL NULL"
  // apart in a failed comparison.
  std::string one(const std::string& sql) {
    auto rows = db_.query(sql);
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("<null>");
  }

  // The connection is built from the database and the folder, so it must be declared after them;
  // it is then also destroyed before them.
  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

TEST_F(StatisticsTables, SalesRowsWrittenReadAndLoadedByJob) {
  tzysales t;
  ASSERT_TRUE(t.createsalestable(*conn_.get()));
  EXPECT_EQ(one("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'sales' AND COLUMN_NAME = 'Product'"),
            "char");
  // SHOW INDEX gives one row for each indexed column, so the 3 counts index columns.
  EXPECT_EQ(db_.query("SHOW INDEX FROM sales").size(), 3u);
  ASSERT_TRUE(t.opencolumn(conn_.name(), 0));
  t.flushcount = 0;
  // Two rows of one job: there is no primary key to refuse the second.
  for (const char* product : {"SV1", "HC"}) {
    t.cleardata();
    t.d.jobno = "101";
    t.d.customer = "AC1";
    t.d.product = product;
    t.d.qty = 2;
    t.d.nett = 12.5;
    t.d.ordertype = U'R';
    t.d.Target = 3;
    ASSERT_TRUE(t.adddata());
  }
  t.cleardata();
  t.d.jobno = "102";
  ASSERT_TRUE(t.adddata());
  EXPECT_EQ(one("SELECT COUNT(*) FROM sales"), "3");
  // The rows before this one had target 3; the -1 shows that cleardata reset it.
  EXPECT_EQ(one("SELECT Target FROM sales WHERE Job = 102"), "-1");

  ASSERT_TRUE(t.loadjobdata("101"));
  EXPECT_EQ(t.numberofrecords(), 2);
  // The two rows of job 101 differ in product alone, so the checks below leave the product out and
  // hold whichever row comes first.
  ASSERT_TRUE(t.gotofirst());
  t.readdata();
  EXPECT_EQ(t.d.jobno, "101");
  EXPECT_EQ(t.d.customer, "AC1");
  EXPECT_EQ(t.d.qty, 2);
  EXPECT_DOUBLE_EQ(t.d.nett, 12.5);
  EXPECT_EQ(t.d.ordertype, U'R');
  EXPECT_EQ(t.d.Target, 3);

  // A job text that tries to widen the selection stays one value.
  EXPECT_TRUE(t.loadjobdata("x\" or \"1\" = \"1")) << zylayererror();
  EXPECT_EQ(t.numberofrecords(), 0);
  EXPECT_EQ(one("SELECT COUNT(*) FROM sales"), "3");
  t.close();
}

TEST_F(StatisticsTables, NarrowSalesProductColumnIsWidenedAtOpen) {
  db_.exec("CREATE TABLE sales (Job INT(10) NOT NULL, Customer CHAR(10), Product CHAR(20), Entered INT(10), "
           "Veza INT(10), Qty INT(10), List FLOAT, Nett FLOAT, Cost FLOAT, Ordertype CHAR(1), Target SMALLINT(10), "
           "Source CHAR(3))");
  // This row must survive the change of the column type at open.
  db_.exec("INSERT INTO sales (Job, Customer, Product) VALUES (7, 'AC1', 'OLD')");
  tzysales t;
  ASSERT_TRUE(t.createsalestable(*conn_.get()));  // present: left alone
  ASSERT_TRUE(t.opencolumn(conn_.name(), 0));
  EXPECT_EQ(one("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'sales' AND COLUMN_NAME = 'Product'"),
            "varchar(32)");
  EXPECT_EQ(t.limitcount, -1);
  ASSERT_TRUE(t.gotofirst());
  t.readdata();
  EXPECT_EQ(t.d.product, "OLD");
  t.cleardata();
  t.d.jobno = "8";
  // Exactly fills the widened column; the original CHAR(20) could not hold it.
  t.d.product = std::string(32, 'P');
  t.flushcount = 0;
  ASSERT_TRUE(t.adddata());
  EXPECT_EQ(one("SELECT Product FROM sales WHERE Job = 8"), std::string(32, 'P'));
  t.close();
}

TEST_F(StatisticsTables, KpiKeyWrittenFromJobAndLineAndPrefixLoad) {
  tzykpi t;
  ASSERT_TRUE(t.createKPIDatatable(*conn_.get()));
  ASSERT_TRUE(t.openprimary(conn_.name()));
  EXPECT_EQ(t.numberoffields(), 26);
  t.flushcount = 0;
  struct Line {
    const char* job;
    int line;
  } lines[] = {{"123", 4}, {"123", 5}, {"1234", 1}, {"12_4", 1}, {"999", 1}};
  for (const auto& l : lines) {
    t.cleardata();
    t.d.JobID = l.job;
    t.d.lineid = l.line;
    // adddata builds the key from job and line itself and replaces what the caller put here.
    t.d.Key1 = "ignored";
    t.d.TotalNett = 9.99;
    ASSERT_TRUE(t.adddata());
    EXPECT_EQ(t.d.Key1, t.d.makekey());
  }
  EXPECT_EQ(one("SELECT JobID FROM kpidata WHERE Key1 = '123-0004'"), "123");
  EXPECT_EQ(one("SELECT LineId FROM kpidata WHERE Key1 = '123-0004'"), "4");

  // No "-" after the job in the pattern: 123 also selects 1234.
  ASSERT_TRUE(t.loadjobdata("123"));
  EXPECT_EQ(t.numberofrecords(), 3);
  // "_" matches itself only.
  ASSERT_TRUE(t.loadjobdata("12_"));
  // As a wildcard the underscore would also match the rows of 123 and 1234, four in all; taken
  // literally, it leaves 12_4 alone.
  EXPECT_EQ(t.numberofrecords(), 1);

  t.cleardata();
  t.d.JobID = "999";
  t.d.lineid = 1;
  ASSERT_TRUE(t.loadjobdata("999"));
  // The row is found from the job and line put in d before the load, so loading must leave d as it
  // was.
  ASSERT_TRUE(t.getself());
  EXPECT_TRUE(t.readdata());
  EXPECT_DOUBLE_EQ(t.d.TotalNett, 9.99);
  EXPECT_EQ(t.d.OrderType, -1);
  t.close();
}

TEST_F(StatisticsTables, KpiTableWithoutJobSourceGetsTheColumn) {
  tzykpi maker;
  ASSERT_TRUE(maker.createKPIDatatable(*conn_.get()));
  // Puts the table back to a layout without the column, which the open below has to add.
  db_.exec("ALTER TABLE kpidata DROP COLUMN JobSource");
  tzykpi t;
  ASSERT_TRUE(t.openprimary(conn_.name()));
  EXPECT_EQ(one("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                "TABLE_NAME = 'kpidata' AND COLUMN_NAME = 'JobSource'"),
            "varchar(6)");
  t.close();
  // The next open finds all columns and changes nothing.
  ASSERT_TRUE(t.openprimary(conn_.name()));
  EXPECT_EQ(t.numberoffields(), 26);
  // False here means there was nothing to alter.
  EXPECT_FALSE(t.altertable());
  t.close();
}

TEST_F(StatisticsTables, DashCellsFoundByDatePageRowAndColumn) {
  tzydash t;
  ASSERT_TRUE(t.createdashtable(*conn_.get()));
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.flushcount = 0;
  struct Cell {
    const char* date;
    const char* page;
    const char* row;
    const char* col;
    const char* value;
  } cells[] = {{"220101", "p1", "r1", "c1", "10"}, {"220101", "p1", "r1", "", "20"}, {"220102", "p1", "r1", "c1", "30"}};
  for (const auto& c : cells) {
    t.cleardata();
    t.d.pdate = c.date;
    t.d.pagestr = c.page;
    t.d.rowstr = c.row;
    t.d.colstr = c.col;
    t.d.valstr = c.value;
    ASSERT_TRUE(t.adddata());
  }
  EXPECT_EQ(one("SELECT Value FROM dash WHERE Key1 = '220101P1    R1  C1'"), "10");
  EXPECT_EQ(t.finddash("220101", "P1", "R1", "C1"), "10");
  EXPECT_EQ(t.finddash("220101", "p1", "r1", ""), "20");
  EXPECT_EQ(t.d.keyval, "220101P1    R1  ");
  EXPECT_EQ(t.finddash("220102", "p1", "r1", "c1"), "30");
  // Not stored: empty although a nearest row exists on either side.
  EXPECT_EQ(t.finddash("220101", "p1", "r1", "c0"), "");
  // Key parts sort as text: C0 above falls between the cell without a column and C1, and R2 falls
  // between the last cell of 220101 and the first of 220102.
  EXPECT_EQ(t.finddash("220101", "p1", "r2", ""), "");
  t.close();
}

TEST_F(StatisticsTables, TrendSavedTwiceKeepsOneRowWithTheSecondValue) {
  tzytrends t;
  ASSERT_TRUE(t.createTrendsdatatable(*conn_.get()));
  ASSERT_TRUE(t.openprimary(conn_.name()));
  t.flushcount = 0;
  for (const char* value : {"100", "250"}) {
    t.cleardata();
    t.d.Customerid = "ab1";
    t.d.Datecat = U'm';
    t.d.Startdate = "220101";
    t.d.Trendcode = "SALES";
    t.d.Trendval = value;
    // Unlike adddata, savedata accepts a key that is already stored and replaces that row's value.
    ASSERT_TRUE(t.savedata());
  }
  auto rows = db_.query("SELECT Trendkey, Trendval, DateCat FROM trends");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or(""), "AB1*******M220101SALES");
  EXPECT_EQ(rows[0][1].value_or(""), "250");
  // The category is stored as given, in lower case; it is put in upper case just for the key.
  EXPECT_EQ(rows[0][2].value_or(""), "m");

  db_.exec("INSERT INTO trends VALUES ('X*********Y220101A', 'x', 'Y', '220101', 'A', '1', '')");
  const int32_t limit = t.limitcount;
  EXPECT_EQ(t.loadall(), 2);
  // Loading all rows must leave the caller's row limit unchanged.
  EXPECT_EQ(t.limitcount, limit);
  t.cleardata();
  t.d.Customerid = "x";
  t.d.Datecat = U'y';
  t.d.Startdate = "220101";
  t.d.Trendcode = "A";
  // Lower-case x and y still find the row inserted in upper case, because the lookup goes through
  // the key.
  ASSERT_TRUE(t.getself());
  t.readdata();
  EXPECT_EQ(t.d.Trendval, "1");
  // A duplicate key is refused by adddata and reported.
  EXPECT_FALSE(t.adddata());
  t.close();
}

}  // namespace
}  // namespace brevanth
