// Adding, updating and deleting orders against the real server: job numbers,
// the duplicate-number recovery, the writing rules, and the upgrade script.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/upgradescript.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::anyline;
using test::OrderDbTest;

// Runs adds, updates and deletes through the module's order table and checks what was stored with
// SQL sent through db_. SetUp only creates the tables; rows that must exist before the module
// opens go in ahead of start. After a call, pp, pperr and perrmess carry the result, and the log
// shows the steps taken.
class OrderWriteTest : public OrderDbTest {
 protected:
  void SetUp() override { maketables(); }

  // Opens the module with the counter at `counter` and an empty full selection.
  void start(int counter = 1000) {
    // The counter holds the last number taken, so 1000 makes 1001 the first new one. IDField is
    // the primary key, so start fits only once into a test.
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '" + std::to_string(counter) + "')");
    open();
    // The condition is false for every row, but the result still has all the columns, and an add
    // can only fill columns that the selection has.
    m_.RunSQLRequest("select * from orders where 1>1");
    ASSERT_TRUE(m_.RunSQLSuccess);
  }

  static tdborderrec record(const std::string& account, const std::string& reference, int status = 10) {
    tdborderrec r;
    r.Accountno = account;
    r.Reference = reference;
    r.OrderId = makeorderidkey(account, reference, false);
    r.OrderStatus = status;
    r.EnteredDate = "2112010900";
    return r;
  }

  // Asks the server, not the loaded rows. The name is pasted into the statement, so it must be
  // valid SQL as it stands.
  std::string column(const std::string& name, int jobnum) {
    return db_.cell("SELECT " + name + " FROM orders WHERE AutoJobnum = " + std::to_string(jobnum));
  }
  std::string counter() { return db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextNum'"); }
  const StringList& orderlog() { return m_.QVROrderds->loglist; }
};

TEST_F(OrderWriteTest, AddsWithTheNextNumberOrTheKeptOne) {
  start();
  TDBorder& o = order();
  struct Case {
    const char* name;
    bool keep;
    int32_t jobnum;  // the record's number before the add
    int expected;
    const char* counter;
  };
  // The cases share one table and one counter, so their order counts: 1000 gives 1001, then 1002,
  // because a number of 0 cannot be kept, and the kept 777 leaves the counter at 1002.
  const std::vector<Case> cases = {
      {"the next number", false, 0, 1001, "1001"},
      {"keep asked without a number", true, 0, 1002, "1002"},
      {"a kept number", true, 777, 777, "1002"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o.orderrec = record("ACC1", "R" + std::to_string(++n));
    o.orderrec.AutoJobnum = c.jobnum;
    o.KeepJobNo = c.keep;
    StringList lines;
    o.addrecord(lines);
    EXPECT_TRUE(o.pp) << o.perrmess;
    // The wish to keep a number holds for one add; left set, it would make the next add reuse the
    // number still in the record.
    EXPECT_FALSE(o.KeepJobNo);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(o.orderrec.AutoJobnum, c.expected);
    EXPECT_EQ(column("OrderId", c.expected), makeorderidkey("ACC1", "R" + std::to_string(n), false));
    EXPECT_EQ(counter(), c.counter);
  }
  EXPECT_TRUE(anyline(orderlog(), "Retain Job No:777 ACC1 R3"));
  EXPECT_TRUE(anyline(orderlog(), "Job:1001"));
  EXPECT_EQ(m_.NextNuminc, 1);
}

TEST_F(OrderWriteTest, NewRowsCarryEveryColumnAndSignedTotals) {
  start();
  TDBorder& o = order();
  o.orderrec = record("ACC1", "Crédit 'x'", 99);
  tdborderrec& r = o.orderrec;
  r.ReceivedDate = "2112070800";
  r.Job_Data = "SPH=-1.00;-1.25\nCYL=0;0";
  r.Track_Data = "track";
  r.JobTray = "T12";
  r.TargetDays = 5;
  r.Totallist = -12.5;  // a credit
  r.TotalNett = -10;
  r.Totalcost = -4;
  r.Totalpost = 2;
  r.Suppliercode = "SUP";
  r.SupplierStatus = 3;
  r.FrameStatus = true;
  r.Attributes = "AB";
  r.Version = "1";
  o.addrecord();
  ASSERT_TRUE(o.pp) << o.perrmess;
  // The columns follow the order of the expected list, whose 17 values cover indexes 0 to 16;
  // LastActivity, at index 17, depends on the clock and is compared separately.
  const auto rows = db_.query(
      "SELECT Reference, OrderStatus, ReceivedDate, Jobdata, TrackData, JobTray, TargetDays, TotalList, TotalNett, "
      "TotalCost, TotalPost, SupplierCode, SupplierStatus, FrameStatus, StockPicked, Attributes, Version, "
      "LastActivity FROM orders WHERE AutoJobnum = 1001");
  ASSERT_EQ(rows.size(), 1u);
  const std::vector<std::string> expected = {"Crédit 'x'", "99", "2112070800", "SPH=-1.00;-1.25\nCYL=0;0", "track",
                                             "T12", "5", "-12.5", "-10", "-4", "2", "SUP", "3", "T", "F", "AB", "1"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[0][i].value_or("<null>"), expected[i]) << i;
  // An empty last-activity stamp is filled with the current one.
  EXPECT_EQ(rows[0][17].value_or("").substr(0, 6), getyymmdd(Now()));
}

// A selection made with MakeSQLStr(false) has no columns for job data, track data or postage. The
// add still succeeds, logs the texts that found no column and moves the postage into the totals.
TEST_F(OrderWriteTest, HeaderSelectionLosesNothingSilently) {
  start();
  m_.RunSQLRequest(m_.MakeSQLStr(false) + " where 1>1");
  TDBorder& o = order();
  o.orderrec = record("ACC1", "R1");
  o.orderrec.Job_Data = "a=1";
  o.orderrec.Track_Data = "t";
  o.orderrec.JobTray = "T9";
  o.orderrec.Totallist = 10;
  o.orderrec.TotalNett = 8;
  o.orderrec.Totalcost = 3;
  // Added to each total in the record itself: list 10 becomes 15, nett 8 becomes 13 and cost 3
  // becomes 8.
  o.orderrec.Totalpost = 5;
  o.addrecord();
  ASSERT_TRUE(o.pp) << o.perrmess;
  EXPECT_EQ(column("Jobdata", 1001), "<null>");
  EXPECT_EQ(column("JobTray", 1001), "T9");
  EXPECT_TRUE(anyline(orderlog(), "Error Job data lost:1001 a=1"));
  EXPECT_TRUE(anyline(orderlog(), "Error Track data lost:1001 t"));
  // Without a postage column the postage goes into the totals.
  EXPECT_DOUBLE_EQ(o.orderrec.Totallist, 15);
  EXPECT_DOUBLE_EQ(o.orderrec.TotalNett, 13);
  EXPECT_DOUBLE_EQ(o.orderrec.Totalcost, 8);
}

// Other programs took the next two numbers without the counter: the add
// moves on, then takes the table's maximum, and writes the order once.
TEST_F(OrderWriteTest, DuplicateJobNumbersAreRecovered) {
  insertorder(1001, "OTH", "X1", 10, "2112010900");
  insertorder(1002, "OTH", "X2", 10, "2112010900");
  start();
  TDBorder& o = order();
  o.orderrec = record("ACC1", "R1");
  o.addrecord();
  ASSERT_TRUE(o.pp) << o.pperr << " " << o.perrmess << "\n" << test::alllines(orderlog());
  EXPECT_EQ(o.orderrec.AutoJobnum, 1003);
  // Counts the refused tries, 1001 and 1002; the third try takes 1003, one above the table's
  // maximum.
  EXPECT_EQ(o.duplicatecount, 2);
  EXPECT_EQ(column("AccountNo", 1003), "ACC1");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "3");
  // The counter has caught up with the number found through the table; left behind, it would hand
  // out used numbers again.
  EXPECT_EQ(counter(), "1003");
  EXPECT_EQ(m_.NextNuminc, 1);
  for (const char* line : {"Duplicate found", "Nexjobno=1002", "Repeat:1003"})
    EXPECT_TRUE(anyline(orderlog(), line)) << line << "\n" << test::alllines(orderlog());
}

TEST_F(OrderWriteTest, DuplicatesThatANewNumberCannotMend) {
  struct Case {
    const char* name;
    const char* prepare;   // a statement run before the add ("" none)
    bool loaded;           // the existing order is in the selection
    std::string reference;
    int code;
    const char* counter;   // numbers taken: the counter afterwards
  };
  const std::vector<Case> cases = {
      // The same order key twice on the server: the add ends without a second number.
      {"primary key on the server", "", false, "R1", 11, "1001"},
      // The same key among the loaded rows: two more numbers, then code 4.
      {"key among the loaded rows", "", true, "R1", 4, "1003"},
  };
  // Each case needs emptied tables and a module of its own, because the loaded selection is part
  // of what is tested; start would open the fixture's m_ instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec("DELETE FROM orders");
    db_.exec("DELETE FROM settings");
    insertorder(5, "ACC1", "R1", 10, "2112010900");
    TQVRDataModule m;
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000')");
    open(m);
    m.RunSQLRequest(c.loaded ? "select * from orders" : "select * from orders where 1>1");
    TDBorder& o = *m.DBOrder;
    o.orderrec = record("ACC1", c.reference);
    o.addrecord();
    EXPECT_FALSE(o.pp);
    EXPECT_EQ(o.pperr, c.code) << o.perrmess;
    EXPECT_NE(o.perrmess, "");
    EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "1");
    // Shows how many numbers the add used up from 1000: one in the first case, three in the
    // second.
    EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'NextNum'"), c.counter);
    // A refused add must not leave its row open in the dataset, where a later post could still
    // send it.
    EXPECT_NE(o.cds->State(), dsInsert);
    EXPECT_EQ(m.NextNuminc, 1);
    m.closesql();
  }
}

TEST_F(OrderWriteTest, ARefusedAddNamesTheServersReason) {
  struct Case {
    const char* name;
    const char* prepare;
    std::string reference;
    const char* reason;  // words of the server's message
  };
  // The order counts: the second case drops the trigger that the first created, which would
  // otherwise refuse this add too. Its 60 characters exceed Reference, a VARCHAR(30), and the
  // server's message names that column.
  const std::vector<Case> cases = {
      {"a trigger refuses", "CREATE TRIGGER closed BEFORE INSERT ON orders FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'orders are closed for the audit'",
       "R1", "orders are closed for the audit"},
      {"a text too long for its column", "DROP TRIGGER closed", std::string(60, 'x'), "Reference"},
  };
  start();
  TDBorder& o = order();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.exec(c.prepare);
    o.orderrec = record("ACC1", c.reference);
    o.addrecord();
    EXPECT_FALSE(o.pp);
    EXPECT_EQ(o.pperr, dberrflush);
    EXPECT_NE(o.perrmess.find(c.reason), std::string::npos) << o.perrmess;
    EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "0");
  }
}

// A unique key that no job number can satisfy: the retries stop.
TEST_F(OrderWriteTest, DuplicateRetriesAreBounded) {
  // Order 5 already belongs to ACC1, so a further order of that account is a duplicate whatever
  // its job number. The new reference R2 keeps the order key itself from clashing.
  db_.exec("ALTER TABLE orders ADD UNIQUE KEY OneOrderPerAccount (AccountNo)");
  insertorder(5, "ACC1", "R1", 10, "2112010900");
  start();
  TDBorder& o = order();
  o.orderrec = record("ACC1", "R2");
  o.addrecord();
  EXPECT_EQ(o.pperr, 4);
  EXPECT_NE(o.perrmess.find("no free number"), std::string::npos) << o.perrmess;
  // The duplicate that goes past the limit is counted too before the add gives up, hence one more
  // than the limit.
  EXPECT_EQ(o.duplicatecount, TDBorder::kMaxDuplicateTries + 1);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "1");
  EXPECT_EQ(m_.NextNuminc, 1);
}

TEST(OrderDuplicates, TheCounterStepGrowsWithTheDuplicates) {
  // The step doubles after every ten duplicates: 10 still gives 1, 11 gives 2, 21 gives 4, and 45
  // gives 16 after four doublings. It stops growing at 256, which 81 reaches and 100 keeps.
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {10, 1}, {11, 2}, {21, 4}, {45, 16}, {80, 128},
                                                  {81, 256}, {100, 256}};
  for (auto [count, step] : cases) EXPECT_EQ(TDBorder::duplicatestep(count), step) << count;
}

// One order goes through all the blocks, and each builds on the row left by the one before, so
// moving a block changes the values expected after it.
TEST_F(OrderWriteTest, UpdatesFollowTheStatusRules) {
  insertorder(5, "ACC1", "R1", 20, "2112010900");
  start();
  TDBorder& o = order();
  m_.RunSQLRequest("select * from orders");
  // Fills orderrec afresh from the loaded row. readrecord takes the current row, so findjobnum has
  // to move there first.
  auto reread = [&] {
    ASSERT_TRUE(o.findjobnum(5)) << o.perrmess;
    o.readrecord();
    ASSERT_TRUE(o.pp) << o.perrmess;
  };
  reread();

  // 20 -> 38: the letter "8" once and a new last-activity stamp.
  o.orderrec.OrderStatus = 38;
  o.updaterecord();
  ASSERT_TRUE(o.pp) << o.perrmess;
  EXPECT_EQ(column("Attributes", 5), "8");
  EXPECT_EQ(column("LastActivity", 5).substr(0, 6), getyymmdd(Now()));
  reread();
  // The status is 38 already, so this update adds no second "8", and a stamp given by the caller
  // is written as it is.
  o.orderrec.LastActivity = "1111111111";
  o.updaterecord();
  EXPECT_EQ(column("Attributes", 5), "8");
  EXPECT_EQ(column("LastActivity", 5), "1111111111");

  // A frame no longer awaited at status 35.
  reread();
  o.orderrec.OrderStatus = 35;
  o.orderrec.FrameStatus = true;
  o.updaterecord();
  EXPECT_EQ(column("FrameStatus", 5), "F");
  EXPECT_FALSE(o.orderrec.FrameStatus);

  // With the received check, a received order is written as received.
  reread();
  o.CheckReceived = true;
  o.orderrec.OrderStatus = 50;
  o.orderrec.ReceivedDate = "2112070800";
  o.updaterecord();
  EXPECT_EQ(column("OrderStatus", 5), "99");
  // Here only the stored value follows the rule: the column says 99 while the record keeps the
  // caller's 50. The frame rule above corrected the record as well.
  EXPECT_EQ(o.orderrec.OrderStatus, 50);
  // The flag stays on the object and the received date stays on the row, so the check is switched
  // off before the blocks below set statuses of their own.
  o.CheckReceived = false;

  // A scrap date goes back into the shared column.
  reread();
  o.orderrec.OrderStatus = 10;
  o.orderrec.Version = "1";
  o.orderrec.ScrapDate = "2112080000";
  o.updaterecord();
  EXPECT_EQ(column("Cancelled", 5), "2112080000");
  // Right after the update the scrap date stands in Cancelleddate; reading the row again puts it
  // back in ScrapDate and empties Cancelleddate.
  EXPECT_EQ(o.orderrec.Cancelleddate, "2112080000");
  reread();
  EXPECT_EQ(o.orderrec.ScrapDate, "2112080000");
  EXPECT_EQ(o.orderrec.Cancelleddate, "");

  // Status 62 adds "p" in an update only.
  o.orderrec.OrderStatus = 62;
  o.updaterecord();
  EXPECT_EQ(column("Attributes", 5), "8p");

  o.deleterecord();
  EXPECT_TRUE(o.pp);
  EXPECT_TRUE(o.flush()) << o.perrmess;
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "0");
}

TEST_F(OrderWriteTest, LoadfieldsWritesAnEditedRowWithoutPosting) {
  insertorder(5, "ACC1", "R1", 62, "2112010900");
  start();
  TDBorder& o = order();
  m_.RunSQLRequest("select * from orders");
  o.firstrecord();
  o.readrecord();
  o.cds->Edit();
  int code = 0;
  o.orderrec.Reference = "R1b";
  // Copies orderrec into the row being edited and leaves the rest to the caller, who has called
  // Edit first and must Post and flush afterwards.
  o.loadfields(code);
  EXPECT_EQ(o.cds->State(), dsEdit);
  o.cds->Post();
  EXPECT_TRUE(o.flush()) << o.perrmess;
  EXPECT_EQ(column("Reference", 5), "R1b");
  EXPECT_EQ(column("Attributes", 5), "");  // no "p" outside an update
  // Outside edit mode the write fails to the caller.
  EXPECT_THROW(o.loadfields(code), std::exception);
}

TEST(OrderWriteUnbound, NoDatasetIsCodeTen) {
  TDBorder o;
  StringList lines;
  // Without a dataset each of the three writes answers with code 10, and the add also puts the
  // code into the caller's lines.
  o.addrecord(lines);
  EXPECT_EQ(o.pperr, 10);
  EXPECT_EQ(lines, StringList{"10"});
  o.updaterecord();
  EXPECT_EQ(o.pperr, 10);
  o.deleterecord();
  EXPECT_EQ(o.pperr, 10);
}

// The upgrade script on a table from before the optional columns: every row
// stays as it was, and a second run has nothing to add.
TEST_F(OrderWriteTest, UpgradeScriptKeepsEveryRow) {
  db_.exec("DROP TABLE orders");
  db_.exec("CREATE TABLE orders (AutoJobnum INT NOT NULL, OrderId VARCHAR(40) NOT NULL, AccountNo VARCHAR(10), "
           "Reference VARCHAR(30), OrderStatus INT, EnteredDate VARCHAR(12), ReceivedDate VARCHAR(12), "
           "Jobdata TEXT, TrackData TEXT, JobTray VARCHAR(10), PRIMARY KEY (OrderId), UNIQUE KEY (AutoJobnum))");
  // The NULLs meet in varied mixes: every fifth Reference, every third ReceivedDate and every
  // fourth Jobdata, all three in row 60. Keys hold the account padded to ten characters, so row 8
  // has ACC1, six spaces and R8.
  for (int i = 1; i <= 300; ++i) {
    const std::string n = std::to_string(i);
    db_.exec("INSERT INTO orders VALUES (" + n + ", 'ACC" + std::to_string(i % 7) + "      R" + n + "', 'ACC" +
             std::to_string(i % 7) + "', " + (i % 5 ? "'R" + n + " \\'q\\' é'" : std::string("NULL")) + ", " +
             std::to_string(i % 100) + ", '2112010900', " + (i % 3 ? "''" : "NULL") + ", " +
             (i % 4 ? "'job " + n + "'" : std::string("NULL")) + ", NULL, 't" + n + "')");
  }
  // CONCAT_WS skips a NULL, so IFNULL gives it a mark in its own place; otherwise a NULL that
  // moved to a neighbouring column could go unseen. The sum does not depend on row order.
  const std::string checksum =
      "SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', AutoJobnum, OrderId, AccountNo, IFNULL(Reference, '~'), "
      "OrderStatus, EnteredDate, IFNULL(ReceivedDate, '~'), IFNULL(Jobdata, '~'), JobTray))) FROM orders";
  // Taken before the module opens, so that a change made by the opening itself would show too.
  const auto before = db_.query(checksum);
  open();
  m_.RunSQLRequest("select * from orders where 1>1");
  // Left empty, the name is filled in with the default file in the given folder; the second run
  // below passes a name of its own, which is used.
  std::string filename;
  order().MakeNewfieldSQL(filesfolder(), filename);
  EXPECT_EQ(filename, filesfolder() + "Orders_Newfields.SQL");
  const std::string script = files_.read("Orders_Newfields.SQL");
  EXPECT_EQ(script.substr(0, script.find('\n')), "USE `" + db_.name() + "`;\r");
  EXPECT_NE(script.find("ALTER TABLE `orders` ADD `TotalList` FLOAT;"), std::string::npos) << script;
  EXPECT_NE(script.find("ALTER TABLE `orders` ADD `LastActivity` VARCHAR(10) NULL;"), std::string::npos);
  EXPECT_EQ(db_.query(checksum), before);
  // Ten old columns and 15 added ones, the same count as kOrdersTableDdl declares.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                     "table_name = 'orders'"),
            "25");
  // The new totals are signed, for credits.
  db_.exec("UPDATE orders SET TotalList = -12.5 WHERE AutoJobnum = 1");
  EXPECT_EQ(db_.cell("SELECT TotalList FROM orders WHERE AutoJobnum = 1"), "-12.5");
  // The orders rows are back, with the new columns.
  EXPECT_TRUE(m_.cdsTarvemond.Active());
  EXPECT_FALSE(anyline(m_.sqlerrorlist, "trying to run")) << test::alllines(m_.sqlerrorlist);

  m_.RunSQLRequest("select * from orders where 1>1");
  std::string again = files_.path().string() + "/again.sql";
  order().MakeNewfieldSQL(filesfolder(), again);
  EXPECT_EQ(files_.read("again.sql"), "USE `" + db_.name() + "`;\r\n");
  EXPECT_EQ(db_.query(checksum), before);
}

// A statement of an upgrade script that the server refuses is said, once,
// and the statements after it still run.
TEST_F(OrderWriteTest, AnUpgradeScriptWhoseStatementFailsSaysSo) {
  open();
  StringList said;
  // The first statement names a table that does not exist. The callback collects what is reported:
  // a single message naming the script file, while the second statement still leaves its row in
  // settings.
  saveandrunupgradescript(
      &m_,
      {"ALTER TABLE no_such_table ADD Extra INT;", "INSERT INTO settings (IDField, Setting) VALUES ('after', '1');"},
      filesfolder() + "up.SQL", [&said](const std::string& s) { said.push_back(s); });
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("not every statement of " + filesfolder() + "up.SQL ran"), std::string::npos) << said[0];
  EXPECT_EQ(db_.cell("SELECT Setting FROM settings WHERE IDField = 'after'"), "1");
  EXPECT_TRUE(m_.cdsTarvemond.Active());
}

}  // namespace
}  // namespace brevanth
