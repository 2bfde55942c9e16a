/*
 * Checks the conversions between date values and compact digit texts such as "211207", in both
 * directions, and the rearranging of such texts for display. Dates are day counts with the time of
 * day as the fraction, so whole days can be compared exactly. Readers come in two kinds: some
 * answer a bad text with the current date and time, others return false and leave the caller's
 * variable alone. The display tests change the process format settings and restart the library
 * state, which the fixture puts back around each test.
 */
#include "foundation/datetexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/formatsettings.h"

#include "tests/foundation/defaultsettings.h"

namespace brevanth {
namespace {

class DateTextsTest : public test::DefaultSettingsTest {
 protected:
  // The settings are written before qvrlibstartup runs because the month-first flag is worked out
  // from them at that point. Changing the settings alone would leave qvrlib() with the order of
  // the format before.
  static void UseShortDateFormat(const char* format, char separator) {
    ProcessFormatSettings().ShortDateFormat = format;
    ProcessFormatSettings().DateSeparator = separator;
    qvrlibstartup();
  }
};

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// A reader's "current date and time" default, seen as a value within a few
// seconds of the clock with its time of day kept.
void ExpectNow(TDateTime value, const char* text) {
  // One day is 1.0, so 5.0 / 86400 is five seconds. That leaves room for the clock to move on
  // between the reader's call and this one.
  EXPECT_LT(std::fabs(value - Now()), 5.0 / 86400) << text;
}

TEST_F(DateTextsTest, MakingCompactTexts) {
  // Day, hour, minute and second have one digit here, so a missing leading zero would shorten the
  // texts and show at once.
  TDateTime t = At(2021, 12, 7, 9, 5, 3, 45);
  EXPECT_EQ(getyymmdd(t), "211207");
  EXPECT_EQ(datetoyymmdd(t), "211207");
  EXPECT_EQ(datetoddmmyy(t), "071221");
  EXPECT_EQ(datetoddmmyyyy(t), "07122021");
  EXPECT_EQ(datetimetoyymmddhhmmss(t), "211207090503");
  EXPECT_EQ(timetohhmmss(t), "090503");
}

TEST_F(DateTextsTest, YearsOutsideTheCentury) {
  TDateTime y1999 = At(1999, 3, 4);
  EXPECT_EQ(datetoyymmdd(y1999), "-10304");  // year - 2000 is -1
  // getyymmdd takes the last two digits of the year, 99, where datetoyymmdd above writes the
  // distance from 2000. The two agree for 2000 to 2099 but not before.
  EXPECT_EQ(getyymmdd(y1999), "990304");
  EXPECT_EQ(datetoddmmyyyy(y1999), "04031999");
  TDateTime y2100 = At(2100, 1, 2);
  EXPECT_EQ(datetoyymmdd(y2100), "000102");  // 100 keeps its last two digits
}

TEST_F(DateTextsTest, DatesOutsideTheCalendarGiveTheZeroDatesTexts) {
  // Beyond 1/1/1 .. 31/12/9999, and values no integer can hold.
  const TDateTime cases[] = {1e300,    -1e300,   9.2233720368547748e18, -9.2233720368547758e18,
                             1e19,     2958466,  -693594.5,             HUGE_VAL,
                             -HUGE_VAL, std::nan("")};
  // 2958466 is the day after 31/12/9999 and -693594.5 lies before 1/1/1, so both ends of the
  // calendar are crossed closely as well as by far.
  for (TDateTime v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(datetoyymmdd(v), datetoyymmdd(0));
    EXPECT_EQ(datetoddmmyyyy(v), "30121899");
    EXPECT_EQ(datetimetoyymmddhhmmss(v), datetimetoyymmddhhmmss(0));
    // getyymmdd reads zero and negative values as today, so the zero date's text is expected for
    // positive values alone. NaN fails this comparison too and is left out.
    if (v > 0) {
      EXPECT_EQ(getyymmdd(v), "991230");
    }
  }
  // Noon on the last day of the calendar: the fraction must not push it over the limit that
  // 2958466 breaks.
  EXPECT_EQ(datetoddmmyyyy(2958465.5), "31129999");
}

TEST_F(DateTextsTest, TodayTexts) {
  TDateTime today = Today();
  EXPECT_EQ(getyymmdd(0), getyymmdd(today));
  EXPECT_EQ(getyymmdd(-3), getyymmdd(today));
  DateTimeParts p = DecodeDateTime(today);
  char expect[16];
  // A four-digit year makes this ddmmyyyy, so its first two characters also serve as the expected
  // day below.
  std::snprintf(expect, sizeof expect, "%02d%02d%d", p.day, p.month, p.year);
  EXPECT_EQ(todayddmmyyyy(), expect);
  EXPECT_EQ(todayddmmyy(), datetoddmmyy(today));
  EXPECT_EQ(todaydd(), std::string(expect, 2));
}

TEST_F(DateTextsTest, ClockTexts) {
  for (bool utc : {false, true}) {
    std::string full = nowhhmmsszzzz(utc);
    ASSERT_EQ(full.size(), 10u);
    // Milliseconds end at 999, so the first of their four digits, at position 6 after hhmmss, is
    // zero.
    EXPECT_EQ(full.substr(6, 1), "0");  // milliseconds as four digits
    EXPECT_EQ(nowhhmmss(utc).size(), 6u);
    EXPECT_EQ(nowhhmm(utc).size(), 4u);
  }
  // UTC and local differ by whole minutes of the zone offset, never by days.
  EXPECT_LT(std::fabs(nowutc() - Now()), 1.0);
}

TEST_F(DateTextsTest, YymmddToDate) {
  EXPECT_EQ(yymmddtodate("211207"), At(2021, 12, 7));
  EXPECT_EQ(yymmddtodate("000229"), At(2000, 2, 29));
  EXPECT_EQ(yymmddtodate("2112071530"), At(2021, 12, 7));  // only the date part
  // Every place of the format holds a digit, or the text is no date.
  for (const char* bad : {"", "211307", "210229", "211200", "abcdef", "21", "ab1203", " 1123 ", "2x1203",
                          "-11203", "+11203", "21 207", "21120\x01", "\t11203", "21-1-7", "2112\n7"}) {
    // The bad texts cover month 13, day 0 and 29 February of a common year, and also signs, blanks
    // and control characters that a lenient number reader would let through.
    ExpectNow(yymmddtodate(bad), bad);
    // The reader without a default tells the same texts apart and leaves the date alone.
    TDateTime untouched = 5.0;
    EXPECT_FALSE(tryyymmddtodate(bad, untouched)) << bad;
    EXPECT_EQ(untouched, 5.0);
  }
  TDateTime d = 0;
  EXPECT_TRUE(tryyymmddtodate("000229", d));
  EXPECT_EQ(d, At(2000, 2, 29));
}

TEST_F(DateTextsTest, YymmddhhmmssToDateTime) {
  struct Case { const char* text; TDateTime want; };
  const Case cases[] = {
      {"211207", At(2021, 12, 7, 12)},            // no hour: noon
      {"2112070930", At(2021, 12, 7, 9, 30)},
      {"21120709", At(2021, 12, 7, 9)},
      {"211207093015", At(2021, 12, 7, 9, 30, 15)},
      {"2112070", At(2021, 12, 7, 12)},           // fewer than 8: still noon
      {"211231235959", At(2021, 12, 31, 23, 59, 59)},
  };
  // The time is a binary fraction of a day and may differ in its last bits. The tolerance of 1e-9
  // days is about 0.09 milliseconds, far below one second.
  for (const Case& c : cases) EXPECT_NEAR(yymmddhhmmsstodatetime(c.text), c.want, 1e-9) << c.text;
  // Noon stands in for a missing hour, not for a wrong one: hour 24, minute 60 or a stray
  // character after the date rejects the whole text.
  for (const char* bad : {"", "2112072400", "2112070960", "211307", "ab1207", " 11207", "21120709x0",
                          "211207 9", "2112070930 5", "21120709-1"})
    ExpectNow(yymmddhhmmsstodatetime(bad), bad);
}

TEST_F(DateTextsTest, DdmmyyToDateFailsToTheCaller) {
  TDateTime d = -1;
  ASSERT_TRUE(ddmmyytodate("071221", d));
  EXPECT_EQ(d, At(2021, 12, 7));
  for (const char* bad : {"", "321221", "071321", "290223", "ab1221", " 71221", "0712 1", "07122\x01", "07\t221"}) {
    // 42 is a value no reader would produce from these texts, so a partly parsed date written
    // before the failure would be noticed.
    TDateTime untouched = 42;
    EXPECT_FALSE(ddmmyytodate(bad, untouched)) << bad;
    EXPECT_EQ(untouched, 42) << bad;
  }
}

TEST_F(DateTextsTest, RoundTripsOverTheWholeCentury) {
  // Steps of 97 days give 377 dates spread over different days and months. The range stops at 2099
  // because two-digit years are read as 2000 to 2099.
  for (TDateTime d = At(2000, 1, 1); d <= At(2099, 12, 31); d += 97) {
    EXPECT_EQ(yymmddtodate(datetoyymmdd(d)), d);
    TDateTime back;
    // Must stop the test on failure, as back has no value until the reader succeeds.
    ASSERT_TRUE(ddmmyytodate(datetoddmmyy(d), back));
    EXPECT_EQ(back, d);
  }
}

TEST_F(DateTextsTest, Rearranging) {
  EXPECT_EQ(swapdayyear("211207"), "071221");
  // Swapping the outer pairs twice restores the text, so one function serves both directions.
  // Texts that are not six characters long pass through unchanged.
  EXPECT_EQ(swapdayyear("071221"), "211207");
  EXPECT_EQ(swapdayyear("21120"), "21120");
  EXPECT_EQ(swapdayyear("2112071"), "2112071");
  EXPECT_EQ(formathhmmss("093015"), "09:30:15");
  EXPECT_EQ(formathhmmss("0930"), "09:30");
  EXPECT_EQ(formathhmmss("09301"), "09301");
}

TEST_F(DateTextsTest, LocalDateFollowsTheDayMonthOrder) {
  EXPECT_EQ(formatlocaldateyy("211207", true), "07/12/21");
  // The flag tells the order of the input: true for yymmdd, false for ddmmyy. Both lines describe
  // 7 December 2021 and so give the same text.
  EXPECT_EQ(formatlocaldateyy("071221", false), "07/12/21");
  EXPECT_EQ(formatlocaldateyy("2112071530", true), "07/12/21");
  EXPECT_EQ(formatlocaldateyyyy("211207", true), "07/12/2021");
  EXPECT_EQ(formatlocaldateyy("21120", true), "21120");

  UseShortDateFormat("M/d/yyyy", '/');
  EXPECT_TRUE(qvrlib().monthfirstdate);
  // The same input as above now shows the month first: 12/07 instead of 07/12.
  EXPECT_EQ(formatlocaldateyy("211207", true), "12/07/21");
  EXPECT_EQ(formatlocaldateyyyy("211207", true), "12/07/2021");

  UseShortDateFormat("dd.MM.yyyy", '.');
  EXPECT_EQ(formatlocaldateyy("211207", true), "07.12.21");
}

TEST_F(DateTextsTest, MonthFirstFlagFromTheShortDateFormat) {
  struct Case { const char* format; bool want; };
  // Starting with the month is not enough: "MM/dd" has no year and does not set the flag, and
  // neither does a format that starts with the year.
  const Case cases[] = {{"M/d/yyyy", true}, {"dd/MM/yyyy", false}, {"yyyy-MM-dd", false},
                        {"mm/dd/yy", true}, {"MM/dd", false}};
  for (const Case& c : cases) {
    UseShortDateFormat(c.format, '/');
    EXPECT_EQ(qvrlib().monthfirstdate, c.want) << c.format;
  }
}

}  // namespace
}  // namespace brevanth
