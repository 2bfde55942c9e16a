#include "recordtables/tables/workingday.h"

#include <map>

#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

TEST(WorkingdayNumber, AtLeastSixDigits) {
  EXPECT_EQ(tzyworkingday::daynotostr(42), "000042");
  EXPECT_EQ(tzyworkingday::daynotostr(0), "000000");
  EXPECT_EQ(tzyworkingday::daynotostr(1234567), "1234567");
}

// A calendar from 231220 to 240410: weekdays count up, Saturday and Sunday
// carry the number of the Monday after, and 240101 is a holiday.
class WorkingdayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(conn_.opened());
    ASSERT_TRUE(t_.createworkingdaytable(*conn_.get()));
    std::string values;
    const TDateTime first = yymmddtodate("231220"), last = yymmddtodate("240410");
    int count = 100;
    std::vector<std::string> dates;
    for (TDateTime day = first; day <= last; day += 1) dates.push_back(datetoyymmdd(day));
    // Number of a date = 100 + working days strictly before it; non-working
    // dates share the number of the next working day.
    for (const auto& ymd : dates) {
      numbers_[ymd] = count;
      if (isworking(ymd)) ++count;
    }
    for (const auto& [ymd, n] : numbers_) {
      if (!values.empty()) values += ",";
      values += "('" + ymd + "','" + tzyworkingday::daynotostr(n) + "')";
    }
    db_.exec("INSERT INTO workingday VALUES " + values);
    ASSERT_TRUE(t_.openprimary(conn_.name()));
    t_.refreshonfind = false;
  }
  static bool isworking(const std::string& ymd) {
    if (ymd == "240101") return false;
    const int weekday = static_cast<int>(static_cast<long long>(yymmddtodate(ymd)) % 7);  // 0 Saturday
    return weekday != 0 && weekday != 1;
  }
  // The look-ups, each required to have read.
  std::string number(const std::string& ymd) {
    std::string n;
    EXPECT_TRUE(readcame(t_.findworkingday(ymd, n))) << ymd << ": " << zylayererror();
    return n;
  }
  std::string date(int32_t dayno) {
    std::string d;
    EXPECT_TRUE(readcame(t_.finddateofworkingday(dayno, d))) << dayno << ": " << zylayererror();
    return d;
  }
  int32_t between(const std::string& from, const std::string& to) {
    int32_t days = -1;
    EXPECT_TRUE(t_.findworkdaysbetween(from, to, days)) << from << " " << to << ": " << zylayererror();
    return days;
  }
  std::string stored(const std::string& ymd) {
    auto rows = db_.query("SELECT Workingday FROM workingday WHERE YYMMDD='" + ymd + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("");
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
  tzyworkingday t_;
  std::map<std::string, int> numbers_;
};

TEST_F(WorkingdayTest, DateToNumberAndBackAcrossMonthAndYearEnds) {
  // 231229 Friday, 231230/31 weekend, 240101 holiday, 240102 Tuesday;
  // 240229 Thursday, 240301 Friday, 240302/03 weekend, 240304 Monday.
  struct Case {
    const char* date;
    const char* latestsamenumber;
  } cases[] = {
      {"231229", "231229"}, {"231230", "240102"}, {"240101", "240102"}, {"240102", "240102"},
      {"240229", "240229"}, {"240301", "240301"}, {"240302", "240304"}, {"240304", "240304"},
  };
  for (const auto& c : cases) {
    const std::string n = number(c.date);
    EXPECT_EQ(n, tzyworkingday::daynotostr(numbers_[c.date])) << c.date;
    EXPECT_EQ(date(std::stoi(n)), c.latestsamenumber) << c.date;
  }
  EXPECT_EQ(between("2312291200", "240102"), 1);
  EXPECT_EQ(between("240229", "2403041015"), 2);
  EXPECT_EQ(between("231229", "991231"), -numbers_["231229"]);  // a date not in the table counts 0
  EXPECT_EQ(number("991231"), "");
  EXPECT_EQ(date(99999), "");
}

TEST_F(WorkingdayTest, OneSearchCachesThePeriodAround) {
  EXPECT_FALSE(number("240315").empty());
  // 30 days before, and up to 50 rows from there.
  EXPECT_EQ(t_.workingdaylist.front().substr(0, 6), "240214");
  EXPECT_LE(t_.workingdaylist.size(), 51u);
  const auto cached = t_.workingdaylist.size();
  // Dates in the window are answered from the cache.
  db_.exec("UPDATE workingday SET Workingday='999999' WHERE YYMMDD='240320'");
  EXPECT_EQ(number("240320"), tzyworkingday::daynotostr(numbers_["240320"]));
  EXPECT_EQ(t_.workingdaylist.size(), cached);
}

TEST_F(WorkingdayTest, DateWithEmptyNumberIsSearchedEachTime) {
  db_.exec("UPDATE workingday SET Workingday='' WHERE YYMMDD='240110'");
  t_.close();
  ASSERT_TRUE(t_.openprimary(conn_.name()));
  EXPECT_EQ(number("240110"), "");
  // The empty answer is cached but does not count: the number written since
  // by another program is found by the next look-up.
  db_.exec("UPDATE workingday SET Workingday='000321' WHERE YYMMDD='240110'");
  t_.close();
  ASSERT_TRUE(t_.openprimary(conn_.name()));
  EXPECT_EQ(number("240110"), "000321");
}

TEST_F(WorkingdayTest, ALookUpThatCouldNotReadSaysSoAndKeepsNothing) {
  // The table gone after the open: each look-up reopens it and cannot.
  db_.exec("RENAME TABLE workingday TO workingday_away");
  std::string got = "x";
  EXPECT_EQ(t_.finddateofworkingday(numbers_["240110"], got), treadanswer::notread);
  EXPECT_EQ(got, "");
  got = "x";
  EXPECT_EQ(t_.findworkingday("240110", got), treadanswer::notread);
  EXPECT_EQ(got, "");
  int32_t days = 7;
  EXPECT_FALSE(t_.findworkdaysbetween("240102", "240110", days));
  EXPECT_EQ(days, 0);
  EXPECT_TRUE(t_.workingdaylist.empty());
  // Back, the same look-ups read it.
  db_.exec("RENAME TABLE workingday_away TO workingday");
  EXPECT_EQ(number("240110"), tzyworkingday::daynotostr(numbers_["240110"]));
  EXPECT_EQ(date(numbers_["240110"]), "240110");
}

TEST_F(WorkingdayTest, SetWorkingdayWritesTheRowOfItsDate) {
  // The look-up leaves the cursor on the last row it cached; the write must
  // still land on the row of its own date.
  ASSERT_FALSE(number("240315").empty());
  const std::string other = t_.d.yymmdd;
  ASSERT_NE(other, "240315");
  const std::string otherbefore = stored(other);
  ASSERT_TRUE(t_.setworkingday("240315", 777)) << zylayererror();
  EXPECT_EQ(stored("240315"), "000777");
  EXPECT_EQ(stored(other), otherbefore);

  // A date not in the table is added.
  ASSERT_TRUE(t_.setworkingday("240501", 12)) << zylayererror();
  EXPECT_EQ(stored("240501"), "000012");
  // After a search by number the table is open by number; a write still finds its date.
  ASSERT_FALSE(date(numbers_["240102"]).empty());
  ASSERT_TRUE(t_.setworkingday("240102", 5)) << zylayererror();
  EXPECT_EQ(stored("240102"), "000005");
}

TEST_F(WorkingdayTest, SetWorkingdayFillsARowWhoseNumberIsEmpty) {
  // The date's row exists but carries no number, so the look-up answers
  // empty; the number must still land in that row, not in a second one.
  db_.exec("UPDATE workingday SET Workingday='' WHERE YYMMDD='240110'");
  t_.close();
  ASSERT_TRUE(t_.openprimary(conn_.name()));
  ASSERT_EQ(number("240110"), "");
  ASSERT_TRUE(t_.setworkingday("240110", 321)) << zylayererror();
  EXPECT_EQ(stored("240110"), "000321");
  EXPECT_EQ(db_.query("SELECT COUNT(*) FROM workingday WHERE YYMMDD='240110'")[0][0].value_or(""), "1");
}

}  // namespace
}  // namespace brevanth
