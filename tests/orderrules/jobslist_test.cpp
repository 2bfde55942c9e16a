// The jobs list: both line layouts, look-ups, filters, sorting, lens code
// counts, old-job noting and the purge against the test server.

#include "orderrules/session/jobslist.h"

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth {
namespace {

// A stamp is six date digits plus a fixed time of 1015, ten characters in all. Counting back from
// today keeps the age limits in these tests true on whatever day they run.
std::string daysago(int days) { return getyymmdd(Now() - days) + "1015"; }

// Fills in the arguments that these tests do not vary. The fixed 3 after the status comes back as
// atarget when a delimited line is decoded.
void add(TJobslistobj& j, int64_t num, const std::string& ref, const std::string& entered, int status = 0,
         const std::string& account = "acc1", const std::string& labref = "", const std::string& tray = "",
         const std::string& attributes = "") {
  j.addtolist(num, ref, entered, "", account, labref, tray, status, 3, 0, 0, attributes, "", "");
}

TEST(JobStatus, NamesAndNumbers) {
  struct Case {
    int num;
    const char* name;
  };
  for (const Case& c : {Case{0, "Entered"}, Case{14, "Failed"}, Case{48, "Smoothing"}, Case{10, "Failed At Supplier"},
                        Case{120, "Invoiced"}, Case{-1, "On Hold"}, Case{-3, "EDI Queue"}, Case{103, "Packed"}}) {
    TJobslistobj j;
    EXPECT_EQ(j.findstatusmess(c.num), c.name);
    EXPECT_EQ(j.FindStatusNum(c.name), c.num) << c.name;
  }
  TJobslistobj j;
  // 120 and 121 share one name, and looking that name up gives 120, so going from number to name
  // and back does not return 121.
  EXPECT_EQ(j.findstatusmess(121), "Invoiced");
  // A number without a name comes back as its own digits, sign included, so the caller still has
  // something to show.
  EXPECT_EQ(j.findstatusmess(22), "22");
  EXPECT_EQ(j.findstatusmess(-7), "-7");
  // Names must match exactly, with case and trailing blanks counted. The result for an unknown
  // name, -1, is also the number of On Hold, so the result alone does not tell the two apart.
  for (const char* unknown : {"invoiced", "Smoothing ", "", "Nonesuch", "failed"})
    EXPECT_EQ(j.FindStatusNum(unknown), -1) << unknown;
}

TEST(JobsList, FixedLayoutColumnsAndDecode) {
  TJobslistobj j;
  const std::string entered = daysago(1);
  add(j, 4711, "Smith/left", entered, 7, "acc1", "lab-9");
  ASSERT_EQ(j.Count(), 1);
  const std::string& line = j.jobslist[0];
  // The columns are: number 0 to 5 and status 36 to 41, both right-aligned; reference 6 to 35;
  // entry stamp 42 to 51; account 62 to 71; lab reference 72 to 101. Text is upper-cased and
  // padded with blanks.
  EXPECT_EQ(line.substr(0, 6), "  4711");
  EXPECT_EQ(line.substr(6, 30), "SMITH/LEFT                    ");
  EXPECT_EQ(line.substr(36, 6), "     7");
  EXPECT_EQ(line.substr(42, 10), entered);
  EXPECT_EQ(line.substr(62, 10), "ACC1      ");
  EXPECT_EQ(line.substr(72), "LAB-9" + std::string(25, ' '));

  ASSERT_TRUE(j.DecodeItem(0));
  // Decoding keeps the padding of each column, so code that compares these fields with entered
  // text has to allow for the blanks.
  EXPECT_EQ(j.anum, "  4711");
  EXPECT_EQ(j.aref, "SMITH/LEFT" + std::string(20, ' '));
  EXPECT_EQ(j.astatus, "     7");
  EXPECT_EQ(j.aLabRef, "LAB-9" + std::string(25, ' '));
  EXPECT_EQ(j.atray, "");
  EXPECT_EQ(j.asupplierstatus, "");
  // The list holds one line, so index 1 is just past its end: the call reports false.
  EXPECT_FALSE(j.DecodeItem(1));

  // Without a lab reference the line ends after the account; a long
  // reference is cut to its column, a seven-digit number shifts the rest.
  add(j, 1234567, std::string(40, 'r'), entered);
  // Seven digits take one column more than the six planned, so the line is 72 + 1 = 73 long and
  // the reference starts at 7 instead of 6.
  EXPECT_EQ(j.jobslist[1].size(), 73u);
  EXPECT_EQ(j.jobslist[1].substr(7, 30), std::string(30, 'R'));

  // encodeitem pads on the right and cuts nothing.
  j.DecodeItem(0);
  j.astatus = "60";
  j.aref = "Changed";
  ASSERT_TRUE(j.encodeitem(0));
  EXPECT_EQ(j.jobslist[0].substr(0, 42), "  4711Changed                       60    ");
  EXPECT_EQ(j.jobslist[0].size(), 102u);
}

TEST(JobsList, FixedLayoutWithTray) {
  TJobslistobj j;
  // With the tray switched on, decoding gives a tray of six characters, and the lab reference
  // keeps its thirty.
  j.usetray = true;
  add(j, 5, "ref", daysago(0), 0, "acc", "lab reference that runs long", "t12");
  ASSERT_TRUE(j.DecodeItem(0));
  EXPECT_EQ(j.atray, "T12   ");
  EXPECT_EQ(j.aLabRef, "LAB REFERENCE THAT RUNS LONG  ");
  // The lab reference is 28 characters padded to 30. Its last six columns hold LONG and two
  // blanks, and these come back as the supplier status.
  EXPECT_EQ(j.asupplierstatus, "LONG  ");  // the lab reference's end lies where the decoder reads it
}

TEST(JobsList, DelimitedLayoutRoundTrip) {
  TJobslistobj j;
  j.ForceDelimMode = true;
  const std::string entered = daysago(2);
  add(j, 88, "ref;with;semis", entered, 3, "acc2", "lab", "tr", "ATTR");
  // The quotes keep the semicolons of the reference from splitting it into more fields. Unlike the
  // fixed layout, this one keeps the case as it was entered.
  EXPECT_EQ(j.jobslist[0], "88;" + entered + ";\"ref;with;semis\";3;;acc2;tr;lab;3;ATTR");
  ASSERT_TRUE(j.DecodeItem(0));
  EXPECT_EQ(j.anum, "88");
  EXPECT_EQ(j.aentered, entered);
  EXPECT_EQ(j.aref, "ref;with;semis");
  EXPECT_EQ(j.astatus, "3");
  EXPECT_EQ(j.areceived, "");
  EXPECT_EQ(j.atarget, "3");
  // The attributes given to addtolist are the last field, which the decoder hands out as the
  // supplier status. Setting that status and encoding therefore replaces ATTR.
  EXPECT_EQ(j.asupplierstatus, "ATTR");
  j.asupplierstatus = "Shipped";
  ASSERT_TRUE(j.encodeitem(0));
  ASSERT_TRUE(j.DecodeItem(0));
  EXPECT_EQ(j.aref, "ref;with;semis");
  EXPECT_EQ(j.asupplierstatus, "Shipped");

  // A short line reads as empty fields.
  j.jobslist.push_back("9;yymmdd");
  ASSERT_TRUE(j.DecodeItem(1));
  EXPECT_EQ(j.aref, "");
  EXPECT_EQ(j.asupplierstatus, "");
}

TEST(JobsList, ExistingJob) {
  for (bool delim : {false, true}) {
    TJobslistobj j;
    j.ForceDelimMode = delim;
    add(j, 1, "Earlier", daysago(3));
    add(j, 2, "Today", daysago(0));
    // The look-up ignores case and gives the job number, with 0 meaning that no job has the
    // reference.
    EXPECT_EQ(j.existingjob("earlier"), 1) << delim;
    EXPECT_EQ(j.existingjob("TODAY"), 2) << delim;
    EXPECT_EQ(j.existingjob("absent"), 0) << delim;
  }
}

TEST(JobsList, ReferencesBeyondAsciiAreFoundInBothLayouts) {
  for (bool delim : {false, true}) {
    TJobslistobj j;
    j.ForceDelimMode = delim;
    add(j, 1, "Müller-7", daysago(3));
    add(j, 2, "Ærø/Łódź", daysago(0));
    EXPECT_EQ(j.existingjob("Müller-7"), 1) << delim;
    EXPECT_EQ(j.existingjob("müller-7"), 1) << delim;
    EXPECT_EQ(j.existingjob("MÜLLER-7"), 1) << delim;
    EXPECT_EQ(j.existingjob("ærø/łódź"), 2) << delim;
    // Case is folded beyond ASCII, but accents are not dropped: u and ü stay different letters.
    EXPECT_EQ(j.existingjob("Muller-7"), 0) << delim;
    j.FindInFields("müller", delim ? 3 : 2);
    EXPECT_EQ(j.DisplayList.size(), 1u) << delim;
    j.FindInAllFields("ŁÓDŹ");
    // The second search finds the other job and the size is still 1, so a search replaces
    // DisplayList instead of adding to it.
    EXPECT_EQ(j.DisplayList.size(), 1u) << delim;
  }
}

TEST(JobsList, FindInFieldsPerLayout) {
  TJobslistobj fixed, delim;
  delim.ForceDelimMode = true;
  for (TJobslistobj* j : {&fixed, &delim}) {
    add(*j, 10, "alpha", "2406011200", 0, "acc1", "zeta");
    add(*j, 11, "beta", "2406021200", 1, "acc2");
  }
  struct Case {
    int field;
    const char* filter;
    size_t fixedhits, delimhits;
  };
  // Fields count from 1. Field 2 is the reference in the fixed layout but the entry stamp in the
  // delimited one, so 24060 hits both delimited lines and no fixed one. Field 7 is the lab
  // reference in the fixed layout and the tray in the other. Field 8 finds nothing even in the
  // delimited layout, where zeta stands eighth.
  for (const Case& c : {Case{0, "", 2, 2}, Case{0, "Alpha", 1, 1}, Case{2, "24060", 0, 2}, Case{2, "beta", 1, 0},
                        Case{1, "11", 1, 1}, Case{7, "zeta", 1, 0}, Case{8, "a", 0, 0}, Case{-1, "a", 0, 0},
                        Case{6, "ACC2", 1, 1}}) {
    fixed.FindInFields(c.filter, c.field);
    delim.FindInFields(c.filter, c.field);
    EXPECT_EQ(fixed.DisplayList.size(), c.fixedhits) << c.field << " " << c.filter;
    EXPECT_EQ(delim.DisplayList.size(), c.delimhits) << c.field << " " << c.filter;
  }
  fixed.FindInAllFields("zeta");
  ASSERT_EQ(fixed.DisplayList.size(), 1u);
}

TEST(JobsList, SortByFieldKeepsTheLastSliceForAnUnknownField) {
  TJobslistobj j;
  add(j, 3, "bravo", "2406011200");
  add(j, 1, "Charlie", "2406031200");
  add(j, 2, "alpha", "2406021200");
  // Sorting works on DisplayList, so an empty search first fills it with the three jobs.
  j.FindInAllFields("");
  // Sort fields count from 0, one less than in FindInFields: here 1 is the reference, and alpha,
  // job 2, comes first.
  j.SortJobsListByField(1, true);
  ASSERT_TRUE(j.DecodeItem(0, j.DisplayList));
  EXPECT_EQ(j.anum, "     2");
  j.SortJobsListByField(99, false);  // still by reference, now descending
  j.DecodeItem(0, j.DisplayList);
  EXPECT_EQ(j.anum, "     1");
  j.SortJobsListByField(0, true);
  j.DecodeItem(0, j.DisplayList);
  EXPECT_EQ(j.anum, "     1");
  // Slice 3 is the entry stamp. Descending order puts 2406031200 first, which is job 1.
  j.SortJobsListByField(3, false);
  j.DecodeItem(0, j.DisplayList);
  EXPECT_EQ(j.anum, "     1");
}

TEST(JobsList, LensCodeCounts) {
  TJobslistobj j;
  // An order counts one code: the first, or the second if the first is empty. Here abc counts and
  // def does not, and the second LENS line is passed over. The next call adds DEF, the third makes
  // ABC=2, and the last two add nothing.
  j.addjobdata("FRAME=x\r\nlens=abc;def\r\nLENS=zzz;yyy\r\n");
  j.addjobdata("LENS=;def");
  j.addjobdata("LENS=ABC;");
  j.addjobdata("LENS=;");
  j.addjobdata("NOLENS=1");
  EXPECT_EQ(j.lenscodeslist, (StringList{"ABC=2", "DEF=1"}));
}

TEST(JobsList, OldJobsAreNoted) {
  TJobslistobj j;
  add(j, 40, "old one", daysago(63), 0, "acc1");
  add(j, 30, "older", daysago(80), 5, "acc1");
  // Status -1 keeps this job out of the notes in spite of its 90 days. Were it noted,
  // deletebeforejobnum would be 50.
  add(j, 50, "on hold", daysago(90), -1);
  add(j, 60, "recent", daysago(10));
  ASSERT_EQ(j.oldjobslist.size(), 2u);
  // A note is the account in ten columns followed by the reference in thirty: 7 characters and 23
  // blanks.
  EXPECT_EQ(j.oldjobslist[0], "ACC1      OLD ONE" + std::string(23, ' '));
  // The two numbers are the lowest and the highest noted, whatever the order of adding: 40 came
  // before 30.
  EXPECT_EQ(j.minjobnum, 30);
  EXPECT_EQ(j.deletebeforejobnum, 40);

  TJobslistobj bydate;
  // In this mode the entry stamp follows the account in the note, in place of the reference.
  bydate.UseEntereddateMode = true;
  add(bydate, 7, "r", daysago(70));
  ASSERT_EQ(bydate.oldjobslist.size(), 1u);
  EXPECT_EQ(bydate.oldjobslist[0].substr(10, 10), daysago(70));

  TJobslistobj off;
  // A value of 10 does not mean noting jobs after ten days: even one of 300 days is left out.
  off.ActDaystodelete = 10;
  add(off, 7, "r", daysago(300));
  EXPECT_TRUE(off.oldjobslist.empty());
}

class JobsPurge : public test::OrderDbTest {};

TEST_F(JobsPurge, DeletesOrdersPastTheCutoffAndAsksForARebuild) {
  TJobslistobj j;
  EXPECT_EQ(j.removeoldjobs("acc1", false, 30), -1);  // no database module

  maketables();
  open();
  insertorder(1, "acc1", "very old", 0, daysago(100));
  insertorder(2, "acc1", "old", 0, daysago(40));
  insertorder(3, "acc1", "recent", 0, daysago(5));
  insertorder(4, "acc1", "no date", 0, "");
  test::TempDir logs;
  tQVRDatadefn session(logs.path().string());
  session.catalogueoptions.logfolder = logs.path().string() + "/";
  // Clears both globals in its destructor, because a failed ASSERT leaves the test early. Being
  // declared after the session, it is destroyed first, so the globals never point to a session
  // that is gone.
  struct Registered {
    Registered(tQVRDatadefn& s, TQVRDataModule& m) {
      setglobaldatadefn(&s);
      QVRDataModule = &m;
    }
    ~Registered() {
      QVRDataModule = nullptr;
      setglobaldatadefn(nullptr);
    }
  } registered(session, m_);

  EXPECT_EQ(j.removeoldjobs("acc1", false, 30), 0);  // nothing noted: nothing deleted
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM orders"), "4");

  // One noted old job is enough to let the purge run; the list need not hold the others.
  add(j, 1, "very old", daysago(100));
  ASSERT_NE(j.deletebeforejobnum, 0);
  // The third argument sets the age limit. Orders 1 and 2, of 100 and 40 days, go, although order
  // 2 was never added to the list. Order 3 is too recent, and order 4 has no date to judge by.
  EXPECT_EQ(j.removeoldjobs("acc1", false, 30), -2);
  // Both numbers return to 0, the state in which the earlier call deleted nothing.
  EXPECT_EQ(j.deletebeforejobnum, 0);
  EXPECT_EQ(j.minjobnum, 0);
  const auto rows = db_.query("SELECT AutoJobnum FROM orders ORDER BY AutoJobnum");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "3");
  EXPECT_EQ(rows[1][0], "4");
  EXPECT_TRUE(test::anyline(*session.QVRLoglist, "Set to recreat job list"));
  EXPECT_TRUE(test::anyline(*session.QVRLoglist, "DELETE FROM"));
}

TEST(JobsList, SessionOwnsItsTwoLists) {
  test::TempDir dir;
  tQVRDatadefn s(dir.path().string());
  ASSERT_NE(s.JobsEnteredlist, nullptr);
  ASSERT_NE(s.DisplayJobsList, nullptr);
  // Jobs must be older than this to be noted, which is why the tests above use 63 days for a job
  // just past the limit.
  EXPECT_EQ(s.JobsEnteredlist->ActDaystodelete, 62);
}

}  // namespace
}  // namespace brevanth
