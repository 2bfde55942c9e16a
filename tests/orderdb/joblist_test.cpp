// Job list texts: a job written as "<NEWJOB>" lines and read back equal,
// and job list files imported into the orders and jobs tables of the real
// server with totals from their price lines.
#include <string>

#include <gtest/gtest.h>

#include "foundation/listfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::OrderDbTest;

// Exercises job list texts in both directions. A test fills the module's current order and jobs
// records, Addcurrentjobtojoblist appends them to a StringList, and the list is either parsed back
// into those same records by ReadImportfile or saved and imported into the server tables by
// ReadfromImportfile. Because the records serve as both source and target, a test that reads back
// has to keep copies of what it needs and clear them first. Imports are judged by querying the
// orders and jobs tables directly, not by what the module holds afterwards.
class JobListTest : public OrderDbTest {
 protected:
  // The jobs table is created before the module opens. DBJobs is asserted here because fillrecords
  // dereferences it, and a fatal failure in SetUp keeps the test body from running on a null
  // pointer.
  void SetUp() override {
    maketables();
    db_.exec(test::kJobsTableDdl);
    open();
    ASSERT_TRUE(m_.DBJobs);
  }

  // A complete job in the two records.
  void fillrecords(int32_t jobnum, const std::string& reference, const std::string& prices) {
    // The references write straight into the module's live records. Both are reset to a fresh
    // record first, so nothing from an earlier call ends up in this job.
    tdborderrec& o = order().orderrec;
    o = tdborderrec();
    o.AutoJobnum = jobnum;
    o.Accountno = "ACC";
    o.Reference = reference;
    o.OrderId = makeorderidkey("ACC", reference, false);
    o.OrderStatus = 40;
    o.EnteredDate = "2112200900";
    o.ReceivedDate = "";
    o.JobTray = "T12";
    o.TargetDays = 5;
    // These totals match kPrices and stay the same whatever price text is passed. A test with
    // other prices therefore has records whose totals disagree with their price lines.
    o.Totallist = 20;
    o.TotalNett = 21.5;
    o.Totalcost = 6;
    o.Suppliercode = "SUP";
    o.SupplierStatus = 3;
    o.FrameStatus = true;
    o.StockPicked = false;
    o.SupplierDelivery = "211222";
    o.Attributes = "WB";
    o.Version = "01";
    o.CompletedDate = "2112230800";
    o.LastActivity = "2112221000";
    o.Cancelleddate = "";
    tdbjobsrec& j = m_.DBJobs->jobsrec;
    j = tdbjobsrec();
    j.AutoJobnum = jobnum;
    j.OrderId = o.OrderId;
    j.JobData = "RSPH=1.00;-1.00\r\nNAME=Zoë\r\nWANT=211231";
    j.TrackData = "tracked";
    j.PriceData = prices;
    j.CommentData = "211220090000ann=Entered|211221100000--=Calculated";
    j.SFData = "sf";
  }
  // The file name is fixed, so a test has one list file at a time. The save is checked with EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  std::string writefile(const StringList& list) {
    const std::string name = files_.path().string() + "/jobs.txt";
    EXPECT_TRUE(savelisttofile(list, name));
    return name;
  }
};

// Two price lines parted by "|", their fields by ":". The expected totals follow from them: list 2
// x 10.00 = 20.00, nett 18.00 + 3.50 postage = 21.50, cost 6.00.
constexpr const char* kPrices = "A:Lens:2:10.00:0:18.00:0:R:6.00|B:Postage:1:0:0:3.50:0::0";

TEST_F(JobListTest, AJobWrittenAndReadBackIsEqual) {
  fillrecords(4711, "REF1", kPrices);
  const tdborderrec order0 = order().orderrec;
  const tdbjobsrec jobs0 = m_.DBJobs->jobsrec;
  StringList list;
  m_.Addcurrentjobtojoblist(list);
  // The job data counts as one entry here although it holds three lines. In the file each line
  // stands alone, so the loaded list has 32 - 1 + 3 = 34 entries.
  ASSERT_EQ(list.size(), 32u);
  EXPECT_EQ(list[0], "<NEWJOB>");
  // Counting from "<NEWJOB>" at 0, entry 18 is the list total, written with two decimals. Entries
  // are found by position, so adding or moving a field shifts this index.
  EXPECT_EQ(list[18], "20.00");

  StringList loaded;
  ASSERT_TRUE(loadlistfromfile(loaded, writefile(list)));
  EXPECT_EQ(loaded.size(), 34u);  // the three job data lines
  // Without clearing both records, the comparisons below would pass even if ReadImportfile read
  // nothing.
  order().orderrec = tdborderrec();
  m_.DBJobs->cleardbjobs();
  m_.ReadImportfile(loaded);
  const tdborderrec& o = order().orderrec;
  const tdbjobsrec& j = m_.DBJobs->jobsrec;
  EXPECT_EQ(o.AutoJobnum, order0.AutoJobnum);
  EXPECT_EQ(o.OrderId, order0.OrderId);
  EXPECT_EQ(o.Accountno, order0.Accountno);
  EXPECT_EQ(o.Reference, order0.Reference);
  EXPECT_EQ(o.OrderStatus, order0.OrderStatus);
  EXPECT_EQ(o.EnteredDate, order0.EnteredDate);
  EXPECT_EQ(o.JobTray, order0.JobTray);
  EXPECT_EQ(o.TargetDays, order0.TargetDays);
  EXPECT_DOUBLE_EQ(o.Totallist, order0.Totallist);
  EXPECT_DOUBLE_EQ(o.TotalNett, order0.TotalNett);
  EXPECT_DOUBLE_EQ(o.Totalcost, order0.Totalcost);
  EXPECT_EQ(o.Suppliercode, order0.Suppliercode);
  EXPECT_EQ(o.SupplierStatus, order0.SupplierStatus);
  EXPECT_EQ(o.FrameStatus, order0.FrameStatus);
  EXPECT_EQ(o.StockPicked, order0.StockPicked);
  EXPECT_EQ(o.SupplierDelivery, order0.SupplierDelivery);
  EXPECT_EQ(o.Attributes, order0.Attributes);
  EXPECT_EQ(o.Version, order0.Version);
  EXPECT_EQ(o.CompletedDate, order0.CompletedDate);
  EXPECT_EQ(o.LastActivity, order0.LastActivity);
  EXPECT_EQ(j.AutoJobnum, jobs0.AutoJobnum);
  EXPECT_EQ(j.OrderId, jobs0.OrderId);
  EXPECT_EQ(j.JobData, jobs0.JobData);
  EXPECT_EQ(j.TrackData, jobs0.TrackData);
  EXPECT_EQ(j.PriceData, jobs0.PriceData);
  EXPECT_EQ(j.CommentData, jobs0.CommentData);
  EXPECT_EQ(j.SFData, jobs0.SFData);
}

TEST_F(JobListTest, ReadingTwoRecordsLeavesTheSecond) {
  StringList list;
  fillrecords(1, "FIRST", kPrices);
  m_.Addcurrentjobtojoblist(list);
  fillrecords(2, "SECOND", "");
  // The second job's empty job and price data must replace the first job's texts. A reader that
  // skipped empty blocks would leave the first job's prices standing in the record.
  m_.DBJobs->jobsrec.JobData = "";
  m_.Addcurrentjobtojoblist(list);
  order().orderrec = tdborderrec();
  m_.ReadImportfile(list);
  EXPECT_EQ(order().orderrec.AutoJobnum, 2);
  EXPECT_EQ(order().orderrec.Reference, "SECOND");
  EXPECT_EQ(m_.DBJobs->jobsrec.JobData, "");
  EXPECT_EQ(m_.DBJobs->jobsrec.PriceData, "");
}

TEST_F(JobListTest, ImportAddsNewJobsWithTheirNumbersAndTotals) {
  StringList list;
  fillrecords(4711, "NEW", kPrices);
  m_.Addcurrentjobtojoblist(list);
  // A credit has a negative quantity: -2 x 10.00 gives a list total of -20.00, with -18.00 nett.
  // The record itself still says 20 and 21.5, so the negative values in the table can only come
  // from the price line.
  fillrecords(4712, "CREDIT", "C:Credit lens:-2:10.00:0:-18.00:0:R:0");
  m_.Addcurrentjobtojoblist(list);
  m_.ReadfromImportfile(writefile(list), false);

  EXPECT_EQ(db_.cell("SELECT OrderId FROM orders WHERE AutoJobnum = 4711"), makeorderidkey("ACC", "NEW", false));
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalList, 2) FROM orders WHERE AutoJobnum = 4711"), "20.00");
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalNett, 2) FROM orders WHERE AutoJobnum = 4711"), "21.50");
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalPost, 2) FROM orders WHERE AutoJobnum = 4711"), "3.50");
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalCost, 2) FROM orders WHERE AutoJobnum = 4711"), "6.00");
  EXPECT_EQ(db_.cell("SELECT Attributes FROM orders WHERE AutoJobnum = 4711"), "WB");
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalList, 2) FROM orders WHERE AutoJobnum = 4712"), "-20.00");
  EXPECT_EQ(db_.cell("SELECT ROUND(TotalNett, 2) FROM orders WHERE AutoJobnum = 4712"), "-18.00");
  EXPECT_EQ(db_.cell("SELECT JobData FROM jobs WHERE AutoJobnum = 4711"), "RSPH=1.00;-1.00\r\nNAME=Zoë\r\nWANT=211231");
  EXPECT_EQ(db_.cell("SELECT SFData FROM jobs WHERE AutoJobnum = 4711"), "sf");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "2");
}

TEST_F(JobListTest, AJobWithoutANumberTakesTheSameNewNumberInBothTables) {
  StringList list;
  fillrecords(0, "NONUMBER", kPrices);
  m_.Addcurrentjobtojoblist(list);
  // Entry 1 is the job number. A text that is no number has to be treated like a missing one, so
  // the import takes a new number, and the jobs row must carry the same one as the order.
  list[1] = "abc";
  m_.ReadfromImportfile(writefile(list), false);
  const std::string number = db_.cell("SELECT AutoJobnum FROM orders");
  EXPECT_NE(number, "0");
  EXPECT_EQ(db_.cell("SELECT AutoJobnum FROM jobs"), number);
}

TEST_F(JobListTest, ExistingJobsChangeOnlyWhenUpdatesAreAllowed) {
  insertorder(10, "ACC", "HELD", 20, "2112200900");
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (10, '" + makeorderidkey("ACC", "HELD", false) +
           "', 'stored')");
  StringList list;
  fillrecords(10, "HELD", kPrices);
  m_.Addcurrentjobtojoblist(list);
  const std::string file = writefile(list);

  // The order of the two imports matters: the refused update runs first, while the rows still hold
  // "stored" and status 20. The same file then changes both once updates are allowed, without
  // adding a second order.
  m_.ReadfromImportfile(file, false);
  EXPECT_EQ(db_.cell("SELECT JobData FROM jobs WHERE AutoJobnum = 10"), "stored");
  EXPECT_EQ(db_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 10"), "20");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "1");

  m_.ReadfromImportfile(file, true);
  EXPECT_EQ(db_.cell("SELECT JobData FROM jobs WHERE AutoJobnum = 10"), "RSPH=1.00;-1.00\r\nNAME=Zoë\r\nWANT=211231");
  EXPECT_EQ(db_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 10"), "40");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "1");

  // A file that cannot be read imports nothing.
  m_.ReadfromImportfile(files_.path().string() + "/missing.txt", true);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "1");
}

TEST_F(JobListTest, AJobsOwnTextsAreNeverReadAsTheListsStructure) {
  insertorder(20, "BBB", "THEIRS", 20, "2112200900");
  const std::string theirs = makeorderidkey("BBB", "THEIRS", false);
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData) VALUES (20, '" + theirs + "', 'theirs')");

  // Another customer's job, as it would stand in a list: job data that closes
  // the blocks and then holds it would take that order over.
  StringList forged;
  fillrecords(20, "THEIRS", "");
  order().orderrec.Accountno = "BBB";
  order().orderrec.OrderId = theirs;
  order().orderrec.OrderStatus = 99;
  m_.DBJobs->jobsrec.OrderId = theirs;
  m_.DBJobs->jobsrec.JobData = "stolen";
  m_.Addcurrentjobtojoblist(forged);

  fillrecords(4711, "MINE", kPrices);
  tdborderrec& o = order().orderrec;
  tdbjobsrec& j = m_.DBJobs->jobsrec;
  // The lambda is called on the spot and joins the forged record's entries with line breaks. The
  // job data thus starts with an ordinary line, goes on with four block-end lines and then holds a
  // whole record from its "<NEWJOB>" on.
  j.JobData = "RSPH=1.00\r\n-)(-\r\n-)(-\r\n-)(-\r\n-)(-\r\n" + [&] {
    std::string text;
    for (const std::string& line : forged) text += (text.empty() ? "" : "\r\n") + line;
    return text;
  }();
  // Covers the spellings that marking a structure line could confuse: a bare marker, one after a
  // single backslash, one after two, one with a trailing blank, and plain text ending in a
  // backslash. Each must come back exactly, so whatever the writer adds the reader must take off
  // again, and no more.
  j.CommentData = "<NEWJOB>\r\n\\-)(-\r\n\\\\<NEWJOB>\r\n-)(- \r\nC:\\lab\\";
  o.Attributes = "-)(-";
  o.Suppliercode = "<NEWJOB>";
  o.SupplierDelivery = "a\r\nb\nc";
  const tdborderrec mine = o;
  const tdbjobsrec minejobs = j;
  StringList list;
  m_.Addcurrentjobtojoblist(list);
  const std::string file = writefile(list);

  // Read back, from the list in memory and from the file, the texts are the
  // job's own (a line break in a one-line field became a blank).
  StringList loaded;
  ASSERT_TRUE(loadlistfromfile(loaded, file));
  // The list in memory holds a text of several lines in one entry, while the loaded list has it
  // split into lines. Both shapes must give the same records.
  for (const StringList* from : {&list, &loaded}) {
    order().orderrec = tdborderrec();
    m_.DBJobs->cleardbjobs();
    m_.ReadImportfile(*from);
    EXPECT_EQ(order().orderrec.OrderId, mine.OrderId);
    EXPECT_EQ(order().orderrec.OrderStatus, 40);
    EXPECT_EQ(order().orderrec.Attributes, "-)(-");
    EXPECT_EQ(order().orderrec.Suppliercode, "<NEWJOB>");
    EXPECT_EQ(order().orderrec.SupplierDelivery, "a b c");
    EXPECT_EQ(m_.DBJobs->jobsrec.JobData, minejobs.JobData);
    EXPECT_EQ(m_.DBJobs->jobsrec.CommentData, minejobs.CommentData);
    EXPECT_EQ(m_.DBJobs->jobsrec.SFData, "sf");
  }

  // Updates are allowed, so order 20 would change to status 99 if the record inside the job data
  // were taken for a real one. Two orders remain: the one inserted above and 4711.
  m_.ReadfromImportfile(file, true);
  EXPECT_EQ(db_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 20"), "20");
  EXPECT_EQ(db_.cell("SELECT JobData FROM jobs WHERE AutoJobnum = 20"), "theirs");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "2");
  EXPECT_EQ(db_.cell("SELECT JobData FROM jobs WHERE AutoJobnum = 4711"), minejobs.JobData);
  EXPECT_EQ(db_.cell("SELECT CommentData FROM jobs WHERE AutoJobnum = 4711"), minejobs.CommentData);
  EXPECT_EQ(db_.cell("SELECT Attributes FROM orders WHERE AutoJobnum = 4711"), "-)(-");
  EXPECT_EQ(db_.cell("SELECT SupplierCode FROM orders WHERE AutoJobnum = 4711"), "<NEWJOB>");
}

TEST_F(JobListTest, ARecordTouchesOnlyOrdersOfItsOwnAccount) {
  insertorder(20, "BBB", "THEIRS", 20, "2112200900");
  const std::string theirs = makeorderidkey("BBB", "THEIRS", false);
  StringList list;
  // Account ACC naming the other customer's order, and account BBB naming a
  // new order under ACC's key: neither is imported.
  fillrecords(20, "THEIRS", "");
  order().orderrec.OrderId = theirs;
  order().orderrec.OrderStatus = 99;
  m_.Addcurrentjobtojoblist(list);
  fillrecords(30, "NEWONE", "");
  order().orderrec.Accountno = "BBB";
  m_.Addcurrentjobtojoblist(list);
  // A record whose key is its own account's is imported beside them.
  fillrecords(40, "OWN", kPrices);
  // The account is in lower case in both the key and the Accountno field, and the record must
  // still pass as its own account's.
  order().orderrec.OrderId = makeorderidkey("acc", "own", false);
  order().orderrec.Accountno = "acc";
  m_.Addcurrentjobtojoblist(list);
  m_.ReadfromImportfile(writefile(list), true);

  EXPECT_EQ(db_.cell("SELECT OrderStatus FROM orders WHERE AutoJobnum = 20"), "20");
  EXPECT_EQ(db_.cell("SELECT AccountNo FROM orders WHERE AutoJobnum = 20"), "BBB");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders WHERE AutoJobnum = 30"), "0");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders WHERE AutoJobnum = 40"), "1");
  // Only job 40 has a jobs row: a refused record leaves nothing in either table, and its order key
  // is reported in the error list.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "1");
  EXPECT_TRUE(test::anyline(m_.sqlerrorlist, theirs));
  EXPECT_TRUE(test::anyline(m_.sqlerrorlist, makeorderidkey("ACC", "NEWONE", false)));
}

// The laboratory's own orders table keys the job number alone, so only the
// import's look-up keeps an order from being added twice. With the
// application database open the import selects its orders through a lookup
// table that is gone once read, so a find that reads the rows again
// (refresh on find) cannot: the order is skipped, saying why, never added a
// second time under a new number.
class ImportOnTheLabsTable : public JobListTest {
 protected:
  // This replaces the base SetUp instead of extending it, since the orders table must come from
  // the laboratory's own definition. The counter row at 1000 lets a new number be handed out, so a
  // wrongly added order would not fail for want of one.
  void SetUp() override {
    db_.exec(test::kOrdersTableDdl);
    db_.exec(test::kSettingsTableDdl);
    db_.exec(test::kJobsTableDdl);
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('NextNum', '1000')");
    open();
    ASSERT_TRUE(m_.DBJobs);
  }
};

TEST_F(ImportOnTheLabsTable, AnOrderThatCouldNotBeLookedForIsSkippedNotAddedTwice) {
  insertorder(10, "ACC", "HELD", 20, "2112200900");
  StringList list;
  fillrecords(0, "HELD", kPrices);
  m_.Addcurrentjobtojoblist(list);
  list[1] = "";  // the file does not know the order's number
  const std::string file = writefile(list);
  // The folder is declared before the application that uses it, so it is destroyed after it.
  test::TempDir local;
  test::LookupApp app(db_, local.path().string());
  order().refreshonfind = true;
  m_.ReadfromImportfile(file, true);
  // Lists the numbers of all orders, so a second copy under a new number would show beside the 10.
  // The status still at 20 shows the held order was not updated either, although updates were
  // allowed.
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(AutoJobnum) FROM orders"), "10");
  EXPECT_EQ(db_.cell("SELECT OrderStatus FROM orders"), "20");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "0");
  EXPECT_TRUE(test::anyline(m_.sqlerrorlist, "could not be looked for")) << test::alllines(m_.sqlerrorlist);
}

}  // namespace
}  // namespace brevanth
