/*
 * Turns calendar parts, clock readings and ISO weeks into the double date value and back. Both
 * directions pass through a day ordinal that counts 0001-01-01 as 1: encoding subtracts kDelta
 * from it, decoding adds kDelta again. The clock functions fill a DateTimeParts from the C
 * library's local time and encode that, while the week functions work on whole days and rest on
 * DayOfTheWeek. The functions keep no state of their own between calls.
 */
#include "platform/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace brevanth {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// Days from 0001-01-01 (day 1 of the proleptic Gregorian calendar) to 1899-12-30.
constexpr int64_t kDelta = 693594;
// The ordinal of 9999-12-31.
constexpr int64_t kLastOrdinal = 3652059;

int64_t days_from_civil(int y, int m, int d) {
  // Days before 0001-01-01 style count: returns the ordinal of the date with 0001-01-01 = 1.
  int64_t yy = y - 1;
  // Days of the year before month m, the second row for leap years; column 0 only lets m count
  // from 1.
  static const int cum[2][13] = {{0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                 {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
  // For 1899-12-30, yy is 1898: 692770 + 474 - 18 + 4 + 334 + 30 = 693594, which is kDelta, so
  // that date encodes as 0.
  return yy * 365 + yy / 4 - yy / 100 + yy / 400 + cum[IsLeapYear(y) ? 1 : 0][m] + d;
}

void civil_from_days(int64_t ordinal, int& y, int& m, int& d) {
  // ordinal: 0001-01-01 = 1.
  int64_t n = ordinal - 1;
  int64_t y400 = n / 146097; n %= 146097;
  // The last century of a 400-year cycle is a day longer than 36524, so its final day divides to 4
  // and must be held at 3; y1 below needs the same for the last day of a leap year. For 2000-12-31
  // n is 146096 here, and without both limits the date would fall into the next year.
  int64_t y100 = n / 36524; if (y100 == 4) y100 = 3; n -= y100 * 36524;
  int64_t y4 = n / 1461; n %= 1461;
  int64_t y1 = n / 365; if (y1 == 4) y1 = 3; n -= y1 * 365;
  y = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  m = 1;
  while (true) {
    int dim = DaysInMonth(y, m);
    if (n < dim) break;
    n -= dim;
    ++m;
  }
  d = static_cast<int>(n + 1);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  out = static_cast<double>(days_from_civil(year, month, day) - kDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    return false;
  out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
  return true;
}

// 0 is also the value of 30 December 1899; a caller that must tell that day from a bad date needs
// TryEncodeDate.
TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v = 0;
  return TryEncodeDate(year, month, day, v) ? v : 0;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime v = 0;
  return TryEncodeTime(hour, minute, second, msec, v) ? v : 0;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(p.year, p.month, p.day, d) || !TryEncodeTime(p.hour, p.minute, p.second, p.msec, t))
    return 0;
  // Before day 0 the time is taken away, so that its absolute fraction stays the time of day: 28
  // December 1899, 18:00 is -2 - 0.75 = -2.75.
  return d >= 0 ? d + t : d - t;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  DateTimeParts p;
  // Only values of the calendar's range reach the integer conversions below.
  if (!std::isfinite(value) || value <= static_cast<double>(1 - kDelta - 1) ||
      value >= static_cast<double>(kLastOrdinal - kDelta + 1))
    return p;
  double whole = std::trunc(value);
  double frac = std::fabs(value - whole);
  int64_t ms = static_cast<int64_t>(std::llround(frac * kMsPerDay));
  int64_t day = static_cast<int64_t>(whole);
  // Rounding can fill the whole day. The carry then moves away from zero, as the fraction does:
  // -1.9999999999 becomes day -2 at 00:00.
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    day += value >= 0 ? 1 : -1;
  }
  int64_t ordinal = day + kDelta;
  // Checked again because the carry can step just past either end of the calendar.
  if (ordinal < 1 || ordinal > kLastOrdinal) return p;
  civil_from_days(ordinal, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  return p;
}

TDateTime Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // A leap second (60) is read as 59, since TryEncodeTime refuses 60 and the whole result would
  // become 0.
  DateTimeParts p{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                  tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms % 1000)};
  return EncodeDateTime(p);
}

TDateTime Today() { return std::trunc(Now()); }

int DayOfWeek(TDateTime value) {
  // 30 December 1899 was a Saturday. The remainder is taken on the double,
  // which any value can hold; a value that is no number counts as day 0.
  const double day = std::isfinite(value) ? std::trunc(value) : 0.0;
  // fmod keeps the sign of its first operand, hence the + 7 before the second remainder: day 0
  // gives -1, then 6, and the function returns 7, Saturday.
  int64_t r = (static_cast<int64_t>(std::fmod(day - 1, 7.0)) + 7) % 7;  // 0 = Sunday
  return static_cast<int>(r + 1);
}

int DayOfTheWeek(TDateTime value) {
  int d = DayOfWeek(value);
  return d == 1 ? 7 : d - 1;
}

namespace {

// The Monday of ISO week 1 of `year`: the week that holds 4 January.
TDateTime firstisomonday(int year) {
  TDateTime jan4 = 0;
  if (!TryEncodeDate(year, 1, 4, jan4)) return 0;
  // For 2025, 4 January is a Saturday (6), so five days back gives Monday, 30 December 2024.
  return jan4 - (DayOfTheWeek(jan4) - 1);
}

}  // namespace

int WeekOfTheYear(TDateTime value) {
  const TDateTime day = std::trunc(value);
  // The Thursday of a day's week decides which year the week belongs to.
  const TDateTime thursday = day - DayOfTheWeek(day) + 4;
  const int year = DecodeDateTime(thursday).year;
  // 1 January 2021 is a Friday; its Thursday is 31 December 2020, 367 days after the first Monday
  // of 2020's weeks (30 December 2019), and 367 / 7 + 1 gives week 53.
  return static_cast<int>((thursday - firstisomonday(year)) / 7) + 1;
}

bool TryEncodeDateWeek(int year, int week, int dayofweek, TDateTime& out) {
  // The first and last calendar years are left out, as an ISO week can reach into the neighbouring
  // year.
  if (year < 2 || year > 9998 || week < 1 || dayofweek < 1 || dayofweek > 7) return false;
  const TDateTime monday = firstisomonday(year);
  // The year's last week is the one holding 28 December.
  if (week > WeekOfTheYear(EncodeDate(year, 12, 28))) return false;
  out = monday + (week - 1) * 7 + (dayofweek - 1);
  return true;
}

TDateTime FromUnixLocal(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return EncodeDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec > 59 ? 59 : tm.tm_sec, 0});
}

int64_t ToUnixLocal(TDateTime value) {
  DateTimeParts p = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // -1 leaves it to mktime to find out whether daylight saving time holds at that moment.
  // Milliseconds are dropped.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

}  // namespace brevanth
