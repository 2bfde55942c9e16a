// Send-outs on the test server: keys and stored forms of job versions,
// returns, outstanding jobs, deletes by date and the merge of progress
// extracts.
#include "recordtables/tables/sendout.h"

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "foundation/namevaluelist.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// A key is the job number in 14 digits followed by the version in two. Job 12345678 with version
// "2" gives 00000012345678 and 02, an empty version counts as 01, and "123" keeps its last two
// digits, 23. The job of 3000000000 does not fit 32 bits, so it shows that the number stays 64
// bits wide on its way into the key.
TEST(SendoutKeys, KeysOfJobVersions) {
  struct Case {
    int64_t job;
    const char* version;
    const char* key;
  } cases[] = {
      {12345678, "2", "0000001234567802"},
      {12345678, "", "0000001234567801"},
      {12345678, "123", "0000001234567823"},
      {3000000000LL, "1", "0000300000000001"},
  };
  tzysendout s;
  for (const auto& c : cases) {
    s.d.jobnum = c.job;
    s.d.version = c.version;
    EXPECT_EQ(s.makekey(), c.key);
  }
  int64_t job = 0;
  std::string version;
  // Decoding gives the version in its two-digit form, so a job keyed with "2" comes back as "02"
  // and not as it was typed.
  s.decodekey("0000001234567802", job, version);
  EXPECT_EQ(job, 12345678);
  EXPECT_EQ(version, "02");
  // A missing date has two forms, the marker held in Nulldate and the empty text, and both must
  // count as no date.
  s.Nulldate = "!";
  EXPECT_TRUE(s.IsNullDate("!"));
  EXPECT_TRUE(s.IsNullDate(""));
  EXPECT_FALSE(s.IsNullDate("240101"));
}

// With a quality control date present, the start of production comes from the latest of the three
// earlier dates here. The sent-out day and time are joined and cut to minutes: 210603 and 090000
// give 2106030900, later than the entry and the frame's arrival.
TEST(SendoutKeys, ProductionDateFilledFromTheOtherDates) {
  sendoutdefn d;
  d.QCdate = "2106051000";
  d.entereddate = "2106011000";
  d.frameindate = "2106021200";
  d.datesentout = "210603";
  d.timesentout = "090000";
  d.fillingaps();
  EXPECT_EQ(d.startproddate, "2106030900");
  sendoutdefn none;
  none.entereddate = "2106011000";
  none.fillingaps();  // no quality control yet
  EXPECT_EQ(none.startproddate, "");
  // The completed date stands in for the missing quality control date. That opens the way to a
  // start date, and the entered date is the only one left to supply it.
  none.completeddate = "2106071200";
  none.fillingaps();
  EXPECT_EQ(none.QCdate, "2106071200");
  EXPECT_EQ(none.startproddate, "2106011000");
}

// Gives each test a fresh send-out table and an open object on it. The connection is built from
// the database and the folder, so those two members must stay declared before it.
class SendoutTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(sendout_.createsendouttable(*conn_.get()));
    open();
  }
  void TearDown() override { sendout_.close(); }
  // Kept apart from SetUp because a test may close the table, change rows directly and open it
  // again. The flag is set after each opening, so finds work on the rows already loaded.
  void open() {
    ASSERT_TRUE(sendout_.openprimary(conn_.name()));
    sendout_.refreshonfind = false;
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzysendout sendout_;
};

TEST_F(SendoutTable, StoredFormsOfASendout) {
  EXPECT_EQ(sendout_.Nulldate, "!");
  ASSERT_TRUE(sendout_.AddSendout(3000000000LL, "3B", "OT", "SUPP1", "2406011015"));  // 10 characters: no date
  // Twelve characters are split into a date and a time, 240601 and 101500. The ten-character stamp
  // above leaves the marker "!" in the date column, and its version "3B" is stored as 03.
  ASSERT_TRUE(sendout_.AddSendout(77, "2", "OT", "SUPP1", "240601101500"));
  auto rows = db_.query("SELECT Keycode, Jobnum, Version, DateSentOut, TimeSentOut, DateSentback FROM sendout "
                        "ORDER BY Keycode");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0].value_or(""), "0000000000007702");
  EXPECT_EQ(rows[0][3].value_or(""), "240601");
  EXPECT_EQ(rows[0][4].value_or(""), "101500");
  EXPECT_EQ(rows[1][0].value_or(""), "0000300000000003");
  EXPECT_EQ(rows[1][1].value_or(""), "3000000000");
  EXPECT_EQ(rows[1][2].value_or(""), "03");
  EXPECT_EQ(rows[1][3].value_or(""), "!");
  EXPECT_EQ(rows[1][5].value_or(""), "!");
  // A second add of the same key is refused, and says so.
  EXPECT_FALSE(sendout_.AddSendout(77, "2", "OT", "SUPP1", ""));

  sendout_.close();
  // This row is written past the object, with an empty version, a key ending in 00 and no quality
  // control date, to see how such a row reads back.
  db_.exec("INSERT INTO sendout (Keycode, Jobnum, Version, DateSentOut, SentDate) VALUES ('0000000000008800', 88, '', "
           "'!', '2406051200')");
  open();
  ASSERT_TRUE(sendout_.ReadSendout(3000000000LL)) << zylayererror();
  ASSERT_EQ(sendout_.numberofrecords(), 1);
  sendout_.gotofirst();
  sendout_.readdata();
  EXPECT_EQ(sendout_.d.jobnum, 3000000000LL);
  // The stored marker "!" reads back as an empty date, so callers do not meet the marker in the
  // record.
  EXPECT_EQ(sendout_.d.datesentout, "");
  ASSERT_TRUE(sendout_.ReadSendout(88)) << zylayererror();
  sendout_.gotofirst();
  sendout_.readdata();
  EXPECT_EQ(sendout_.d.version, "01");
  // The row has a SentDate only, and that date fills the quality control date on reading.
  EXPECT_EQ(sendout_.d.QCdate, "2406051200");
}

TEST_F(SendoutTable, ReturnsStampTheFirstVersionStillOut) {
  for (const char* v : {"1", "2", "3"}) ASSERT_TRUE(sendout_.AddSendout(500, v, "", "S", "240601101500"));
  ASSERT_TRUE(sendout_.AddSendout(501, "1", "", "S", "240601101500"));
  // Version 1 is marked as returned behind the object's back, so the reload below is needed before
  // the object can pass over it.
  db_.exec("UPDATE sendout SET DateSentback = '240602' WHERE Keycode = '0000000000050001'");
  sendout_.repeatlastsql = true;
  ASSERT_TRUE(sendout_.reload()) << zylayererror();
  // One call stamps one row: version 1 is already back, so version 2 gets today's date, while
  // version 3 and job 501 stay out.
  EXPECT_TRUE(sendout_.RecordSentback(500)) << zylayererror();
  EXPECT_TRUE(sendout_.RecordSentback(499));  // no such job: nothing
  auto rows = db_.query("SELECT Keycode, DateSentback FROM sendout ORDER BY Keycode");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1].value_or(""), "240602");
  EXPECT_EQ(rows[1][1].value_or(""), getyymmdd(0));
  EXPECT_EQ(rows[2][1].value_or(""), "!");
  EXPECT_EQ(rows[3][1].value_or(""), "!");
  EXPECT_EQ(sendout_.ReadAfterJob(500, 2), 2);
  EXPECT_EQ(sendout_.ReadAfterJob(501, -1), 1);
}

TEST_F(SendoutTable, OutstandingJobsAndDeletesByDate) {
  db_.exec("INSERT INTO sendout (Keycode, DateSentOut, DateSentback) VALUES ('A', '201228', '!'), ('B', '201229', '!'), "
           "('C', '210630', NULL), ('D', '210601', '210629'), ('E', '210601', '210701'), ('F', '210701', '!'), "
           "('G', '210601', '')");
  // A job is outstanding on a day if it was sent by then and had not come back by then. E returned
  // a day later and still counts, D returned a day earlier and does not. NULL, empty and "!" all
  // mean not returned. B went out 183 days before and is in, A is one day older and is left out.
  ASSERT_TRUE(sendout_.LoadOutstanding("210630")) << zylayererror();
  EXPECT_EQ(sendout_.numberofrecords(), 4);  // B, C, E, G
  // Both ends of the range count: C was sent on the last day, D, E and G on the first.
  ASSERT_TRUE(sendout_.LoadSentoutbetween("210601", "210630")) << zylayererror();
  EXPECT_EQ(sendout_.numberofrecords(), 4);
  ASSERT_TRUE(sendout_.LoadSentbackbetween("210629", "210701")) << zylayererror();
  EXPECT_EQ(sendout_.numberofrecords(), 2);
  EXPECT_FALSE(sendout_.RemoveSendout(""));
  // The text is a prefix of the sent-out date. A percent sign is accepted but matches no row, so
  // all seven stay, and "2106" then removes C, D, E and G.
  EXPECT_TRUE(sendout_.RemoveSendout("%"));
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM sendout"), "7");
  EXPECT_TRUE(sendout_.RemoveSendout("2106")) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT GROUP_CONCAT(Keycode ORDER BY Keycode) FROM sendout"), "A,B,F");
}

TEST_F(SendoutTable, ProgressExtractsMergeIntoTheirRows) {
  ASSERT_TRUE(sendout_.AddSendout(500, "1", "OT", "", "240601101500"));
  tnamevaluelist extracts;
  // The parts between colons are entered date, supplier, sent-out stamp, sent-back stamp,
  // frame-in, production, quality control and sent date. An empty part leaves its column without a
  // value.
  extracts.setnamevalue("0000000000050001", "2405301000:SUPP9:240603090000::2405311200:2406040800::");
  extracts.setnamevalue("0000000000060002", "2405301000:SUPP7:240603090000:240605100000:::2406061000:2406061100");
  // Names that are no send-out key are left out: none takes the others with it.
  extracts.setnamevalue("garbage", "2405301000:SUPPX");
  extracts.setnamevalue("1", "2405301000:SUPPY");
  extracts.setnamevalue("00000000000000011", "2405301000:SUPPZ");
  EXPECT_TRUE(sendout_.ApplySendOutExtract(extracts, {"0000000000050001", "0000000000060002"})) << zylayererror();
  auto rows = db_.query("SELECT Keycode, Jobnum, Version, Suppcode, EnteredDate, DateSentOut, TimeSentOut, "
                        "DateSentback, TimeSentback, FrameinDate, ProductionDate, QCDate, SentDate FROM sendout "
                        "ORDER BY Keycode");
  ASSERT_EQ(rows.size(), 2u);
  // Joins a row's columns with bars and writes NULL as a word, so that a NULL and an empty column
  // do not look alike.
  auto text = [](const test::Row& r) {
    std::string s;
    for (const auto& v : r) s += v.value_or("<null>") + "|";
    return s;
  };
  // The sent-out date stays; an empty supplier and entered date are filled.
  EXPECT_EQ(text(rows[0]), "0000000000050001|500|01|SUPP9|2405301000|240601|101500|!||2405311200|2406040800|||");
  // No row had this key, so one is added, with job 600 and version 02 taken from the key itself.
  EXPECT_EQ(text(rows[1]), "0000000000060002|600|02|SUPP7|2405301000|240603|090000|240605|100000|||2406061000|"
                           "2406061100|");
}

}  // namespace
}  // namespace brevanth
