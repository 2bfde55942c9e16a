/*
 * Checks how dates, times and numbers become text, and how text becomes dates again, under given
 * format settings. Most tests pass the fixture's own copy of the defaults and may change it
 * freely. The one that leaves the argument out changes the process-wide settings instead, which
 * the fixture restores after each test. Expected values sit in small tables, and the reading tests
 * also check that a refused text leaves the output variable alone.
 */
#include "platform/formatsettings.h"

#include <gtest/gtest.h>

namespace brevanth {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

class FormatSettingsTest : public ::testing::Test {
 protected:
  // ProcessFormatSettings() hands out the shared object itself, so a change would leak into later
  // tests. TearDown also runs after a failed assertion, which a reset at the end of a test would
  // not.
  void TearDown() override { ProcessFormatSettings() = DefaultFormatSettings(); }
  FormatSettings fs_ = DefaultFormatSettings();
};

TEST_F(FormatSettingsTest, DefaultsAreDayFirstWithPointAndComma) {
  EXPECT_EQ(fs_.DecimalSeparator, '.');
  EXPECT_EQ(fs_.ThousandSeparator, ',');
  EXPECT_EQ(fs_.ListSeparator, ',');
  EXPECT_EQ(fs_.DateSeparator, '/');
  EXPECT_EQ(fs_.TimeSeparator, ':');
  EXPECT_EQ(fs_.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(fs_.LongTimeFormat, "hh:nn:ss");
  EXPECT_EQ(ProcessFormatSettings().ShortDateFormat, fs_.ShortDateFormat);
}

TEST_F(FormatSettingsTest, DateTimeToStrLeavesTheTimeOutAtMidnight) {
  struct Case { TDateTime value; const char* want; };
  // Only an exact midnight drops the time: one millisecond past it brings the time back, though it
  // prints as 00:00:00. The value 0.0 is day zero, 30/12/1899.
  const Case cases[] = {
      {At(2021, 12, 7, 9, 5, 3), "07/12/2021 09:05:03"},
      {At(2021, 12, 7), "07/12/2021"},
      {At(2021, 12, 7, 0, 0, 0, 1), "07/12/2021 00:00:00"},
      {At(1999, 1, 31, 23, 59, 59), "31/01/1999 23:59:59"},
      {0.0, "30/12/1899"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeToStr(c.value, fs_), c.want) << c.want;
  EXPECT_EQ(DateToStr(At(2021, 12, 7, 9), fs_), "07/12/2021");
  EXPECT_EQ(TimeToStr(At(2021, 12, 7, 9, 5, 3), fs_), "09:05:03");
}

TEST_F(FormatSettingsTest, DateTimeToStrFollowsTheProcessSettings) {
  // The "/" in a date picture and the ":" in a time picture stand for the configured separators,
  // so "m/d/yyyy" with '-' gives 12-7-2021.
  ProcessFormatSettings().ShortDateFormat = "m/d/yyyy";
  ProcessFormatSettings().DateSeparator = '-';
  ProcessFormatSettings().TimeSeparator = '.';
  EXPECT_EQ(DateTimeToStr(At(2021, 12, 7, 9, 5, 3)), "12-7-2021 09.05.03");
}

TEST_F(FormatSettingsTest, FormatDateTimePictures) {
  TDateTime t = At(2021, 3, 7, 14, 5, 9, 42);  // a Sunday
  struct Case { const char* picture; const char* want; };
  // Repeated letters set the width or form: for 42 ms "zzz" gives 042 and "z" gives 42. "ddddd",
  // "dddddd", "t", "tt" and "c" stand for whole formats taken from the settings.
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2021-03-07 14:05:09.042"},
      {"yymmdd", "210307"},
      {"d/m/yy", "7/3/21"},
      {"ddd dd mmm yyyy", "Sun 07 Mar 2021"},
      {"dddd d mmmm", "Sunday 7 March"},
      {"hh:mm", "14:05"},                    // m after h means minutes
      {"h:mm am/pm", "2:05 pm"},
      {"hh a/p", "02 p"},
      {"hh AMPM", "02 PM"},
      {"ddddd", "07/03/2021"},
      {"dddddd", "07 March 2021"},
      {"t", "14:05"},
      {"tt", "14:05:09"},
      {"c", "07/03/2021 14:05:09"},
      {"'Day' d \"of\" mmmm", "Day 7 of March"},
      {"yyyy'mm", "2021mm"},                  // an unclosed quote runs to the end
      {"s z", "9 42"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.picture, t, fs_), c.want) << c.picture;
  // Half past midnight is hour 0, which the twelve-hour clock shows as 12.
  EXPECT_EQ(FormatDateTime("h am/pm", At(2021, 3, 7, 0, 30), fs_), "12 am");
}

TEST_F(FormatSettingsTest, SelfReferringFormatsDoNotLoop) {
  // "ddddd" means the short date format, which here is "ddddd" again, so expanding it without a
  // limit would never end. The resulting text is left open; the call only has to return without
  // raising.
  fs_.ShortDateFormat = "ddddd";
  EXPECT_NO_THROW(DateTimeToStr(At(2021, 3, 7), fs_));
}

TEST_F(FormatSettingsTest, TryStrToDateReadsInTheShortDateOrder) {
  struct Case { const char* format; const char* text; bool ok; TDateTime want; };
  // Outer blanks are ignored and the year 21 is read as 2021. A day the month lacks, a separator
  // other than the configured one, or a fourth part is refused.
  const Case cases[] = {
      {"dd/mm/yyyy", "07/12/2021", true, At(2021, 12, 7)},
      {"dd/mm/yyyy", " 7/12/21 ", true, At(2021, 12, 7)},
      {"m/d/yyyy", "12/7/2021", true, At(2021, 12, 7)},
      {"yyyy/mm/dd", "2021/12/07", true, At(2021, 12, 7)},
      {"dd/mm/yyyy", "31/02/2021", false, 0},
      {"dd/mm/yyyy", "07-12-2021", false, 0},
      {"dd/mm/yyyy", "", false, 0},
      {"dd/mm/yyyy", "1/2/3/4", false, 0},
      {"dd/mm/yyyy", "a/b/c", false, 0},
  };
  for (const Case& c : cases) {
    fs_.ShortDateFormat = c.format;
    // No case expects -7, so finding it afterwards proves that a refused text did not write to the
    // output.
    TDateTime got = -7;
    EXPECT_EQ(TryStrToDate(c.text, got, fs_), c.ok) << c.text;
    EXPECT_EQ(got, c.ok ? c.want : -7) << c.text;
  }
  TDateTime got = 0;
  // A date without a year takes the current one.
  ASSERT_TRUE(TryStrToDate("7/12", got, fs_));
  EXPECT_EQ(DecodeDateTime(got).year, DecodeDateTime(Today()).year);
}

TEST_F(FormatSettingsTest, TryStrToDateTimeReadsWhatDateTimeToStrWrites) {
  TDateTime time = 0;
  ASSERT_TRUE(TryEncodeTime(14, 5, 9, 0, time));
  // A TDateTime counts days, with the time of day as the fraction, so date and time can simply be
  // added.
  const TDateTime moment = At(2021, 12, 7) + time;
  struct Case { const char* text; bool ok; TDateTime want; };
  const Case cases[] = {
      {"07/12/2021 14:05:09", true, moment},
      {"07/12/2021 14:05", true, moment - 9.0 / 86400},
      {"07/12/2021", true, At(2021, 12, 7)},
      {"30/12/1899", true, 0},
      {"07/12/2021 25:00", false, 0},
      {"07/12/2021 14", false, 0},
      {"07/12/2021 14:05:09:01", false, 0},
      {"07/12/2021 soon", false, 0},
      {"soon", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime got = -7;
    EXPECT_EQ(TryStrToDateTime(c.text, got, fs_), c.ok) << c.text;
    if (c.ok) {
      // The tolerance allows for rounding in the day fraction; 1e-9 of a day is about 86
      // microseconds, well under a millisecond.
      EXPECT_NEAR(got, c.want, 1e-9) << c.text;
    } else {
      EXPECT_EQ(got, -7) << c.text;
    }
  }
  TDateTime got = 0;
  ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(moment, fs_), got, fs_));
  EXPECT_NEAR(got, moment, 1e-9);
}

TEST_F(FormatSettingsTest, FloatToStrGeneralForm) {
  struct Case { double value; const char* want; };
  // Numbers keep at most 15 significant digits, so 0.1 + 0.2 prints as 0.3. 123456789012345 still
  // fits in plain form, while 1e15 needs a sixteenth digit and changes to an exponent. On the
  // small side 0.00001 stays plain and 0.000001 becomes 1E-6.
  const Case cases[] = {
      {0, "0"}, {-20, "-20"}, {0.25, "0.25"}, {0.125, "0.125"}, {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {0.00001, "0.00001"},
      {0.000001, "1E-6"}, {-1.5e20, "-1.5E+20"}, {0.1 + 0.2, "0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value, fs_), c.want) << c.want;
  fs_.DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(2.5, fs_), "2,5");
}

}  // namespace
}  // namespace brevanth
