/*
 * Checks date values that hold a day number counted from 30 December 1899, with the time of day as
 * a fraction. Encoding and decoding are compared in both directions, then pushed to the ends of
 * the calendar, to refused input and to rounding near midnight. The weekday and ISO week tests
 * build their input with the same encoders, so a failure in the basic serials tends to show up
 * there as well.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brevanth {
namespace {

TEST(DateTime, KnownSerials) {
  struct Case { int y, m, d; double serial; } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2026, 12, 14, 46370},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {2024, 2, 29, 45351},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_DOUBLE_EQ(v, c.serial);
    DateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
  }
}

TEST(DateTime, InvalidDatesAreRefused) {
  // The odd starting value shows that a refused date leaves the output untouched.
  TDateTime v = 7;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeAsDayZero) {
  // 2958466 is the day after 31 December 9999, and -693594.5 lies before 1 January of year 1;
  // infinities and NaN must not reach an integer conversion unchecked.
  const TDateTime cases[] = {1e300, -1e300, 9.2233720368547748e18, -9.2233720368547758e18, 1e19,
                             2958466, -693594.5, HUGE_VAL, -HUGE_VAL, std::nan("")};
  for (TDateTime v : cases) {
    SCOPED_TRACE(v);
    DateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ(p.year, 1899);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 30);
    EXPECT_EQ(p.hour, 0);
    const int weekday = DayOfWeek(v);
    EXPECT_GE(weekday, 1);
    EXPECT_LE(weekday, 7);
  }
  EXPECT_EQ(DecodeDateTime(2958465.999).year, 9999);
  EXPECT_EQ(DecodeDateTime(-693593).year, 1);
  // At 1e15 a double still holds whole days exactly, so going back seven days must give the same
  // weekday.
  EXPECT_EQ(DayOfWeek(1e15), DayOfWeek(1e15 - 7));
}

TEST(DateTime, TimeOfDayRoundsToTheMillisecond) {
  TDateTime v = EncodeDate(2026, 12, 14) + EncodeTime(23, 59, 59, 999);
  DateTimeParts p = DecodeDateTime(v);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.minute, 59);
  EXPECT_EQ(p.second, 59);
  EXPECT_EQ(p.msec, 999);
  // The fraction is less than a microsecond short of midnight, so rounding to the millisecond has
  // to carry into the next day.
  p = DecodeDateTime(EncodeDate(2026, 12, 14) + 0.99999999999);
  EXPECT_EQ(p.day, 15);
  EXPECT_EQ(p.hour, 0);
}

TEST(DateTime, NegativeValuesKeepTheirTimeInTheFraction) {
  // The whole part -1 selects 29 December and the fraction counts forward from midnight as 0.25,
  // giving 06:00, not 18:00 on the 28th.
  DateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
}

TEST(DateTime, DaysOfTheWeek) {
  TDateTime monday = EncodeDate(2026, 12, 14);
  // DayOfWeek counts from Sunday as 1, DayOfTheWeek from Monday as 1.
  EXPECT_EQ(DayOfWeek(monday), 2);
  EXPECT_EQ(DayOfTheWeek(monday), 1);
  EXPECT_EQ(DayOfTheWeek(monday - 1), 7);
  EXPECT_EQ(DayOfWeek(0), 7);  // 30 December 1899 was a Saturday
}

TEST(DateTime, IsoWeeksAcrossYearEnds) {
  struct Case {
    int y, m, d, week;
  } cases[] = {
      {2020, 12, 28, 53}, {2021, 1, 1, 53}, {2021, 1, 3, 53},  {2021, 1, 4, 1},   {2021, 12, 13, 50},
      {2024, 12, 29, 52}, {2024, 12, 30, 1}, {2024, 12, 31, 1}, {2025, 12, 28, 52}, {2026, 1, 1, 1},
      {2015, 12, 31, 53}, {2016, 1, 3, 53},  {2016, 1, 4, 1},   {2000, 1, 2, 52},   {2000, 1, 3, 1},
  };
  for (const auto& c : cases) {
    // The time of day never moves a day into another week.
    EXPECT_EQ(WeekOfTheYear(EncodeDate(c.y, c.m, c.d) + 0.99), c.week) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(DateTime, DaysOfIsoWeeks) {
  TDateTime day = 0;
  ASSERT_TRUE(TryEncodeDateWeek(2021, 50, 1, day));
  EXPECT_EQ(day, EncodeDate(2021, 12, 13));
  ASSERT_TRUE(TryEncodeDateWeek(2020, 53, 5, day));
  // Day 5 of week 53 of 2020 already falls in the next calendar year.
  EXPECT_EQ(day, EncodeDate(2021, 1, 1));
  ASSERT_TRUE(TryEncodeDateWeek(2025, 1, 1, day));
  EXPECT_EQ(day, EncodeDate(2024, 12, 30));
  // 2021 has 52 weeks; weeks and days outside their ranges are refused.
  day = 7;
  EXPECT_FALSE(TryEncodeDateWeek(2021, 53, 1, day));
  EXPECT_FALSE(TryEncodeDateWeek(2021, 0, 1, day));
  EXPECT_FALSE(TryEncodeDateWeek(2021, 10, 8, day));
  EXPECT_EQ(day, 7);
}

}  // namespace
}  // namespace brevanth
