// The SQLite connection components on a database file: open, select, apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/clientdataset.h"
#include "platform/db/zeos.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Fixture for a small database in a temporary directory, with the components chained as
// connection, query, provider and client dataset. Each test sets the query's SQL itself before it
// opens anything.
class DbSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    zc.Protocol = "sqlite-3";
    zc.Database = (dir.path() / "lab.db").string();
    zc.Connect();
    zc.ExecuteDirect(
        "CREATE TABLE jobs (AutoJobnum INTEGER PRIMARY KEY, OrderId VARCHAR(40) NOT NULL, JobData TEXT,"
        " Total REAL, Entered DATETIME)");
    // The descending unique index serves two tests: one reads its flags back, the other needs it
    // to refuse a second 'B2'.
    zc.ExecuteDirect("CREATE UNIQUE INDEX byorder ON jobs (OrderId DESC)");
    zc.ExecuteDirect(
        "INSERT INTO jobs VALUES (1, 'A1', 'x=1', 1.25, '2024-01-02 03:04:05'), (2, 'B2', NULL, NULL, NULL)");
    zq.SetConnection(&zc);
    dsp.DataSet = &zq;
    dsp.UpdateMode = upWhereKeyOnly;
    cds.SetProvider(&dsp);
  }
  // Reads the table through a query of its own, so the result shows what the database holds and
  // not what zq or cds keep in memory. A NULL JobData comes out as "-", as in "3/C3/-".
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    TZQuery r;
    r.SetConnection(&zc);
    r.SetSQL("SELECT AutoJobnum, OrderId, COALESCE(JobData, '-') AS j FROM jobs ORDER BY AutoJobnum");
    r.Open();
    for (; !r.Eof(); r.Next())
      out.push_back(r.Fields(0).AsString() + "/" + r.Fields(1).AsString() + "/" + r.Fields(2).AsString());
    return out;
  }
  // Members are destroyed in reverse order, so the directory must stay first: it then goes after
  // the connection that has the file open.
  test::TempDir dir;
  TZConnection zc;
  TZQuery zq;
  TDataSetProvider dsp;
  TClientDataSet cds;
};

TEST_F(DbSQLite, OpenSelectTypesAndIndexes) {
  EXPECT_TRUE(zc.IsSQLite());
  EXPECT_FALSE(zc.ServerVersionStr().empty());
  zq.SetSQL("SELECT * FROM jobs WHERE OrderId = :id");
  zq.ParamByName("id").SetAsString("A1");
  zq.Open();
  ASSERT_EQ(zq.RecordCount(), 1);
  EXPECT_EQ(zq.FieldByName("AutoJobnum").DataType(), ftLargeint);
  EXPECT_EQ(zq.FieldByName("OrderId").DataType(), ftString);
  EXPECT_EQ(zq.FieldByName("OrderId").Size(), 40);
  EXPECT_EQ(zq.FieldByName("JobData").DataType(), ftMemo);
  EXPECT_EQ(zq.FieldByName("Total").DataType(), ftFloat);
  EXPECT_DOUBLE_EQ(zq.FieldByName("Total").AsFloat(), 1.25);
  EXPECT_EQ(zq.FieldByName("Entered").DataType(), ftDateTime);
  EXPECT_EQ(zq.FieldByName("Entered").AsString(), "2024-01-02 03:04:05");
  TIndexDefs& defs = zq.IndexDefs();
  ASSERT_EQ(defs.Count(), 2);
  // SQLite makes no separate index for an INTEGER PRIMARY KEY, yet the key must still be listed,
  // ahead of the created index.
  EXPECT_EQ(defs[0].Fields, "AutoJobnum");
  EXPECT_TRUE(defs[0].Options & ixPrimary);
  EXPECT_EQ(defs[1].Name, "byorder");
  EXPECT_TRUE(defs[1].Options & ixUnique);
  EXPECT_TRUE(defs[1].Options & ixDescending);
  std::vector<std::string> names;
  zc.GetTableNames("", names);
  EXPECT_EQ(names, std::vector<std::string>{"jobs"});
  zq.SetSQL("SELEKT");
  EXPECT_THROW(zq.Open(), EDatabaseError);
}

TEST_F(DbSQLite, ClientDatasetAppliesItsChanges) {
  zq.SetSQL("SELECT * FROM jobs");
  cds.Open();
  EXPECT_EQ(cds.RecordCount(), 2);
  ASSERT_TRUE(cds.Locate("OrderId", "B2"));
  EXPECT_TRUE(cds.FieldByName("JobData").IsNull());
  // An edit, an append and a delete are left pending together, so one ApplyUpdates has to carry
  // all three kinds of change.
  cds.Edit();
  cds.FieldByName("JobData").SetAsString("it's \"new\"");
  cds.Post();
  cds.Append();
  // AutoJobnum is left unset. SQLite gives the highest key plus one, here 3, and the dataset must
  // show that number after applying without being reopened.
  cds.FieldByName("OrderId").SetAsString("C3");
  cds.Post();
  ASSERT_TRUE(cds.Locate("OrderId", "A1"));
  cds.Delete();
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2/B2/it's \"new\"", "3/C3/-"}));
  ASSERT_TRUE(cds.Locate("OrderId", "C3"));
  EXPECT_EQ(cds.FieldByName("AutoJobnum").AsInteger(), 3);
  // A refused row stays pending.
  cds.Append();
  // 'B2' is still in the table, so the unique index refuses this insert. CancelUpdates then drops
  // the pending row, which takes the count from three back to two.
  cds.FieldByName("OrderId").SetAsString("B2");
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);
  EXPECT_EQ(cds.ChangeCount(), 1);
  cds.CancelUpdates();
  EXPECT_EQ(cds.RecordCount(), 2);
}

TEST_F(DbSQLite, ResolvingToTheQueryUsesItsWhereMode) {
  zq.SetSQL("SELECT * FROM jobs");
  dsp.ResolveToDataSet = true;
  zq.WhereMode = wmWhereAll;
  cds.Open();
  ASSERT_TRUE(cds.Locate("OrderId", "A1"));
  cds.Edit();
  cds.FieldByName("JobData").SetAsString("mine");
  cds.Post();
  // Changes a column the pending edit does not touch. With wmWhereAll the old Entered value is
  // part of the match, so no row is found and one error is counted.
  zc.ExecuteDirect("UPDATE jobs SET Entered = '2025-01-01 00:00:00' WHERE AutoJobnum = 1");
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);  // the row changed meanwhile
  // The refused edit is still pending, so it is applied again without a new Edit. Matching by key
  // alone finds row 1 despite its changed Entered.
  zq.WhereMode = wmWhereKeyOnly;
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(Rows()[0], "1/A1/mine");
}

}  // namespace
}  // namespace brevanth
