// The calendar's operations over a seeded working-day table: weekends, the
// 25th and 26th of December and the 1st of January off, clock fixed.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "operations/common/zyglobals.h"
#include "operations/workday.h"
#include "platform/datetime.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/workingday.h"
#include "recordtables/zydataapp.h"
#include "tests/orderdb/ordertables.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Checks the date arithmetic of tzyworkday against a real database holding a small working-day
// table, from 16 December 2024 to 20 January 2025. SetUp fills that table and opens it; a test
// adds its settings rows, then makes the calendar at a fixed moment on 27 December and asks it for
// dates or target days. Dates are found by number: a date's working-day number plus the days to
// add gives the number whose date is the answer. Several tests move a table away and back, to show
// that a failed read is not remembered as an answer.
class WorkdayCalendar : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec(test::kSettingsTableDdl);
    makezydataapp();
    const test::ServerAddress& a = db_.address();
    zyapp->dbobj = std::make_unique<tMysqlJardatabase>(db_.name(), nullptr, std::to_string(a.port));
    zyapp->dbobj->configure(db_.name(), a.user, a.password, a.host, static_cast<int32_t>(a.port));
    zyapp->dbobj->open();
    zyapp->workingdayobj = std::make_unique<tzyworkingday>();
    ASSERT_TRUE(zyapp->workingdayobj->createworkingdaytable(*zyapp->dbobj));
    // A working day takes the next number; a day off carries the number of
    // the working day after it.
    std::string values;
    int number = 100;
    // From 100 the count gives Monday 16 December 101 and Friday the 20th 105. The weekend of the
    // 21st and 22nd shares 106 with Monday the 23rd, the 24th is 107, and both holidays share 108
    // with the 27th. The 31st is 110, New Year's Day and 2 January 111, and the last row, 20
    // January, 123. The expected dates in the tests below follow from these numbers, so a change
    // to the range or the days off moves them.
    for (TDateTime d = EncodeDate(2024, 12, 16); d <= EncodeDate(2025, 1, 20); d += 1) {
      const std::string day = datetoyymmdd(d);
      // DayOfTheWeek counts from Monday as 1, so 6 and 7 are Saturday and Sunday.
      const bool off = DayOfTheWeek(d) >= 6 || day == "241225" || day == "241226" || day == "250101";
      if (!off) ++number;
      if (!values.empty()) values += ",";
      values += "('" + day + "','" + tzyworkingday::daynotostr(off ? number + 1 : number) + "')";
    }
    db_.exec("INSERT INTO workingday VALUES " + values);
    // Opened only after the rows are in, since the open reads rows that later lookups use even
    // when the table has gone.
    ASSERT_TRUE(zyapp->workingdayobj->openprimary(db_.name()));
    zyapp->workingdayobj->refreshonfind = false;
  }
  void TearDown() override {
    closezydataapp();
    jarfinalization();
  }
  void setting(const std::string& id, const std::string& value) {
    db_.exec("INSERT INTO settings (IDField, Setting) VALUES ('" + id + "','" + value + "')");
  }
  // The calendar as made on Friday 27 December 2024 at hh:mm, over the
  // settings rows added so far.
  std::unique_ptr<tzyworkday> on27th(int hh, int mm) {
    // The settings are opened once in a test, at the first call, so a test adds its rows before
    // it. Later calls make a new calendar over the same settings.
    if (!zyapp->settingsobj) {
      zyapp->settingsobj = std::make_unique<tzysettings>();
      zyapp->settingsobj->openprimary(db_.name());
      zyapp->settingsobj->refreshonfind = false;
    }
    return std::make_unique<tzyworkday>(EncodeDate(2024, 12, 27) + EncodeTime(hh, mm, 0, 0));
  }

  test::TestDatabase db_;
};

TEST_F(WorkdayCalendar, TargetDatesCountWorkingDays) {
  auto w = on27th(10, 0);
  struct Case {
    const char* in;
    int target;
    const char* out;
  } cases[] = {
      {"241220", 1, "241223"},      // Friday to Monday
      {"2412211030", 0, "241223"},  // a Saturday with a time: the Monday
      {"241224", 1, "241227"},      // over two holidays
      {"241231", 1, "250102"},      // year end and New Year's day
      {"241129", 2, "241129"},      // a date the table lacks comes back
      {"250120", 5, "-1"},          // a number past the table
      {"241220", -1, ""},
  };
  // 241220 is 105, and 106 belongs to the 21st, 22nd and 23rd: the answer is the last of them, the
  // working day. For the same reason Saturday the 21st with 0 days to add gives Monday. From
  // 250120, 123 plus 5 is 128, which no row has, hence -1.
  for (const auto& c : cases) EXPECT_EQ(w->calctargetdate(c.in, c.target), c.out) << c.in << " " << c.target;
  // Answers are cached: a row changed later is not seen.
  db_.exec("UPDATE workingday SET Workingday='000150' WHERE YYMMDD='241220'");
  // Read afresh, the 20th would now be 150 and its target 151, which the table lacks. Getting
  // 241223 again shows that the first answer was kept.
  EXPECT_EQ(w->calctargetdate("241220", 1), "241223");
}

TEST_F(WorkdayCalendar, ADateOrNumberNotReadIsReadAgainAtItsNextUse) {
  auto w = on27th(10, 0);
  // The table gone after the open: the 20th's number comes from the rows
  // read at the open, the date of its number does not; the 21st of January
  // is in neither.
  db_.exec("RENAME TABLE workingday TO workingday_away");
  // The two failures differ: a known date whose target number finds no row gives -1, while a date
  // without a number comes back as it went in. Neither answer may be cached, or the same calls
  // below would repeat it once the table is back.
  EXPECT_EQ(w->calctargetdate("241220", 1), "-1");
  EXPECT_EQ(w->calctargetdate("250121", 1), "250121");
  // Back, with the 21st and 22nd added meanwhile.
  const int monday =
      std::stoi(db_.query("SELECT Workingday FROM workingday_away WHERE YYMMDD='250120'")[0][0].value_or("0"));
  db_.exec("INSERT INTO workingday_away VALUES ('250121','" + tzyworkingday::daynotostr(monday + 1) + "'),('250122','" +
           tzyworkingday::daynotostr(monday + 2) + "')");
  db_.exec("RENAME TABLE workingday_away TO workingday");
  EXPECT_EQ(w->calctargetdate("241220", 1), "241223");
  EXPECT_EQ(w->calctargetdate("250121", 1), "250122");
}

TEST_F(WorkdayCalendar, WorkingDaysNextDaysAndSentDates) {
  auto w = on27th(10, 0);
  for (const char* day : {"241220", "241224", "241227", "250102"}) EXPECT_TRUE(w->isworkingday(day)) << day;
  for (const char* day : {"241221", "241222", "241225", "241226", "250101"}) EXPECT_FALSE(w->isworkingday(day)) << day;

  EXPECT_EQ(w->getnextworkingday("241219"), "241220");
  EXPECT_EQ(w->getnextworkingday("241220"), "241223");
  EXPECT_EQ(w->getnextworkingday("241224"), "241227");
  EXPECT_EQ(w->getnextworkingday("241231"), "250102");

  const TDateTime friday = EncodeDate(2024, 12, 20);
  // After the cut-off the order goes on the next working day; at 15:00 exactly it still goes the
  // same day, and an empty cut-off never moves it. A day off moves to the next working day even
  // before the cut-off, as 25 December at 9:00 does.
  EXPECT_EQ(w->getnextsentdate(friday + EncodeTime(15, 30, 0, 0), "1500"), "241223");
  EXPECT_EQ(w->getnextsentdate(friday + EncodeTime(15, 0, 0, 0), "1500"), "241220");
  EXPECT_EQ(w->getnextsentdate(friday + EncodeTime(23, 0, 0, 0), ""), "241220");
  EXPECT_EQ(w->getnextsentdate(EncodeDate(2024, 12, 25) + EncodeTime(9, 0, 0, 0), "1500"), "241227");

  // The difference of the two numbers, 108 less 105, with the time after the date ignored.
  EXPECT_EQ(w->elapseddays("241220", "2412271200"), 3);
  EXPECT_EQ(w->elapseddays("241129", "241220"), 105);  // a missing date counts as 0
}

TEST_F(WorkdayCalendar, PlannedDates) {
  auto w = on27th(10, 0);
  char suffix = ' ';
  // Status 13 gives back the day of entry, without its time, and no target is counted.
  EXPECT_EQ(w->calcplanneddate("2412200930", "", "", "241227", 3, 13, suffix, "", ""), "241220");
  EXPECT_EQ(suffix, 'C');
  EXPECT_EQ(w->lastcalclist, std::vector<std::string>{"Cancelled"});

  // 105 plus 3 is 108, the 27th. The second date, 241223, does not change the plan.
  EXPECT_EQ(w->calcplanneddate("2412200930", "241223", "", "241227", 3, 4, suffix, "", ""), "241227");
  EXPECT_EQ(suffix, 'T');
  EXPECT_EQ(w->lastcalclist, (std::vector<std::string>{"In:2412200930  Target days=3", "Planned=241227"}));
  // A reject restarts the count: four days for a version ending F.
  EXPECT_EQ(w->calcplanneddate("241216", "", "2412241000", "241227", 3, 4, suffix, "", "2F"), "250102");
  EXPECT_EQ(w->calcplanneddate("241216", "", "2412241000", "241227", 3, 4, suffix, "", "2"), "241231");
}

TEST_F(WorkdayCalendar, EstimatesRevisedByStatusAndFrameWait) {
  struct Case {
    int hh;
    const char* entered;
    const char* sent;
    int target, status;
    const char* attr;
    const char* result;
    char suffix;
    const char* lastline;
  } cases[] = {
      {10, "241216", "241223", 2, 13, "", "241216", 'C', "Cancelled"},
      {10, "241216", "2412231200", 2, 4, "", "241223", 'S', "Veza"},
      {10, "241224", "", 5, 4, "", "250103", 'T', "Target=250103"},  // still ahead: untouched
      {10, "241216", "", 2, 12, "", "241230", 'A', "Revised=241230 Limit=241230 FALSE    12"},
      {10, "241216", "", 2, 5, "", "241231", 'A', "Revised=241231 Limit=241231 FALSE     5"},
      {15, "241216", "", 2, 7, "", "241230", 'A', "Revised=241230 Limit=241230 FALSE     7"},
      {10, "241216", "", 2, 7, "", "241227", 'A', "Revised=241227 Limit=241227 FALSE     7"},
      {10, "241216", "", 2, 3, "15", "241230", 'A', "Revised=241230 Limit=241230 TRUE     3"},
      // Entered over a month ago: the frame is waited for into next week.
      {10, "241101", "", 2, 3, "5", "250106", 'A', "Revised=250106 Limit=250106 TRUE     3"},
      {10, "241216", "", 2, 21, "", "241227", 'T', "Prod=241227"},
      {15, "241216", "", 2, 45, "", "241230", 'T', "Prod=241230"},
  };
  // Cancelled goes before sent, and sent before any estimate. An order of the 16th with 2 days was
  // due on the 18th, so it is revised from the 27th by status: 12 adds one working day and 5 adds
  // two. Status 7 stays on the 27th at 10:00 but moves to the 30th at 15:00, and statuses 21 and
  // 45 show the same step between morning and afternoon. A date moved this way carries A, but the
  // Prod ones keep T.
  for (const auto& c : cases) {
    auto w = on27th(c.hh, 0);
    char suffix = ' ';
    EXPECT_EQ(w->calcestimatedate(c.entered, c.sent, "", "241227", c.target, c.status, suffix, c.attr, ""), c.result)
        << c.entered << " status " << c.status;
    EXPECT_EQ(suffix, c.suffix) << c.status;
    ASSERT_FALSE(w->lastcalclist.empty());
    EXPECT_EQ(w->lastcalclist.back(), c.lastline) << c.status;
  }
  auto w = on27th(10, 0);
  char suffix = ' ';
  w->calcestimatedate("241216", "", "", "241227", 2, 3, suffix, "5", "");
  // The list tells the steps in order. 101 plus 2 is 103, the 18th; that has passed, so the limit
  // becomes today, and the wait for the frame pushes it one working day on, to the 30th.
  EXPECT_EQ(w->lastcalclist, (std::vector<std::string>{"In:241216  Target days=2", "Target=241218",
                                                       "Limit date=241227", "Frame wait so limit date=241230",
                                                       "Revised=241230 Limit=241230 TRUE     3"}));
}

TEST_F(WorkdayCalendar, TargetDaysFromSettings) {
  for (auto [id, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Targetlensrxstd", "3"}, {"Targetlensrxhigh", "5"}, {"Targetlensstk", "1"}, {"Targetlensout", "7"},
           {"Targetfullrimrxstd", "1"}, {"Targetrimlessrxstd", "2"}, {"Targetsuprarxstd", "1.5"},
           {"TargetARrxstd", "2"}, {"TargetHCrxstd", "1"}, {"TargetUVrxstd", "0.5"}, {"Targettintrxstd", "1"}})
    setting(id, value);
  // Made after the settings above, as the calendar reads them when it first calculates.
  auto w = on27th(10, 0);
  struct Case {
    bool finished, outsourced;
    int index;
    const char* glaze;
    char coat;
    const char* tint;
    double lensoverride;
    const char* uvcode;
    int framedays;
    int days;
  } cases[] = {
      {false, false, 1500, "", ' ', "", 0, "", 0, 300},
      {false, false, 1600, "", ' ', "", 0, "", 0, 500},
      {true, false, 1500, "", ' ', "", 0, "", 0, 100},
      {true, true, 1500, "", ' ', "", 0, "", 0, 700},
      {false, true, 1500, "", ' ', "", 0, "", 0, 700},
      {false, false, 1500, "", ' ', "", 30, "", 0, 300},
      {false, false, 1500, "", ' ', "", 29.5, "", 0, 2950},
      {false, false, 1500, "", ' ', "", -1, "", 0, 0},
      {false, false, 1500, "", ' ', "", 0.125, "", 0, 12},  // halves to even
      {false, false, 1500, "Supra RIMLESS", ' ', "", 0, "", 0, 500},
      {false, false, 1500, "supra", ' ', "", 0, "", 0, 450},
      {false, false, 1500, "full", ' ', "", 0, "", 0, 400},
      {false, false, 1500, "", 'A', "", 0, "", 0, 500},
      {false, false, 1500, "", 'H', "", 0, "", 0, 400},
      {false, false, 1500, "", 'U', "", 0, "", 0, 350},
      {false, false, 1500, "", 'A', "", 0, "UV1", 0, 550},
      {false, false, 1500, "", ' ', "No treatment", 0, "", 0, 300},
      {false, false, 1500, "", ' ', "Grey 50", 0, "", 0, 400},
      {false, false, 1500, "", ' ', "", 0, "", 150, 450},
      {false, false, 1500, "", ' ', "", 0, "", 0, 300},
  };
  // Days come back in hundredths, so parts add without rounding: 300 for the lens plus 150 for
  // supra is 450. Rimless wins where the text names both, 300 plus 200. An outsourced lens takes
  // 700 whether finished or not. An override of 29.5 replaces the lens days with 2950, but 30
  // leaves the 300 standing, and -1 brings them to 0. Frame days are in hundredths already, so 150
  // is added as it is.
  for (const auto& c : cases)
    EXPECT_EQ(w->targetdayscalc(c.finished, c.outsourced, c.index, c.glaze, c.coat, c.tint, c.lensoverride, "", "",
                                c.uvcode, "", c.framedays, ""),
              c.days)
        << c.index << " " << c.glaze << " " << c.coat << " " << c.tint << " " << c.lensoverride;
  // No treatment code has a setting here, yet the list counts as made: empty is an answer, not a
  // failed read.
  EXPECT_TRUE(w->treatcodelistmade);
  EXPECT_TRUE(w->treatcodelist.empty());

  // Delay weights in hundredths; 100 and an empty weight leave the total.
  w->delaylist = {"ACME=1.5", "BETA=1", "GAMMA="};
  // 300 times 1.5 is 450, whatever the case of the maker's name. A maker not in the list, or none
  // at all, leaves 300.
  for (auto [manuf, days] : std::initializer_list<std::pair<const char*, int>>{
           {"ACME", 450}, {"acme", 450}, {"BETA", 300}, {"GAMMA", 300}, {"", 300}, {"OTHER", 300}})
    EXPECT_EQ(w->targetdayscalc(false, false, 1500, "", ' ', "", 0, "", "", "", "", 0, manuf), days) << manuf;
}

TEST_F(WorkdayCalendar, TreatmentCodesReplaceAndAddDays) {
  setting("Targetlensrxstd", "3");
  setting("TargetARrxstd", "2");
  setting("TargetcoatAR1", "4");
  setting("TargetcoatSUN", "0.5");
  setting("TargetcoatMIRR", "1");
  setting("TargetcoatNONE", "");
  auto w = on27th(10, 0);
  // The code's own 4 days take the place of the 2 for an AR coating: 300 plus 400. AR9 has no
  // setting, so the 2 days stand and the total is 500.
  EXPECT_EQ(w->targetdayscalc(false, false, 1500, "", 'A', "", 0, "AR1", "", "", "", 0, ""), 700);
  EXPECT_EQ(w->targetdayscalc(false, false, 1500, "", 'A', "", 0, "AR9", "", "", "", 0, ""), 500);
  // Extra codes add to the total: 700, then 50 for SUN and 100 for MIRR, found whatever its case.
  // Only the part before the first colon counts, so the 2 after mirr does not double it. NONE has
  // an empty setting and adds nothing.
  EXPECT_EQ(w->targetdayscalc(false, false, 1500, "", 'A', "", 0, "AR1", "", "", "SUN:1:x|mirr:2|NONE:3|", 0, ""),
            850);
  // Three of the four codes with a setting are held.
  EXPECT_EQ(w->treatcodelist.size(), 3u);
}

// Settings that could not be read are not kept as read: the next
// calculation reads them.
TEST_F(WorkdayCalendar, TargetSettingsNotReadAreReadAtTheNextCalculation) {
  setting("Targetlensrxstd", "3");
  setting("TargetARrxstd", "2");
  setting("TargetcoatAR1", "4");
  auto w = on27th(10, 0);
  // Makes lookups go to the server, so that moving the table away is felt; with the rows read at
  // the open they would still succeed.
  zyapp->settingsobj->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  // Its answer stands on defaults: what matters is that none is kept.
  static_cast<void>(w->targetdayscalc(false, false, 1500, "", 'A', "", 0, "AR1", "", "", "", 0, ""));
  EXPECT_FALSE(w->treatcodelistmade);
  EXPECT_TRUE(w->targetdatalist.empty());
  db_.exec("RENAME TABLE elsewhere TO settings");
  // 300 for the lens plus 400 for AR1, as if the failed calculation had not been.
  EXPECT_EQ(w->targetdayscalc(false, false, 1500, "", 'A', "", 0, "AR1", "", "", "", 0, ""), 700);
  EXPECT_TRUE(w->treatcodelistmade);
}

TEST_F(WorkdayCalendar, NoOrderSessionNoManufacturers) {
  setting("OutsourceACME", "1");
  auto w = on27th(10, 0);
  // The makers come from the order session, not from the settings, so without one the row for ACME
  // is not used. The empty list still counts as made.
  EXPECT_FALSE(w->outsourcedmanuf("ACME"));
  EXPECT_TRUE(w->outsourcelistmade);
  EXPECT_TRUE(w->outsourcelist.empty());
  EXPECT_TRUE(w->delaylist.empty());
}

// The catalogue's makers with their outsourcing flags are kept once their
// settings were read; flags taken for settings not read are not.
TEST_F(WorkdayCalendar, OutsourcingNotReadIsReadAtTheNextUse) {
  setting("OutsourceLABA", "1");
  setting("DelayweightLABA", "1.5");
  test::LabFolder lab;
  lab.dir.write("Lenses.data",
                "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
                "Source,Min.Ht.\n"
                "L1,CR39,Clear,SV,Std,Lens one,1,1,1,1,1500,1,O,,LabA,\n"
                "L2,CR39,Clear,SV,Std,Lens two,1,1,1,1,1500,1,O,,LabB,\n");
  auto session = lab.session();
  // The global only borrows the session, which this test owns. It is set back to null at the end,
  // before the session goes, so that later tests do not find a dangling pointer.
  zyorderdata = session.get();
  auto w = on27th(10, 0);
  zyapp->settingsobj->refreshonfind = true;
  db_.exec("RENAME TABLE settings TO elsewhere");
  EXPECT_FALSE(w->outsourcedmanuf("LabA"));
  EXPECT_FALSE(w->outsourcelistmade);
  db_.exec("RENAME TABLE elsewhere TO settings");
  EXPECT_TRUE(w->outsourcedmanuf("LabA"));
  EXPECT_TRUE(w->outsourcelistmade);
  // The names keep the catalogue's spelling though the settings are written in capitals. LabB has
  // no weight set and stays in the list with an empty one, which leaves its days as they are.
  EXPECT_EQ(w->delaylist, (std::vector<std::string>{"LabA=1.5", "LabB="}));
  zyorderdata = nullptr;
}

}  // namespace
}  // namespace brevanth
