// The platform's date-time value: days since 30 December 1899 as a double,
// the time of day in the fraction. Every conversion between it and calendar
// parts or the clock goes through here.
//
// A negative value's date is its integer part and its time the absolute
// fraction (-1.25 is 29 December 1899, 06:00), so that the time of day reads
// the same on either side of day 0.
#pragma once

#include <cstdint>

namespace brevanth {

using TDateTime = double;

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// False (and `out` untouched) for a date outside 1/1/1 .. 31/12/9999 or an invalid day.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
// 0 on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(const DateTimeParts& p);  // 0 when invalid

// Rounds to the nearest millisecond before splitting, so 0.9999999999 reads as the next day.
// A value outside 1/1/1 .. 31/12/9999 (or no number at all) gives the parts of day 0.
DateTimeParts DecodeDateTime(TDateTime value);

// The local clock.
TDateTime Now();
TDateTime Today();

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime value);

// ISO 8601 week of the year, 1..53: weeks start on a Monday and week 1 is the
// one holding the year's first Thursday, so 1 January 2021 lies in week 53
// (of 2020) and 31 December 2024 in week 1 (of 2025).
int WeekOfTheYear(TDateTime value);
// The day `dayofweek` (1 Monday .. 7 Sunday) of ISO week `week` of `year`;
// false (and `out` untouched) when that year has no such week.
bool TryEncodeDateWeek(int year, int week, int dayofweek, TDateTime& out);

// Seconds since 1970-01-01 in local time, and back.
TDateTime FromUnixLocal(int64_t seconds);
int64_t ToUnixLocal(TDateTime value);

}  // namespace brevanth
