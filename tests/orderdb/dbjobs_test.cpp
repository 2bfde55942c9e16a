// The jobs table against the real server: rows read, added, updated,
// deleted and flushed; finders and indexes; selections by keys, numbers,
// ranges and customers; the comment history; price lines; key points.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "orderdb/dbjobs.h"
#include "orderdb/jobextract.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

using test::LookupApp;
using test::OrderDbTest;

// Fixture with two views of one table: db_ runs SQL on the server directly, while jobs() goes
// through the jobs object and its client dataset. A test acts through one view and checks through
// the other, so a change that stayed in memory is not mistaken for a stored one.
class JobsTest : public OrderDbTest {
 protected:
  void SetUp() override {
    maketables();
    db_.exec(test::kJobsTableDdl);
    open();
    // jobs() dereferences this pointer without a check, so the assertion is a fatal one: when it
    // fails here, the test body does not run.
    ASSERT_TRUE(m_.DBJobs);
  }
  TDBJobs& jobs() { return *m_.DBJobs; }

  // Writes past the jobs object, which sees the row only after its next read. The texts are pasted
  // between single quotes unescaped, so they must hold no single quote or backslash.
  void insertjob(int64_t jobnum, const std::string& orderid, const std::string& jobdata = "",
                 const std::string& comments = "") {
    db_.exec("INSERT INTO jobs (AutoJobnum, OrderId, JobData, CommentData) VALUES (" + std::to_string(jobnum) +
             ", '" + orderid + "', '" + jobdata + "', '" + comments + "')");
  }
  // Every job number the jobs object holds, in its order.
  std::vector<int64_t> loaded() {
    std::vector<int64_t> out;
    TDBJobs& j = jobs();
    // The walk moves the object's cursor and overwrites jobsrec. An empty selection leaves pp
    // false at once and gives an empty list; otherwise nextrecord clears pp after the last row, so
    // pperr and perrmess hold the end-of-rows error afterwards.
    j.firstrecord();
    while (j.pp) {
      j.readrecord();
      out.push_back(j.jobsrec.AutoJobnum);
      j.nextrecord();
    }
    return out;
  }
  // An underscore is a wildcard in LIKE. The doubled backslashes leave one in the SQL before each
  // underscore, so only names that really begin with two underscores and TMP are counted.
  int tempTables() { return static_cast<int>(db_.query("SHOW TABLES LIKE '\\_\\_TMP%'").size()); }
};

TEST_F(JobsTest, RowsAreAddedReadUpdatedAndDeletedOnTheServer) {
  TDBJobs& j = jobs();
  // Opens the dataset with no job loaded, which is enough for addrecord: no selection of existing
  // rows is needed first.
  ASSERT_TRUE(j.clearcds());
  j.jobsrec.OrderId = "ACC1      REF1";
  j.jobsrec.JobData = "RSPH=1.00;-1.00\r\nWANT=211224";
  j.jobsrec.PriceData = TDBJobs::Makepriceline("A", "Lens", 2, 10, 0, 18, 0, 6, 'R');
  j.jobsrec.SFData = "surfacing";
  j.addrecord(501);
  ASSERT_TRUE(j.pp) << j.perrmess;
  // No flush is called before this check: with the flushcount the object starts with, addrecord
  // has already sent the row. Tests that need a pending change raise flushcount first.
  EXPECT_EQ(db_.cell("SELECT OrderId FROM jobs WHERE AutoJobnum = 501"), "ACC1      REF1");
  EXPECT_EQ(db_.cell("SELECT SFData FROM jobs WHERE AutoJobnum = 501"), "surfacing");

  // Blanks around the key are dropped, but those inside count: the account fills ten characters
  // (ACC1 and six blanks) and the reference follows.
  ASSERT_EQ(j.readjobdataviaSQL("  ACC1      REF1  "), treadanswer::found);
  EXPECT_EQ(j.jobsrec.AutoJobnum, 501);
  EXPECT_EQ(j.jobsrec.JobData, "RSPH=1.00;-1.00\r\nWANT=211224");
  j.jobsrec.TrackData = "tracked";
  j.updaterecord();
  ASSERT_TRUE(j.pp) << j.perrmess;
  EXPECT_EQ(db_.cell("SELECT TrackData FROM jobs WHERE AutoJobnum = 501"), "tracked");

  // Makes job 501 the current row again, since deleterecord takes no key and removes the row the
  // dataset stands on.
  ASSERT_TRUE(j.readjobnumviaSQL(501));
  j.deleterecord();
  ASSERT_TRUE(j.pp);
  ASSERT_TRUE(j.flush());
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "0");
}

TEST_F(JobsTest, NullColumnsReadAsEmptyAndTheWalkReadsEachRowOnce) {
  // Only the number and the order id are given, so the other columns keep their defaults; JobData
  // is NULL here and must read as an empty string.
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
  EXPECT_EQ(jobs().readjobs(1, 3, 0), 3);
  EXPECT_EQ(loaded(), (std::vector<int64_t>{1, 2, 3}));
  // Running off the end is reported through the error fields like a failure. It is the normal end
  // of a walk, and callers have to tell it apart by the code.
  EXPECT_EQ(jobs().pperr, dberreof);
  EXPECT_EQ(jobs().perrmess, "Next record error");
  jobs().readrecord();  // back on the first row
  EXPECT_TRUE(jobs().pp);
  EXPECT_EQ(jobs().jobsrec.JobData, "");
  EXPECT_EQ(jobs().jobsrec.OrderId, "A");
}

TEST_F(JobsTest, AFailedUpdateDiscardsEveryPendingChange) {
  insertjob(7, "OLD");
  TDBJobs& j = jobs();
  // A selection without the surfacing column, while the object believes it is there.
  m_.QVRJobsds->closecds(*j.cds);
  // The dataset is opened without SFData, so a later write to that field has nothing to go to.
  // This makes the update fail on the client, before the server is asked.
  m_.QVRJobsds->setsql("SELECT AutoJobnum, OrderId, JobData, TrackData, PriceData, CommentData FROM jobs");
  ASSERT_TRUE(m_.QVRJobsds->opencds(*j.cds));
  j.SFdatainsql = true;
  j.flushcount = 5;  // the insert stays pending
  j.jobsrec = tdbjobsrec{};
  j.jobsrec.OrderId = "NEW";
  // With the switch off, addrecord leaves the surfacing field alone, so the insert succeeds on
  // this narrower selection and waits as the one pending change.
  j.SFdatainsql = false;
  j.addrecord(8);
  ASSERT_TRUE(j.pp) << j.perrmess;
  ASSERT_EQ(j.cds->ChangeCount(), 1);
  // Switched on again, the same selection now makes updaterecord reach for the absent field and
  // fail.
  j.SFdatainsql = true;
  ASSERT_TRUE(j.findjobnum(7));
  j.readrecord();
  j.updaterecord();
  EXPECT_EQ(j.pperr, dberrupdate);
  EXPECT_EQ(j.perrmess, "Update error");
  EXPECT_NE(j.ppreporterror.find("Jobs Error:"), std::string::npos) << j.ppreporterror;
  // The failed update takes the waiting insert of job 8 with it: the whole change log is dropped,
  // not just the row in error.
  EXPECT_EQ(j.cds->ChangeCount(), 0);
  // Sends whatever is still pending. The server keeps its single row OLD, which shows that nothing
  // survived the discard.
  j.forceflush();
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "1");
  EXPECT_EQ(db_.cell("SELECT OrderId FROM jobs"), "OLD");
}

TEST_F(JobsTest, ARefusedAddNamesTheServersReason) {
  // The trigger makes the server turn down each insert. The client dataset accepts the row first,
  // so the refusal arrives only when the change is sent.
  db_.exec("CREATE TRIGGER closed BEFORE INSERT ON jobs FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'jobs are closed for the audit'");
  TDBJobs& j = jobs();
  ASSERT_TRUE(j.clearcds());
  j.jobsrec.OrderId = "ACC1      REF1";
  j.addrecord(501);
  EXPECT_FALSE(j.pp);
  // The code is that of the flush, not of the add, and the message carries the trigger's own text
  // so a user can learn the cause.
  EXPECT_EQ(j.pperr, dberrflush);
  EXPECT_NE(j.perrmess.find("jobs are closed for the audit"), std::string::npos) << j.perrmess;
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM jobs"), "0");
}

TEST_F(JobsTest, BindingAgainAfterAReconnectKeepsThePendingChanges) {
  TDBJobs* before = m_.DBJobs.get();
  ASSERT_TRUE(before->clearcds());
  // One change is below the limit of five, so job 77 exists only in the client dataset when the
  // module binds again. Replacing the object or reopening its dataset would lose it.
  before->flushcount = 5;
  before->jobsrec.OrderId = "PENDING";
  before->addrecord(77);
  m_.Setcdsetc(nullptr);
  EXPECT_EQ(m_.DBJobs.get(), before);
  EXPECT_TRUE(m_.cdsJobs.Active());
  // Sends the change although the limit has not been reached.
  before->forceflush();
  EXPECT_EQ(db_.cell("SELECT OrderId FROM jobs WHERE AutoJobnum = 77"), "PENDING");
}

TEST_F(JobsTest, WithoutADatasetEveryOperationSaysSo) {
  // Built on its own and bound to nothing, so each call must stop at its own check for a dataset.
  TDBJobs j;
  j.addrecord(1);
  EXPECT_EQ(j.pperr, dberrnodataset);
  EXPECT_EQ(j.perrmess, "Connection not set");
  StringList errors;
  // This overload also reports through the caller's list: one entry, the error code as text.
  j.addrecord(errors, 1);
  EXPECT_EQ(errors, StringList{"10"});
  j.updaterecord();
  EXPECT_EQ(j.perrmess, "Connection not set error");
  EXPECT_FALSE(j.findrecord("X"));
  EXPECT_EQ(j.pperr, dberrnodataset);
  EXPECT_FALSE(j.findjobnumbykey(1));
  // The by-key finder signals failure by its result alone and leaves the message empty, unlike
  // addrecord and updaterecord above.
  EXPECT_EQ(j.perrmess, "");
}

TEST_F(JobsTest, UtfTablesStoreUtf8BytesAndReadThemBackUnchanged) {
  TDBJobs& j = jobs();
  // The switch governs both directions: text is encoded when written and decoded when read. It is
  // set before the add so that both sides agree.
  j.UTFTable = true;
  ASSERT_TRUE(j.clearcds());
  const std::string text = "NAME=Zoë Müller\r\nNOTE=façade ½ €";
  j.jobsrec.OrderId = "UTF";
  j.jobsrec.JobData = text;
  j.jobsrec.CommentData = "211224120000Zoë=ok";
  j.addrecord(9);
  ASSERT_TRUE(j.pp) << j.perrmess;
  ASSERT_EQ(j.readjobdataviaSQL("UTF"), treadanswer::found);
  EXPECT_EQ(j.jobsrec.JobData, text);
  j.readcommentrecord();
  EXPECT_NE(j.jobsrec.CommentData, "211224120000Zoë=ok");  // the stored bytes, undecoded
  j.UTFTable = false;
  // Reads the same row again without decoding. The different text shows that the conversion is
  // done by the object and not by the server.
  j.readrecord();
  EXPECT_NE(j.jobsrec.JobData, text);

  // Without the UTF switch text goes through as it is.
  j.jobsrec.JobData = text;
  // Written and read back with the switch off, the text is unchanged too. What matters is that a
  // row is read with the setting it was written with.
  j.updaterecord();
  ASSERT_TRUE(j.readjobnumviaSQL(9));
  EXPECT_EQ(j.jobsrec.JobData, text);
}

TEST_F(JobsTest, FindersTakeKeysIgnoringCaseAndIndexesComeBack) {
  // Numbers and order ids are stored in mixed order and mixed case, so a finder cannot succeed by
  // insertion order or by exact case.
  insertjob(3, "acc2      b-ref");
  insertjob(2, "ACC1      ZREF");
  insertjob(1, "acc1      aref");
  TDBJobs& j = jobs();
  ASSERT_EQ(j.readjobs(1, 3, 0), 3);

  // An empty key finds nothing but is no error: pp stays true and the cursor stays on the first
  // row, as the next read shows.
  EXPECT_FALSE(j.findrecord(""));
  EXPECT_TRUE(j.pp);
  j.readrecord();
  EXPECT_EQ(j.jobsrec.AutoJobnum, 1);

  // The start of an order id is enough, in either case: this key finds "acc1      aref".
  ASSERT_TRUE(j.findrecord("ACC1      A"));
  j.readrecord();
  EXPECT_EQ(j.jobsrec.AutoJobnum, 1);
  EXPECT_FALSE(j.findrecord("ACC9"));
  EXPECT_EQ(j.perrmess, "Find error");
  EXPECT_TRUE(j.findjobnum(2));
  EXPECT_FALSE(j.findjobnum(4));

  // The by-key finders search the current index, so the order id index must be set before
  // findrecordbykey and the job number index before findjobnumbykey.
  ASSERT_TRUE(j.SetOrderIdIndex());
  EXPECT_EQ(j.Indexfieldused, "OrderId");
  ASSERT_TRUE(j.findrecordbykey("ACC1      ZREF"));
  j.readrecord();
  EXPECT_EQ(j.jobsrec.AutoJobnum, 2);
  ASSERT_TRUE(j.SetJobnumIndex());
  ASSERT_TRUE(j.findjobnumbykey(3));
  j.readrecord();
  EXPECT_EQ(j.jobsrec.OrderId, "acc2      b-ref");
  EXPECT_FALSE(j.findjobnumbykey(99));
  // A miss by key leaves the message empty, where findrecord sets "Find error". Callers must test
  // the result, not the text.
  EXPECT_EQ(j.perrmess, "");
  j.ClearIndex();
  EXPECT_EQ(j.Indexfieldused, "");

  // An index over a field the rows lack: still true, with the reason logged.
  j.logging = true;
  EXPECT_TRUE(j.AddIndex("NoSuchField"));
  EXPECT_TRUE(j.AddIndex("AutoJobnum"));
  EXPECT_FALSE(j.AddIndex(""));
}

// A search that cannot be made (the table gone, so the selection cannot be
// read again) is code 6 as a row not found is, but its message says why.
TEST_F(JobsTest, AFailedSearchIsToldFromARowNotFound) {
  insertjob(1, "ACC1      REF1");
  TDBJobs& j = jobs();
  ASSERT_EQ(j.readjobs(1, 1, 0), 1);
  EXPECT_FALSE(j.findrecord("ACC9"));
  EXPECT_EQ(j.perrmess, "Find error");
  db_.exec("DROP TABLE jobs");
  // Makes a finder read the selection again before it searches. Without it the search would run
  // over the rows in memory and not notice that the table is gone.
  j.refreshonfind = true;
  EXPECT_FALSE(j.findrecord("ACC1"));
  EXPECT_EQ(j.pperr, dberrnotfound);
  // rfind with position 0 tests that the message starts with this prefix; the server's reason
  // follows the colon.
  EXPECT_EQ(j.perrmess.rfind("Find error: ", 0), 0u) << j.perrmess;
  // The reason is the server's: the rows could not be read again.
  EXPECT_NE(j.perrmess.find("doesn't exist"), std::string::npos) << j.perrmess;
  EXPECT_FALSE(j.findjobnum(1));
  EXPECT_EQ(j.pperr, dberrnotfound);
  EXPECT_NE(j.perrmess, "Find error");
}

// The job data of an order: a row, no row, and a read that did not come are
// three answers, by the selection and among the rows already loaded.
TEST_F(JobsTest, TheJobDataReadSaysFoundNoneOrNotRead) {
  struct tcase {
    const char* name;
    bool readall;
    const char* key;
    bool droptable;
    treadanswer want;
  };
  const tcase cases[] = {
      {"selected, a row", false, "ACC1      REF1", false, treadanswer::found},
      {"selected, no row", false, "ACC1      REF9", false, treadanswer::none},
      {"selected, the table gone", false, "ACC1      REF1", true, treadanswer::notread},
      {"loaded, a row", true, "ACC1      REF1", false, treadanswer::found},
      {"loaded, no row", true, "ACC1      REF9", false, treadanswer::none},
      {"loaded, the rows not read again", true, "ACC1      REF1", true, treadanswer::notread},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.name);
    // The jobs object is shared by all the cases, so the table is made anew for each one, which
    // starts with the single job 7.
    db_.exec("DROP TABLE IF EXISTS jobs");
    db_.exec(test::kJobsTableDdl);
    insertjob(7, "ACC1      REF1", "RSPH=1.00");
    TDBJobs& j = jobs();
    j.ReadAllmode = c.readall;
    // Among loaded rows the lost table shows only if the rows are read again, so this switch goes
    // together with ReadAllmode.
    j.refreshonfind = c.readall;
    ASSERT_EQ(j.readjobs(1, 100, 0), 1);
    // Dropped after the first read has succeeded, so that only the lookup under test can fail.
    if (c.droptable) db_.exec("DROP TABLE jobs");
    const treadanswer got = j.readjobdataviaSQL(c.key);
    // Both switches are put back before the checks, so they do not stay set on the shared object
    // whatever the checks find.
    j.ReadAllmode = false;
    j.refreshonfind = false;
    EXPECT_EQ(got, c.want) << j.perrmess;
    // The flag separates the two empty answers: it is set when the read failed and clear when the
    // order does not exist.
    EXPECT_EQ(j.searchfailed, c.want == treadanswer::notread) << j.perrmess;
    // Only a row found fills the record: a caller never writes back another's.
    EXPECT_EQ(j.jobsrec.JobData, c.want == treadanswer::found ? "RSPH=1.00" : "");
    // With no row found the number is 0, although job 7 is loaded in the dataset.
    EXPECT_EQ(j.jobsrec.AutoJobnum, c.want == treadanswer::found ? 7 : 0);
  }
}

TEST_F(JobsTest, JobNumberAndCustomerSelections) {
  insertjob(10, "ABC       R1");
  insertjob(11, "ABD       R2");
  insertjob(12, "AB_       R3");
  insertjob(13, "ABC       R0");
  TDBJobs& j = jobs();
  EXPECT_EQ(j.readjobs(11, 13, 0), 3);
  // The third argument limits the number of rows, and 0 means no limit: of jobs 10 to 13, a limit
  // of 2 gives the first two.
  EXPECT_EQ(j.readjobs(10, 13, 2), 2);
  EXPECT_EQ(loaded(), (std::vector<int64_t>{10, 11}));

  struct Case {
    std::string cusno;
    int64_t from, to;
    bool byreference;
    std::vector<int64_t> expected;
  };
  // A range of 0 to 0 means no range, and an empty customer means every customer. By reference,
  // job 13 (R0) comes before job 10 (R1). As a LIKE wildcard, the underscore in "AB_" would also
  // let ABC and ABD through.
  const Case cases[] = {
      {"", 0, 0, false, {10, 11, 12, 13}},    // everything
      {"", 11, 12, false, {11, 12}},          // the range alone
      {"ABC", 0, 0, false, {10, 13}},
      {"ABC", 0, 0, true, {13, 10}},          // by reference
      {"ABC", 11, 13, false, {13}},
      {"AB_", 0, 0, false, {12}},             // "_" is no wildcard
      {"A\" OR 1=1 OR \"", 0, 0, false, {}},  // a value, never SQL
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(j.readjobsforcustomer(c.cusno, c.from, c.to, c.byreference)) << c.cusno;
    EXPECT_EQ(loaded(), c.expected) << c.cusno << " " << c.from;
  }

  // A missing job leaves the record as it was.
  ASSERT_TRUE(j.readjobnumviaSQL(11));
  EXPECT_FALSE(j.readjobnumviaSQL(99));
  EXPECT_EQ(j.jobsrec.AutoJobnum, 11);

  // In all-jobs mode the customer read changes nothing.
  j.readjobs(10, 10, 0);
  j.ReadAllmode = true;
  // The answer is true although ABD's job 11 is not loaded: in this mode the caller keeps the rows
  // it already has.
  EXPECT_TRUE(j.readjobsforcustomer("ABD", 0, 0, false));
  EXPECT_EQ(loaded(), std::vector<int64_t>{10});
}

TEST_F(JobsTest, ListsSwitchToALookupTableAt400AndDropItAfterTheRead) {
  test::TempDir local;
  LookupApp app(db_, local.path().string());
  std::string values;
  // Builds one INSERT for 450 jobs, "(1, 'K1'),(2, 'K2')" and so on. There are more rows than the
  // longest list asks for, so a read that ignored its list would give the wrong count.
  for (int n = 1; n <= 450; ++n) values += (n > 1 ? "," : "") + ("(" + std::to_string(n) + ", 'K" + std::to_string(n) + "')");
  db_.exec("INSERT INTO jobs (AutoJobnum, OrderId) VALUES " + values);
  TDBJobs& j = jobs();
  auto numbers = [](int count) {
    StringList l;
    for (int n = 1; n <= count; ++n) l.push_back(std::to_string(n));
    return l;
  };
  auto keys = [](int count) {
    StringList l;
    for (int n = 1; n <= count; ++n) l.push_back("K" + std::to_string(n));
    return l;
  };
  struct Case {
    int count;
    bool lookup;
  };
  // The two counts lie on either side of the switch: 399 entries stay in the statement, 400 go
  // through a lookup table, recognised by LookID in the SQL last used.
  for (const Case c : {Case{399, false}, Case{400, true}}) {
    EXPECT_TRUE(j.readjobsfromalist(numbers(c.count), "tester"));
    EXPECT_EQ(j.numberofrecords(), c.count);
    EXPECT_EQ(m_.QVRJobsds->Lastsql.find("LookID") != std::string::npos, c.lookup) << m_.QVRJobsds->Lastsql;
    // Checked after each read, so a lookup table left behind by one is not blamed on the next.
    EXPECT_EQ(tempTables(), 0);
    j.readjoborderidsfromalist(keys(c.count), "tester");
    EXPECT_EQ(j.numberofrecords(), c.count);
    EXPECT_EQ(m_.QVRJobsds->Lastsql.find("LookID") != std::string::npos, c.lookup) << m_.QVRJobsds->Lastsql;
    EXPECT_EQ(tempTables(), 0);
  }
  // An empty list selects no job, not every job, and still leaves an open dataset that can be
  // walked.
  EXPECT_TRUE(j.readjobsfromalist({}, "tester"));
  EXPECT_TRUE(j.cds->Active());
  EXPECT_EQ(j.numberofrecords(), 0);
}

TEST_F(JobsTest, ListEntriesAreValuesNeverSql) {
  insertjob(1, "K\"1");
  insertjob(2, "K2");
  TDBJobs& j = jobs();
  EXPECT_TRUE(j.readjobsfromalist({"1", "2) OR (1=1", " 2 "}, "t"));
  EXPECT_EQ(loaded(), (std::vector<int64_t>{1, 2}));
  // An entry that is no number matches nothing; the read itself still succeeds.
  EXPECT_TRUE(j.readjobnumsfromastr({"x"}, "t"));
  EXPECT_EQ(j.numberofrecords(), 0);
  // The double quote is part of the stored order id and has to reach the server as data for job 1
  // to be found.
  j.readjoborderidsfromalist({"K\"1"}, "t");
  EXPECT_EQ(loaded(), std::vector<int64_t>{1});
  j.readjoborderidsfromastr({}, "t");
  EXPECT_EQ(j.numberofrecords(), 0);
  EXPECT_TRUE(j.cds->Active());
}

TEST_F(JobsTest, AutomaticCommentsKeepASortedHistoryWithoutRepeats) {
  // An entry is a twelve-digit time, the user, "=" and the text; entries are joined by "|".
  insertjob(5, "K5", "", "211224090000ann=Entered");
  TDBJobs& j = jobs();
  ASSERT_EQ(j.readjobdataviaSQL("K5"), treadanswer::found);
  // With no user given, "--" stands in its place. The time 08:00 is earlier than ann's 09:00, so
  // the entry goes in front of hers.
  EXPECT_TRUE(j.AddAutoComment("QC - pass", "211224080000", ""));
  EXPECT_EQ(j.jobsrec.CommentData, "211224080000--=QC - pass|211224090000ann=Entered");
  // The same time and text again is refused with false and leaves the history as it was, so
  // repeating the call does no harm.
  EXPECT_FALSE(j.AddAutoComment("QC - pass", "211224080000", ""));
  EXPECT_EQ(j.jobsrec.CommentData, "211224080000--=QC - pass|211224090000ann=Entered");
  // Read again from the server, which shows that AddAutoComment stores the history itself and
  // needs no updaterecord.
  ASSERT_EQ(j.readjobdataviaSQL("K5"), treadanswer::found);
  EXPECT_EQ(j.jobsrec.CommentData, "211224080000--=QC - pass|211224090000ann=Entered");

  // Without a time the entry goes at the end; a "|" in the text is quoted.
  EXPECT_TRUE(j.AddAutoComment("Shipped | by hand"));
  ASSERT_EQ(j.readjobdataviaSQL("K5"), treadanswer::found);
  StringList entries;
  // The splitter honours the quotes, so the "|" inside the text does not make a fourth entry.
  splitdelimited(j.jobsrec.CommentData, entries, '|');
  ASSERT_EQ(entries.size(), 3u);
  // Skips the twelve digits of the time, which depend on when the test runs.
  EXPECT_EQ(entries[2].substr(12), "--=Shipped | by hand");

  j.AddCommentTime("bob", "Reject RJ", "211225100000");
  // AddtoCommentStr changes only the record in memory. The read that follows replaces the record,
  // so the text is lost, while the entry from AddCommentTime was stored.
  j.AddtoCommentStr("eve", "not stored");
  ASSERT_EQ(j.readjobdataviaSQL("K5"), treadanswer::found);
  EXPECT_EQ(j.jobsrec.CommentData.find("not stored"), std::string::npos);
  EXPECT_NE(j.jobsrec.CommentData.find("211225100000bob=Reject RJ"), std::string::npos);
}

TEST_F(JobsTest, WantedAndRejectionDatesComeFromJobDataAndComments) {
  // No dataset is bound: the dates are taken from the record's own texts.
  TDBJobs j;
  j.jobsrec.JobData = "A=1\r\nwant=211231\r\nB=2";
  j.jobsrec.CommentData =
      "211201100000ann=RJCT_01 Wrong axis given|211202110000bob=Entered|211203120000cy=rjct_2Scratched lens";
  std::string want, reject, reason;
  // The name WANT is matched in either case. Of the two rejections the later one wins, giving
  // 211203120000, and its marker "rjct_2" is cut off to leave the reason.
  j.findwant_rejectdates(want, reject, reason);
  EXPECT_EQ(want, "211231");
  EXPECT_EQ(reject, "211203120000");
  EXPECT_EQ(reason, "Scratched lens");
}

TEST_F(JobsTest, OrderKeysMatchAsTheAccountsTenCharacters) {
  insertjob(1, "ABC       REF");
  insertjob(2, "ab");
  insertjob(3, "ABCdefghijREF");
  TDBJobs& j = jobs();
  struct Case {
    int64_t job;
    std::string key;
    bool matches;
  };
  // A short key need not be padded by the caller: "abc" matches job 1, whose account is ABC and
  // seven blanks. A stored id shorter than ten characters, such as "ab", can match too.
  const Case cases[] = {{1, "abc", true}, {1, "ABD", false}, {2, "AB", true}, {3, "ABCDEFGHIJ", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(j.readjobnumviaSQL(c.job));
    EXPECT_EQ(j.matchingorderid(c.key), c.matches) << c.job << " " << c.key;
  }
}

TEST(JobsPriceLine, FieldsInThePriceLineOrder) {
  // Fields are joined by ":", so a description holding a colon is quoted. The side letter is the
  // last argument but is written before the last amount: 4.5 and 'R' give "R:4.50".
  EXPECT_EQ(TDBJobs::Makepriceline("SV1", "Single: vision", 2, 10, 15, 17, 3, 4.5, 'R'),
            "SV1:\"Single: vision\":2:10.00:15:17.00:3.00:R:4.50");
  // The fifth argument takes two forms: 15 above is written as it stands, while 1250 is divided by
  // 100 and written as 12.50.
  EXPECT_EQ(TDBJobs::Makepriceline("C", "Coat", 1, 5, 1250, 4.25, 0, 0, 'L'), "C:Coat:1:5.00:12.50:4.25:0.00:L:0.00");
}

TEST_F(JobsTest, UpgradeScriptAddsTheSurfacingColumnOnlyWhenMissing) {
  db_.exec("ALTER TABLE jobs DROP COLUMN SFData");
  TDBJobs& j = jobs();
  // Opening the dataset is what sets SFdatainsql from the columns the table really has; here it
  // turns false.
  ASSERT_TRUE(j.clearcds());
  EXPECT_FALSE(j.SFdatainsql);
  std::string file;
  // Writes the script, returns its path in the second argument, and also runs it: the column is on
  // the server straight afterwards.
  j.MakeNewfieldsql(filesfolder(), file);
  // The name is joined directly to the folder, which must therefore end with its separator.
  EXPECT_EQ(file, filesfolder() + "jobs_Newfields.SQL");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                     "table_name = 'jobs' AND column_name = 'SFData'"),
            "1");
  // The switch follows the table only when the dataset is opened again, so this must come after
  // the upgrade.
  ASSERT_TRUE(j.clearcds());
  EXPECT_TRUE(j.SFdatainsql);
  std::string again;
  j.MakeNewfieldsql(filesfolder(), again);
  StringList lines;
  ASSERT_TRUE(loadlistfromfile(lines, again));
  // With nothing left to add, the script holds just the line that selects the database, so running
  // it again changes nothing.
  EXPECT_EQ(lines, StringList{"USE `" + db_.name() + "`;"});
}

// --- key points ---

struct KeyPointCase {
  std::string comments;
  std::vector<std::pair<std::string, std::string>> expected;  // key, line
};

TEST(JobKeyPoints, OneExtractPerVersionKeyedForSendOut) {
  // A line has eight fields: entry, supplier, sent to supplier, lenses, frame, calculation,
  // quality check, shipping. An empty first field is written as a blank. A rejection fills the
  // check field and closes version 01, so later comments go to 02. One comment may fill several
  // fields: "c" sets the last three, and "Connected" sets lenses and calculation.
  const KeyPointCase cases[] = {
      {"", {{"0000000000012301", " :::::::"}}},
      {"211201080000ann=Entered|211201090000--=Veza to Supplier SUPP1234 today|211202100000--=Lenses Received|"
       "211202110000--=Frame Received|211202120000--=Calculated|211203130000--=QC - ok|211203140000--=Shipped",
       {{"0000000000012301",
         "211201080000:SUPP1234:211201090000:211202100000:211202110000:211202120000:211203130000:211203140000"}}},
      {"211201080000ann=Entered|211202090000--=Reject wrong axis|211203100000--=VCA sent|211204110000--=Completed",
       {{"0000000000012301", "211201080000::::::211202090000:"},
        {"0000000000012302", " :::::211203100000:211204110000:211204110000"}}},
      {"211201080000--=Add to Supplier       A:B supplier|211202090000--=Start Production",
       {{"0000000000012301", " :\"A:B supplier\"::::211202090000::"}}},
      {"211201080000--=c", {{"0000000000012301", " :::::211201080000:211201080000:211201080000"}}},
      {"211201080000--=Veza to Supplier XYZ|211202080000--=Connected",
       {{"0000000000012301", " :XYZ:211201080000:211202080000::211202080000::"}}},
  };
  for (const KeyPointCase& c : cases) {
    TDBJobs j;
    j.jobsrec.AutoJobnum = 123;
    j.jobsrec.CommentData = c.comments;
    tnamevaluelist keypoints;
    StringList keys;
    j.createkeypoints(keypoints, keys);
    // Fatal on purpose: the loop below indexes the expected list by the number of keys returned.
    ASSERT_EQ(keys.size(), c.expected.size()) << c.comments;
    for (size_t k = 0; k < keys.size(); ++k) {
      EXPECT_EQ(keys[k], c.expected[k].first) << c.comments;
      EXPECT_EQ(keypoints.getvalue(keys[k]), c.expected[k].second) << c.comments;
    }
  }
}

TEST(JobKeyPoints, SendOutKeys) {
  // The key is the job number filled with zeros to fourteen digits, then the version in two: 123
  // and "2" give 00000000000123 and 02.
  EXPECT_EQ(makesendoutkey(123, "2"), "0000000000012302");
  // An empty version counts as the first, 01.
  EXPECT_EQ(makesendoutkey(7, ""), "0000000000000701");
  extractdefn x;
  // Text that is no number is taken as job 0, so the key keeps its sixteen digits and only the
  // version 03 shows.
  x.jobnum = "not a number";
  x.version = "03";
  EXPECT_EQ(x.makesendoutcode(), "0000000000000003");
}

}  // namespace
}  // namespace brevanth
