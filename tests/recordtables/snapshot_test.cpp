/*
 * Tests stock snapshots, which sum up each product's transactions over a week or month into one
 * row, and the weekly demand worked out from those rows. Period ids and calendars are checked
 * first without a database, because makesnap depends on them to find a week's days. The fixture
 * then adds a transaction table as the source and a snapshot table as the target. Later tests
 * cover refused rows, the demand file, the register of snapshots made and the upgrade of an older
 * table.
 */
#include "recordtables/tables/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "foundation/datetexts.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/inventoryfixture.h"

namespace brevanth {
namespace {

bool holds(const std::vector<std::string>& list, const std::string& line) {
  return std::find(list.begin(), list.end(), line) != list.end();
}

// A week id joins the ISO week number to the calendar year of the day, not to the ISO year. So 1
// January 2021, which lies in week 53 of 2020, gives W2153, and 30 December 2024, in week 1 of
// 2025, gives W2401.
TEST(SnapshotPeriods, WeekAndMonthIds) {
  tzyinvsnap s;
  struct Case {
    const char* day;
    const char* week;
  } weeks[] = {{"211213", "W2150"}, {"211219", "W2150"}, {"210101", "W2153"},
               {"201231", "W2053"}, {"210104", "W2101"}, {"241230", "W2401"}};
  for (const auto& c : weeks) EXPECT_EQ(s.findweekid(c.day), c.week) << c.day;
  EXPECT_EQ(s.findmonthid("211213"), "M2112");

  struct Start {
    const char* id;
    const char* monday;
  } starts[] = {{"W2150", "211213"}, {"W2053", "201228"}, {"W2101", "210104"}, {"W2001", "191230"}};
  // The way back gives the Monday of the week, which may lie in the year before: W2001 starts on
  // 191230.
  for (const auto& c : starts) EXPECT_EQ(s.startofweekid(c.id), c.monday) << c.id;
  // 2021 has no week 53; ids that name no week give today.
  for (const char* id : {"W2153", "W21", "X", "", "W2100", "Wxx50"}) EXPECT_EQ(s.startofweekid(id), getyymmdd(0)) << id;

  s.d.prodcode = "abc";
  s.d.period = "W2150";
  // The period always fills five characters of the key, in upper case. M12 is padded with dots and
  // w215012 is cut to W2150, so the product is whatever stands before the last five.
  EXPECT_EQ(s.makekey(), "ABCW2150");
  s.d.period = "M12";
  EXPECT_EQ(s.makekey(), "ABCM12..");
  s.d.period = "w215012";
  EXPECT_EQ(s.makekey(), "ABCW2150");
}

TEST(SnapshotPeriods, CalendarsAcrossYearEnds) {
  tzyinvsnap s;
  s.buildcalendars(EncodeDate(2021, 6, 15));
  // Every day from 4 January 2022 down to 1 January 2020.
  EXPECT_EQ(s.dayweeknolist.size(), 735u);
  EXPECT_EQ(s.dayweeknolist.front(), "220104=2201");
  EXPECT_EQ(s.dayweeknolist.back(), "200101=2001");
  for (const char* line : {"210101=2153", "201231=2053", "210104=2101", "211213=2150"})
    EXPECT_TRUE(holds(s.dayweeknolist, line)) << line;

  // Weeks keyed by the year of their latest day, days latest first.
  EXPECT_EQ(s.weeknodaylist.front(), "2201=220104:220103");
  // The week from 27 December 2021 is number 52, but its latest day is in 2022, so it is keyed
  // 2252 with all seven days together.
  EXPECT_EQ(s.weeknodaylist[1], "2252=220102:220101:211231:211230:211229:211228:211227");
  EXPECT_EQ(s.weeknodaylist.back(), "2001=200105:200104:200103:200102:200101");
  EXPECT_TRUE(holds(s.weeknodaylist, "2153=210103:210102:210101:201231:201230:201229:201228"));

  // One running number per week, whatever id its days carry.
  EXPECT_EQ(s.weeknonv.getvalue("W2001"), "1");
  EXPECT_EQ(s.weeknonv.getvalue("W2053"), "53");
  // W2053 and W2153 are two ids for days of one week and share number 53. Counting then goes on
  // over the year end: W2101 is 54 and W2150 is 53 + 50 = 103.
  EXPECT_EQ(s.weeknonv.getvalue("W2153"), "53");
  EXPECT_EQ(s.weeknonv.getvalue("W2101"), "54");
  EXPECT_EQ(s.weeknonv.getvalue("W2150"), "103");
}

// Adds the transaction and snapshot tables to the inventory fixture. The base SetUp must run
// first, since the database used here comes from it.
class Snapshots : public test::InventoryTables {
 protected:
  void SetUp() override {
    test::InventoryTables::SetUp();
    ASSERT_TRUE(tx_.createinvtxtable(jardb()));
    ASSERT_TRUE(tx_.openprimary(database()));
    tx_.refreshonfind = false;
    ASSERT_TRUE(snap_.createinvsnaptable(jardb()));
    ASSERT_TRUE(snap_.openprimary(database()));
    snap_.refreshonfind = false;
  }
  // Clears the record before filling it, so nothing from the previous line is carried into the new
  // one.
  void line(const std::string& code, char32_t type, int32_t qty, int32_t level, const std::string& stamp) {
    tx_.cleardata();
    tx_.d.prodcode = code;
    tx_.d.txtype = type;
    tx_.d.Qty = qty;
    tx_.d.NewLevel = level;
    tx_.d.DateTime = stamp;
    ASSERT_TRUE(tx_.adddata());
  }
  // Writes a snapshot row directly, with its issue figure only, so the demand and latest-entry
  // tests need no transactions.
  void week(const std::string& code, const std::string& period, int32_t issue) {
    snap_.cleardata();
    snap_.d.prodcode = code;
    snap_.d.period = period;
    snap_.d.issue = issue;
    ASSERT_TRUE(snap_.adddata());
  }
  // Puts the whole table into one string, in key order. CONCAT_WS leaves out NULL columns, so a
  // NULL makes a line shorter and breaks the comparison. Order is an SQL keyword and needs its
  // quotes.
  std::string rows() {
    std::string out;
    for (const auto& r : db_.query("SELECT CONCAT_WS(',', Keycode, Product, Period, Issue, `Order`, Receive, Reject, "
                                   "Adjust, Closing, Closecost, Closedatetime) FROM inv_snap ORDER BY Keycode"))
      out += r[0].value_or("<null>") + "\n";
    return out;
  }
  tzyinvtx tx_;
  tzyinvsnap snap_;
};

TEST_F(Snapshots, WeekOfTransactions) {
  EXPECT_FALSE(snap_.dayweeknolist.empty());
  line("ABC", U'I', 4, 9, "211212235959");  // the Sunday before
  line("ABC", U'R', 10, 10, "211213000000");
  line("ABC", U'I', 3, 7, "211215100000");
  line("ABC", U'J', 1, 6, "211216110000");
  line("ABC", U'O', 20, 6, "211217120000");
  line("ABC", U'A', 5, 11, "211219235959");  // other letters add nothing
  line("ABC", U'I', 4, 7, "211220000000");   // the Monday after
  line("XYZ", U'I', 1, 9, "211219090000");
  line("XYZ", U'I', 2, 8, "211219100000");
  // ABC issues 3, orders 20, receives 10 and rejects 1. The line of type A adds to no sum, yet it
  // is the latest of the week and so gives the closing level 11. The lines one second before
  // Monday and at midnight after Sunday stay out.
  const std::string expected =
      "ABCW2150,ABC,W2150,3,20,10,1,0,11,0,211219235959\n"
      "XYZW2150,XYZ,W2150,3,0,0,0,0,8,0,211219100000\n";

  // The week's days from the calendars of 2021, then found by their week
  // number when the calendars are those of a later year; each run replaces
  // the rows of the run before.
  for (int year : {2021, 2025}) {
    snap_.buildcalendars(EncodeDate(year, 3, 1));
    // Starts with some text to show that a successful run empties it.
    std::string progress = "x";
    ASSERT_TRUE(snap_.makesnap(tx_, "W2150", progress)) << year;
    EXPECT_EQ(progress, "");
    EXPECT_EQ(rows(), expected) << year;
  }

  // Entered last but stamped on Saturday. The issue rises from 3 to 5, while the closing level
  // stays 11, because the latest stamp decides and not the order of entry.
  line("ABC", U'I', 2, 9, "211218000000");
  std::string progress;
  ASSERT_TRUE(snap_.makesnap(tx_, "W2150", progress));
  EXPECT_EQ(rows(),
            "ABCW2150,ABC,W2150,5,20,10,1,0,11,0,211219235959\n"
            "XYZW2150,XYZ,W2150,3,0,0,0,0,8,0,211219100000\n");
  EXPECT_EQ(snap_.loadscope("W2150"), 2);
  EXPECT_EQ(snap_.loadscope("W2151"), 0);

  // An id that names no period does nothing.
  ASSERT_TRUE(snap_.makesnap(tx_, "Q2150", progress));
  ASSERT_TRUE(snap_.makesnap(tx_, "W2199", progress));
  EXPECT_EQ(snap_.loadscope("W2150"), 2);
}

// February 2021 takes 2 + 4 = 6 and leaves out the lines just before and after it. In 2024 the
// 29th still belongs to the month. The second snapshot leaves the rows of the first in place.
TEST_F(Snapshots, MonthsEndOnTheirLastDay) {
  line("FEB", U'I', 1, 0, "210131235959");
  line("FEB", U'I', 2, 0, "210201000000");
  line("FEB", U'I', 4, 0, "210228235959");
  line("FEB", U'I', 8, 0, "210301000000");
  line("LEAP", U'I', 1, 0, "240229120000");
  line("LEAP", U'I', 2, 0, "240301000000");
  std::string progress;
  ASSERT_TRUE(snap_.makesnap(tx_, "M2102", progress));
  ASSERT_TRUE(snap_.makesnap(tx_, "M2402", progress));
  EXPECT_EQ(rows(),
            "FEBM2102,FEB,M2102,6,0,0,0,0,0,0,210228235959\n"
            "LEAPM2402,LEAP,M2402,1,0,0,0,0,0,0,240229120000\n");
}

TEST_F(Snapshots, ARefusedRowFailsTheSnapshot) {
  snap_.buildcalendars(EncodeDate(2021, 6, 15));
  line("ABC", U'I', 1, 5, "211214100000");
  // A level wider than the snapshot's Closing column: its row is refused.
  line("XYZ", U'I', 1, 1234567, "211215100000");
  std::string progress;
  // The row of ABC could be stored, but one refused row is enough to fail the whole call.
  EXPECT_FALSE(snap_.makesnap(tx_, "W2150", progress));
}

// Whatever the server refuses on the way, the caller reads that the week
// was not made and why, and the week's old rows stand.
TEST_F(Snapshots, ARefusalNamesTheWeekAndKeepsItsOldRows) {
  snap_.buildcalendars(EncodeDate(2021, 6, 15));
  line("ABC", U'I', 1, 5, "211214100000");
  std::string progress;
  ASSERT_TRUE(snap_.makesnap(tx_, "W2150", progress));
  // The state after a good run, with issue 1 and closing level 5, which every case below must
  // leave unchanged.
  const std::string before = rows();
  struct Case {
    const char* what;
    const char* trigger;  // "": a level wider than the Closing column, which the program refuses
    const char* reason;   // the refusal's words, which the caller reads too
  };
  const Case cases[] = {
      {"an insert the program refuses", "", "Closing"},
      {"an insert the server refuses",
       "CREATE TRIGGER keepsnap BEFORE INSERT ON inv_snap FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
       "'no new snapshot rows here'",
       "no new snapshot rows here"},
      {"a delete the server refuses",
       "CREATE TRIGGER keepsnap BEFORE DELETE ON inv_snap FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
       "'snapshot rows kept here'",
       "snapshot rows kept here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool trigger = *c.trigger != 0;
    if (trigger)
      db_.exec(c.trigger);
    else
      line("XYZ", U'I', 1, 1234567, "211215100000");
    // Without this line a new snapshot would equal the old one, and the comparison of rows could
    // not tell whether the old rows were kept. With it ABC would change to issue 3 and closing
    // level 3.
    line("ABC", U'I', 2, 3, "211216100000");
    jarsession().jarerror->clearerror();
    EXPECT_FALSE(snap_.makesnap(tx_, "W2150", progress));
    const std::string said = jarsession().jarerror->lasterror();
    const std::string head = "Snapshot W2150 not made, its old rows kept: ";
    EXPECT_EQ(said.substr(0, head.size()), head) << said;
    // Searched for after the heading, so the reason must be part of the message's own explanation.
    EXPECT_NE(said.find(c.reason, head.size()), std::string::npos) << said;
    EXPECT_EQ(rows(), before);
    // The trigger and both added lines are taken away, so that each case starts from the same
    // state and fails for its own reason only.
    if (trigger) db_.exec("DROP TRIGGER keepsnap");
    db_.exec("DELETE FROM inv_tx WHERE DateTime IN ('211215100000', '211216100000')");
  }
}

TEST_F(Snapshots, WeeklyDemandFile) {
  snap_.buildcalendars(EncodeDate(2021, 6, 15));
  // 91 days up to Sunday 26 December 2021: the weeks W2138 to W2151.
  for (int w = 39; w <= 51; ++w) week("ABC", "W21" + std::to_string(w), 2);
  week("ABC", "W2137", 50);
  week("ABC", "W2152", 40);
  week("ABC", "M2111", 99);
  week("XYZ", "W2138", 6);
  week("XYZ", "W2151", 1);
  // The demand file's name is appended directly to this folder, so the folder must end in a slash.
  zymasterdatafolder = (dir_.path() / "masterdata").string() + "/";
  std::filesystem::create_directories(dir_.path() / "masterdata");

  tnamevaluelist nv, issues;
  // Zero stands for no choice made, and the calculation sets it to 13 weeks.
  snap_.weeklydemandcalc.weekstoconsider = 0;
  snap_.calcweeklydemand("", "211226", nv, issues, true);
  EXPECT_EQ(snap_.weeklydemandcalc.weekstoconsider, 13);
  EXPECT_EQ(snap_.findweeklydemandfilename(), zymasterdatafolder + "Weeklydemand.txt");
  // The total is divided by the 13 weeks: 26 / 13 = 2.00 for ABC and (6 + 1) / 13 = 0.54 for XYZ.
  EXPECT_EQ(dir_.read("masterdata/Weeklydemand.txt"), "ABC=2.00\r\nXYZ=0.54\r\n");
  // One figure for each week, oldest first, with 0 where there is no row. 91 days back from a
  // Sunday is again a Sunday, so the range touches 14 weeks.
  EXPECT_EQ(issues.getvalue("ABC"), "0:2:2:2:2:2:2:2:2:2:2:2:2:2:");
  EXPECT_EQ(issues.getvalue("XYZ"), "6:0:0:0:0:0:0:0:0:0:0:0:0:1:");
  ASSERT_EQ(snap_.weeklydemandweekslist.size(), 14u);
  EXPECT_EQ(snap_.weeklydemandweekslist.front(), "210926");
  EXPECT_EQ(snap_.weeklydemandweekslist.back(), "211226");

  // A filtered calculation leaves the file alone.
  std::filesystem::remove(dir_.path() / "masterdata" / "Weeklydemand.txt");
  snap_.calcweeklydemand("XY", "211226", nv, issues, false);
  // The list still held ABC from the full run, so each calculation must start it afresh.
  EXPECT_EQ(nv.count(), 1);
  EXPECT_EQ(nv.getvalue("XYZ"), "0.54");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "masterdata" / "Weeklydemand.txt"));

  // More weeks than there are issue positions count as the last position.
  snap_.weeklydemandcalc.weekstoconsider = 80;
  tnamevaluelist wide;
  snap_.calcweeklydemand("", "211226", nv, wide, true);
  EXPECT_EQ(snap_.weeklydemandcalc.weekstoconsider, tzyinvsnap::kLastIssuePosition);
  // The limit makes it 50 weeks: 7 / 50 = 0.14, with 51 positions, one more than the weeks just as
  // before.
  EXPECT_EQ(nv.getvalue("XYZ"), "0.14");
  const std::string positions = wide.getvalue("ABC");
  EXPECT_EQ(std::count(positions.begin(), positions.end(), ':'), 51);
  // This is a global, and the folder it names goes with this test, so it must not be left set for
  // the next one.
  zymasterdatafolder.clear();
}

TEST_F(Snapshots, RegisterOfSnapshotsMade) {
  snap_.loadconfig(dir_.path().string());
  EXPECT_TRUE(snap_.snapsmadelist.empty());
  // With nothing registered, saving creates no file.
  snap_.saveconfig();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Snapsmade.txt"));
  snap_.addconfig("W2150");
  // The same id in lower case is not entered twice. Each addition is written to the file without a
  // separate save.
  snap_.addconfig("w2150");
  snap_.addconfig("M2112");
  EXPECT_EQ(dir_.read("Snapsmade.txt"), "W2150\r\nM2112\r\n");
  tzyinvsnap again;
  // A folder given with a slash at its end leads to the same file as one without.
  again.loadconfig(dir_.path().string() + "/");
  EXPECT_TRUE(again.getconfig("m2112"));
  EXPECT_FALSE(again.getconfig("W2151"));
}

TEST_F(Snapshots, LatestEntryOfEveryProduct) {
  week("ABC", "W2148", 1);
  week("ABC", "W2150", 2);
  week("ABC", "W2151", 3);
  week("XYZ", "W2149", 4);
  // The given week itself counts. ABC therefore gives W2150 and not the later W2151, and XYZ,
  // which has no row for that week, gives W2149.
  ASSERT_TRUE(snap_.getlastentrybefore("W2150"));
  std::string found;
  snap_.WhileNotEOF([&] {
    snap_.mapfields();
    found += snap_.d.keycode + " ";
  });
  EXPECT_EQ(found, "ABCW2150 XYZW2149 ");
}

// Stands apart from the Snapshots fixture, whose SetUp would already have made the table in its
// present form.
class SnapshotUpgrade : public test::InventoryTables {};

TEST_F(SnapshotUpgrade, NarrowKeyWidened) {
  db_.exec("CREATE TABLE inv_snap (Keycode VARCHAR(30) NOT NULL PRIMARY KEY, Product VARCHAR(20), Period CHAR(5), "
           "Issue INT, `Order` INT, Receive INT, Reject INT, Adjust INT, Closing CHAR(5), Closecost FLOAT, "
           "Closedatetime VARCHAR(12))");
  tzyinvsnap snap;
  // The table exists already with a key of 30 characters and a product of 20. Creating and opening
  // it must succeed all the same and leave the columns at 45 and 40.
  ASSERT_TRUE(snap.createinvsnaptable(jardb()));
  ASSERT_TRUE(snap.openprimary(database()));
  EXPECT_EQ(width("inv_snap", "Keycode"), "45");
  EXPECT_EQ(width("inv_snap", "Product"), "40");
  EXPECT_EQ(snap.limitcount, -1);
}

}  // namespace
}  // namespace brevanth
