// Chases, messages and job locations on the test server: stored forms,
// upgrades of older tables, the read-back lists, the status selections, the
// statements that delete and the hand-over of new locations to the
// order-status tracking.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "foundation/datetexts.h"
#include "foundation/externaltrack.h"
#include "foundation/qvrlib.h"
#include "recordtables/tables/chase.h"
#include "recordtables/tables/location.h"
#include "recordtables/tables/message.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

// The day that many days before today as yymmdd. Such texts sort by date within a century, so a
// time can be appended and the result compared as text.
std::string daysago(int days) { return getyymmdd(Now() - days); }

// Base of the fixtures below, which call its SetUp() first because they need the open connection.
// conn_ is built from db_ and dir_ and so must stay declared after them.
class JobEvents : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(conn_.opened()); }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

TEST_F(JobEvents, ChaseFlagsAndOldTable) {
  // Nine columns, two fewer than the present layout. createChasetable() must accept the table as
  // it stands, and opening it adds the rest.
  db_.exec("CREATE TABLE chase (OrderID VARCHAR(40) PRIMARY KEY, Jobnum INT(10), User VARCHAR(10), Added VARCHAR(6), "
           "Problem LONGTEXT, Action LONGTEXT, LastStatus INT(4), HasChanged CHAR(1), Monitor CHAR(1))");
  db_.exec("INSERT INTO chase (OrderID, Jobnum, HasChanged, Monitor) VALUES ('ORD1', 1, '0', NULL)");
  tzychaser chase;
  ASSERT_TRUE(chase.createChasetable(*conn_.get()));
  ASSERT_TRUE(chase.openprimary(conn_.name()));
  chase.refreshonfind = false;
  EXPECT_EQ(chase.numberoffields(), 11);
  // The key is given in lower case and must still find ORD1.
  chase.d.OrderID = "ord1";
  ASSERT_TRUE(chase.getself());
  chase.readdata();
  EXPECT_FALSE(chase.d.HasChanged);
  EXPECT_TRUE(chase.d.Monitor);  // an empty flag reads true
  // The old table had no column for this flag, so the old row has it empty and it reads true by
  // the same rule.
  EXPECT_TRUE(chase.d.EmailSentatDesp);

  chase.cleardata();
  chase.d.OrderID = "ORD2";
  chase.d.Problem = "Lens \"scratched\"\nagain";
  chase.d.Monitor = true;
  ASSERT_TRUE(chase.adddata());
  auto row = db_.query("SELECT Problem, HasChanged, Monitor, DespEmail FROM chase WHERE OrderID = 'ORD2'")[0];
  EXPECT_EQ(row[0].value_or(""), "Lens \"scratched\"\nagain");
  // A false flag must be stored as "0": left empty, it would read back as true.
  EXPECT_EQ(row[1].value_or("") + row[2].value_or("") + row[3].value_or(""), "010");
  chase.close();
}

TEST_F(JobEvents, InactiveChasesAreDeletedByAStatement) {
  tzychaser chase;
  ASSERT_TRUE(chase.createChasetable(*conn_.get()));
  const std::string yesterday = daysago(1) + "1200", today = getyymmdd(0) + "0001";
  // A chase goes when its last status is from before today and its order has a status from 80 up
  // or exactly 13. SENT (90) and CANC (13) meet both conditions. BUSY at 50 is still being worked
  // on, TODAY has 90 but changed today, and NEVER has no status time to compare.
  db_.exec("INSERT INTO chase (OrderID, Laststatusyymmddhhmm) VALUES ('SENT', '" + yesterday + "'), ('CANC', '" +
           yesterday + "'), ('BUSY', '" + yesterday + "'), ('TODAY', '" + today + "'), ('NEVER', NULL)");
  ASSERT_TRUE(chase.openprimary(conn_.name()));
  // Without an orders table nothing is deleted.
  EXPECT_FALSE(chase.deleteinactivechases(80, 13));
  db_.exec("CREATE TABLE orders (Orderid VARCHAR(40), OrderStatus INT)");
  db_.exec("INSERT INTO orders VALUES ('SENT', 90), ('CANC', 13), ('BUSY', 50), ('TODAY', 90), ('NEVER', 90)");
  EXPECT_TRUE(chase.deleteinactivechases(80, 13));
  auto rows = db_.query("SELECT OrderID FROM chase ORDER BY OrderID");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].value_or(""), "BUSY");
  EXPECT_EQ(rows[1][0].value_or(""), "NEVER");
  EXPECT_EQ(rows[2][0].value_or(""), "TODAY");
  // The table still reads its own rows afterwards.
  chase.repeatlastsql = true;
  EXPECT_TRUE(chase.reload());
  EXPECT_EQ(chase.numberofrecords(), 3);
  chase.close();
}

TEST(MessageIds, MadeAndRead) {
  // A message id is the source letter, the message number and a twelve-digit time joined together,
  // here 1 + 8 + 12 = 21 characters.
  Messagedefn m;
  m.MessageSource = "J";
  m.Messagenum = "12345678";
  m.Date_Time = "210630101500";
  EXPECT_EQ(m.makemessageid(), "J12345678210630101500");
  Messagedefn r;
  r.readmessageid("J12345678210630101500");
  EXPECT_EQ(r.MessageSource, "J");
  EXPECT_EQ(r.Messagenum, "12345678");
  EXPECT_EQ(r.Date_Time, "210630101500");
  // Thirteen characters are just the letter and the time, so the number comes out empty. The
  // record still held 12345678 from the call before, which shows that reading an id overwrites it.
  r.readmessageid("A210630101500");
  EXPECT_EQ(r.Messagenum, "");
  EXPECT_EQ(r.Date_Time, "210630101500");
}

class MessageTable : public JobEvents {
 protected:
  void SetUp() override {
    JobEvents::SetUp();
    ASSERT_TRUE(messages_.createMessagetable(*conn_.get()));
    open();
  }
  // The current user is a global, so it is cleared here or the next test would send its messages
  // under that name.
  void TearDown() override {
    messages_.close();
    zycurrentuser.clear();
  }
  void open() {
      ASSERT_TRUE(messages_.openprimary(conn_.name())) << zylayererror();
    messages_.refreshonfind = false;
  }

  tzymessage messages_;
};

TEST_F(MessageTable, EmailMessageIsQueued) {
  zycurrentuser = "OP1";
  // Taken before the call in the same yymmddhhmmss form as the end of the id. The exact second is
  // not known, so the id is only required not to be earlier.
  const std::string before = getyymmdd(0) + nowhhmmss(false);
  ASSERT_TRUE(messages_.addemailmessage("12345678", "QC", "a@b.example", "Job 12345678", "Ready|today"));
  auto rows = db_.query("SELECT MessageID, FromCode, ToSection, Status, Messagedata FROM Messages");
  ASSERT_EQ(rows.size(), 1u);
  const std::string id = rows[0][0].value_or("");
  ASSERT_EQ(id.size(), 21u);
  EXPECT_EQ(id.substr(0, 9), "J12345678");
  EXPECT_GE(id.substr(9), before);
  EXPECT_EQ(rows[0][1].value_or(""), "OP1");
  EXPECT_EQ(rows[0][2].value_or(""), "QC");
  // Status 3 marks a message as waiting to be sent by email; getemailtosend() counts such rows.
  EXPECT_EQ(rows[0][3].value_or(""), "3");
  // Address, subject and body are joined with bars. The bar inside the body is stored unchanged,
  // so only the first two are separators.
  EXPECT_EQ(rows[0][4].value_or(""), "a@b.example|Job 12345678|Ready|today");
}

TEST_F(MessageTable, ReadBackListsKeepEachEntryOnceMostRecentFirst) {
  // The old entry shows that the list is emptied even when the account has nothing stored. A null
  // list is accepted as well.
  std::vector<std::string> list = {"stale"};
  EXPECT_TRUE(messages_.getreadback("AC1", &list)) << zylayererror();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(messages_.getreadback("AC1", nullptr));

  // For AC1 the list grows from A to B, A. Then "a" equals A apart from letter case, so it moves
  // to the front in its new spelling: a, B. C:D goes in front of both.
  for (const auto& [account, readback] : {std::pair<const char*, const char*>{"AC1", "A"}, {"AC1", "B"}, {"AC1", "a"},
                                          {"AC1", "C:D"}, {"AC10", "X"}, {"AC_", "Y"}})
    EXPECT_TRUE(messages_.addreadback(account, readback)) << account << " " << readback << " " << zylayererror();
  // One row for each of the three accounts: a further entry rewrites the account's row and does
  // not add another.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM Messages"), "3");
  // The pattern also fits the row of AC10. The length tells them apart: R, AC1 and a twelve-digit
  // time make 16 characters, and AC10 makes 17.
  auto rows = db_.query("SELECT MessageID, ToSection, Status, Messagedata FROM Messages WHERE MessageID LIKE 'RAC1%' "
                        "AND CHAR_LENGTH(MessageID) = 16");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].value_or("").substr(0, 4), "RAC1");
  EXPECT_EQ(rows[0][0].value_or("").size(), 16u);
  EXPECT_EQ(rows[0][1].value_or(""), "RB");
  EXPECT_EQ(rows[0][2].value_or(""), "11");
  // Entries are separated by colons, so the one that contains a colon is put in quotes.
  EXPECT_EQ(rows[0][3].value_or(""), "\"C:D\":a:B");
  EXPECT_TRUE(messages_.getreadback("AC1", &list));
  EXPECT_EQ(list, (std::vector<std::string>{"C:D", "a", "B"}));
  // Accounts match in full. AC10 does not share the list of AC1, "AC" finds nothing, and the "_"
  // in AC_ was no wildcard, or its Y would have landed in another account's list.
  EXPECT_TRUE(messages_.getreadback("AC10", &list));
  EXPECT_EQ(list, (std::vector<std::string>{"X"}));
  EXPECT_TRUE(messages_.getreadback("AC", &list));
  EXPECT_TRUE(list.empty());
}

TEST_F(MessageTable, StatusSelections) {
  db_.exec("INSERT INTO Messages (MessageID, Status) VALUES ('J1210630101500', 0), ('A1210630101500', 0), "
           "('A2210630101500', 3), ('J2210630101500', 3), ('J3210630101500', 5), ('C7210630101500', 0), "
           "('C71210630101500', 0), ('R7210630101500', 11)");
  // Four rows have status 0 but getactive() counts two, so the status alone does not decide. The
  // two rows with status 3 are the emails to send, and the joint selection gives 2 + 2 = 4.
  struct Case {
    int32_t (tzymessage::*op)();
    int32_t count;
  } cases[] = {{&tzymessage::getactive, 2},
               {&tzymessage::getemailtosend, 2},
               {&tzymessage::getactiveandemailtosend, 4},
               {&tzymessage::getactivealerts, 2}};
  for (const auto& c : cases) EXPECT_EQ((messages_.*c.op)(), c.count);
  // Only C7 belongs to account 7: C71 merely begins with the same characters, and "%" is taken as
  // itself.
  EXPECT_EQ(messages_.loadmessagesforaccount("7"), 1);
  EXPECT_EQ(messages_.loadmessagesforaccount("%"), 0);
}

TEST_F(MessageTable, TableInLowerCaseAndWithoutItsStatusIndex) {
  // The table made by SetUp() has to be closed and dropped first, so that only the one in lower
  // case is there.
  messages_.close();
  db_.exec("DROP TABLE Messages");
  db_.exec("CREATE TABLE messages (MessageID VARCHAR(28) NOT NULL PRIMARY KEY, FromCode VARCHAR(10), "
           "ToSection CHAR(2), Status INT(5), ReadUser CHAR(10), Readtime CHAR(12), Messagedata LONGTEXT)");
  tzymessage lower;
  EXPECT_TRUE(lower.createMessagetable(*conn_.get()));  // there, in another letter case
  ASSERT_TRUE(lower.openprimary(conn_.name())) << zylayererror();
  // Opening must add the missing index on Status, once.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = 'messages' AND COLUMN_NAME = 'Status'"),
            "1");
  // Adding and selecting must use the name the table really has: a server that heeds letter case
  // in table names would not find Messages.
  ASSERT_TRUE(lower.addemailmessage("1", "QC", "a@b.example", "s", "b"));
  EXPECT_EQ(lower.getemailtosend(), 1);
  lower.close();
}

// The tracking hook is a free function without access to the fixture, so its calls are gathered
// here. LocationTable empties the list after each test.
std::vector<std::tuple<int32_t, std::string, int64_t>> tracked;

void recordtrack(int32_t status, const std::string& user, int64_t jobnum) { tracked.emplace_back(status, user, jobnum); }

class LocationTable : public JobEvents {
 protected:
  void SetUp() override {
    JobEvents::SetUp();
    ASSERT_TRUE(location_.createlocationtable(*conn_.get()));
  }
  // The hook and the loaded flag are global. If they stayed set, tables opened by later tests
  // would report their events too.
  void TearDown() override {
    location_.close();
    setexternaltrackhook(nullptr);
    externaltrackloaded = false;
    tracked.clear();
  }
  // Not called from SetUp(), because whether events are tracked is settled while opening, and one
  // test swaps in an older table beforehand.
  void open() {
    EXPECT_TRUE(location_.openprimary(conn_.name()));
    ASSERT_TRUE(location_.TableOpen);
    location_.refreshonfind = false;
  }
  // Plants a row with a key and a time only; its job number stays unset and the key is not in the
  // form makekey() gives.
  void event(const std::string& key, const std::string& datetime) {
    db_.exec("INSERT INTO location (LocationKey, DateTime) VALUES ('" + key + "', '" + datetime + "')");
  }

  tzylocation location_;
};

TEST_F(LocationTable, EventsAreStoredAndHandedToTheTracking) {
  EXPECT_FALSE(location_.addlocation(1, 10, "", "", "", ""));  // not open
  // Must be set before open(), which turns it into ext_track; see
  // TrackingLoadedAfterTheOpenIsNotUsed.
  externaltrackloaded = true;
  setexternaltrackhook(&recordtrack);
  open();
  EXPECT_TRUE(location_.ext_track);
  ASSERT_TRUE(location_.addlocation(4711, 20, "", "Surfacing", "OP1", "Fail, again"));
  // 0x100000005 is 2^32 + 5. The table keeps the low 32 bits, 5, and the tracking is given that
  // same number.
  ASSERT_TRUE(location_.addlocation(0x100000005LL, 30, "GEN-2", "", "OP2", ""));
  auto rows = db_.query("SELECT LocationKey, Jobnum, DateTime, OrderStatus, Machine, Area, User, Fail FROM location "
                        "ORDER BY Jobnum");
  // Sorted by job number, the second event comes first, since 5 is below 4711.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1].value_or(""), "5");  // the low 32 bits
  // The key is the job number padded with zeros to twelve digits, followed by the event's time.
  EXPECT_EQ(rows[1][0].value_or("").substr(0, 12), "000000004711");
  EXPECT_EQ(rows[1][0].value_or("").substr(12), rows[1][2].value_or(""));
  // No machine was named for this event, so the table's own locationip stands in for it.
  EXPECT_EQ(rows[1][4].value_or(""), location_.locationip);
  EXPECT_EQ(rows[1][7].value_or(""), "Fail, again");
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0], std::make_tuple(20, std::string("OP1"), int64_t{4711}));
  EXPECT_EQ(tracked[1], std::make_tuple(30, std::string("OP2"), int64_t{5}));

  locationdefn d;
  d.jobnum = 4711;
  d.datetime = "210630101500";
  d.locationkey = d.makekey();
  EXPECT_EQ(d.locationkey, "000000004711210630101500");
  d.orderstatus = 20;
  d.machine = "GEN-1";
  d.Failstr = "Fail, again";
  // The line is built with the separator of the current format settings, so the expected text is
  // put together from it and not written out.
  const char sep = qvrlib().sysformatsettings.ListSeparator;
  const std::string s(1, sep);
  // The three separators in a row enclose the empty area and user. The last text has a comma in it
  // and is quoted only when the comma is the separator.
  EXPECT_EQ(d.makecsvline(), "000000004711210630101500" + s + "4711" + s + "210630101500" + s + "20" + s + "GEN-1" + s +
                                 s + s + (sep == ',' ? "\"Fail, again\"" : "Fail, again"));
}

TEST_F(LocationTable, ARefusedEventIsNotTracked) {
  externaltrackloaded = true;
  setexternaltrackhook(&recordtrack);
  open();
  // An area wider than its column: the event is refused, and so not tracked.
  EXPECT_FALSE(location_.addlocation(4711, 20, "", std::string(21, 'A'), "OP1", ""));
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM location"), "0");
  EXPECT_TRUE(tracked.empty());
  // The refusal must not block what follows: the next event is stored and is the only one tracked.
  ASSERT_TRUE(location_.addlocation(4711, 30, "", "Surfacing", "OP1", ""));
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0], std::make_tuple(30, std::string("OP1"), int64_t{4711}));
}

TEST_F(LocationTable, TrackingLoadedAfterTheOpenIsNotUsed) {
  setexternaltrackhook(&recordtrack);
  open();
  externaltrackloaded = true;
  // The event is stored as usual. Only the hand-over is missing, because the flag was still off
  // when the table was opened.
  ASSERT_TRUE(location_.addlocation(1, 10, "M", "", "", ""));
  EXPECT_TRUE(tracked.empty());
}

TEST_F(LocationTable, ReadsAfterRecentDatesAndKeepsAYear) {
  // Ages on both sides of the limits tested here: readafter2() refuses times too far back, and
  // removebefore() keeps a year.
  const std::string recent = daysago(10), old = daysago(200), ancient = daysago(400);
  event("A", recent + "101500");
  event("B", recent + "235959");
  event("C", old + "120000");
  event("D", ancient + "120000");
  open();
  // The whole day counts, so the event at 23:59:59 is included.
  EXPECT_EQ(location_.loadforaday(recent), 2);
  ASSERT_TRUE(location_.readafter2(recent + "120000"));
  // Only B is later than noon; A is from 10:15.
  EXPECT_EQ(location_.numberofrecords(), 1);
  EXPECT_NE(location_.savesqlstr.find("select"), std::string::npos);
  // A time 31 days back, an empty one and one that is no date are each refused. savesqlstr then
  // holds the argument itself in place of a select, which shows what was turned down.
  for (const std::string& arg : {daysago(31) + "000000", std::string(), std::string("zz0101000000")}) {
    EXPECT_FALSE(location_.readafter2(arg)) << arg;
    EXPECT_EQ(location_.savesqlstr, arg);
  }

  // D is 400 days old and so older than the given day, yet it stays: a day less than a year back
  // makes the whole call do nothing, and it still returns true.
  EXPECT_TRUE(location_.removebefore(old));  // within the year: nothing goes
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM location"), "4");
  EXPECT_TRUE(location_.removebefore("zz0101"));
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM location"), "4");
  // A day more than a year back is accepted. D goes; C, 200 days old, is later than that day and
  // stays.
  EXPECT_TRUE(location_.removebefore(daysago(366))) << zylayererror();
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM location"), "3");
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM location WHERE LocationKey = 'D'"), "0");
  // The planted rows carry no job number, so job 1 has no location and the result is 0.
  EXPECT_EQ(location_.getlastlocation({"1"}), 0);
}

TEST_F(LocationTable, OldTableGetsItsFailColumnAndDateIndex) {
  // SetUp() has already made the present table, so it is replaced by one with seven columns before
  // the first open.
  db_.exec("DROP TABLE location");
  db_.exec("CREATE TABLE location (LocationKey VARCHAR(24) NOT NULL PRIMARY KEY, Jobnum INT(10), DateTime VARCHAR(12), "
           "OrderStatus INT(5), Machine VARCHAR(40), Area VARCHAR(20), User VARCHAR(12))");
  open();
  EXPECT_EQ(location_.numberoffields(), 8);
  // The older table has no index on DateTime, so opening adds one.
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                     "AND TABLE_NAME = 'location' AND COLUMN_NAME = 'DateTime'"),
            "1");
  ASSERT_TRUE(location_.addlocation(9, 1, "M", "", "", "Broken"));
  // The upgrade names the eighth column Failstr where a new table has Fail; addlocation() must
  // fill it under either name.
  EXPECT_EQ(db_.cell("SELECT Failstr FROM location"), "Broken");
}

}  // namespace
}  // namespace brevanth
