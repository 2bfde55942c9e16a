/*
 * Turns date-time values into compact digit texts and reads such texts back. The makers split a
 * value with DecodeDateTime and glue two-digit fields together. The readers fetch each field
 * through pair_at and call the encoders only when the pairs they read were digits. Readers that
 * return bool write their result only after success, while those that return a value answer Now()
 * for bad text. The rearranging and display routines just move characters about and do not check
 * that they form a date.
 */
#include "foundation/datetexts.h"

#include <chrono>

#include "foundation/conversions.h"
#include "foundation/qvrlib.h"
#include "platform/codepage.h"
#include "platform/formatsettings.h"

namespace brevanth {
namespace {

// A number of three or more characters is cut to its last two, so a full year may be passed: 2021
// gives "21".
std::string two(int v) { return inttostr2digits(v); }

std::string hhmmss(const DateTimeParts& p) { return two(p.hour) + two(p.minute) + two(p.second); }

// The two-digit field at `pos`; -1 unless both places hold digits (a
// blank, a sign, a letter or a control character is no date).
int pair_at(std::string_view text, size_t pos) {
  // Checked first so that neither index below can pass the end; a pair that starts on the last
  // character fails as well.
  if (pos + 2 > text.size()) return -1;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(text[pos]) || !digit(text[pos + 1])) return -1;
  return (text[pos] - '0') * 10 + (text[pos + 1] - '0');
}

// The date of three two-digit fields, the year's at `yearat` (2000 + yy).
bool datefields(std::string_view text, size_t yearat, size_t monthat, size_t dayat, TDateTime& date) {
  const int yy = pair_at(text, yearat), mm = pair_at(text, monthat), dd = pair_at(text, dayat);
  // The -1 of a bad pair stops the chain before TryEncodeDate, so the year passed on lies between
  // 2000 and 2099.
  return yy >= 0 && mm >= 0 && dd >= 0 && TryEncodeDate(2000 + yy, mm, dd, date);
}

TDateTime now_in(bool utc) { return utc ? nowutc() : Now(); }

}  // namespace

// --- Making texts ---

std::string getyymmdd(TDateTime date) {
  // todayddmmyy passes 0 to get here.
  if (date <= 0) date = Today();
  DateTimeParts p = DecodeDateTime(date);
  return two(p.year) + two(p.month) + two(p.day);
}

std::string datetoyymmdd(TDateTime date) {
  DateTimeParts p = DecodeDateTime(date);
  // Differs from getyymmdd outside 2000 to 2099: 1999 gives "-1" here and "99" there.
  return two(p.year - 2000) + two(p.month) + two(p.day);
}

std::string datetoddmmyy(TDateTime date) {
  DateTimeParts p = DecodeDateTime(date);
  return two(p.day) + two(p.month) + two(p.year - 2000);
}

std::string datetoddmmyyyy(TDateTime date) {
  DateTimeParts p = DecodeDateTime(date);
  return two(p.day) + two(p.month) + inttostr4digits(p.year);
}

std::string datetimetoyymmddhhmmss(TDateTime value) {
  DateTimeParts p = DecodeDateTime(value);
  return two(p.year - 2000) + two(p.month) + two(p.day) + hhmmss(p);
}

std::string timetohhmmss(TDateTime value) { return hhmmss(DecodeDateTime(value)); }

std::string todayddmmyyyy() {
  DateTimeParts p = DecodeDateTime(Today());
  return two(p.day) + two(p.month) + inttostrsafe(p.year);
}

std::string todayddmmyy() { return swapdayyear(getyymmdd(0)); }

std::string todaydd() { return todayddmmyy().substr(0, 2); }

TDateTime nowutc() {
  using namespace std::chrono;
  // Milliseconds since 1970 in UTC; divided by the 86400000 of a day they give whole days plus the
  // time of day as a fraction.
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  return 25569.0 + static_cast<double>(ms) / 86400000.0;
}

std::string nowhhmmss(bool utc) { return timetohhmmss(now_in(utc)); }

std::string nowhhmmsszzzz(bool utc) {
  DateTimeParts p = DecodeDateTime(now_in(utc));
  return hhmmss(p) + inttostr4digits(p.msec);
}

std::string nowhhmm(bool utc) {
  DateTimeParts p = DecodeDateTime(now_in(utc));
  return two(p.hour) + two(p.minute);
}

// --- Reading texts ---

TDateTime yymmddtodate(std::string_view yymmdd) {
  TDateTime d;
  return tryyymmddtodate(yymmdd, d) ? d : Now();
}

bool tryyymmddtodate(std::string_view yymmdd, TDateTime& date) {
  // Encoding into a local keeps the caller's date untouched on failure, whatever TryEncodeDate
  // does to its argument.
  TDateTime d;
  if (!datefields(yymmdd, 0, 2, 4, d)) return false;
  date = d;
  return true;
}

TDateTime yymmddhhmmsstodatetime(std::string_view text) {
  TDateTime d, t;
  if (!datefields(text, 0, 2, 4, d)) return Now();
  // A field is missing when the text is too short for both its digits, so a stray single digit is
  // ignored: "211207093" gives 09:00:00. A pair that is there but not numeric gives -1, and the
  // whole text then falls back to Now().
  int hour = text.size() >= 8 ? pair_at(text, 6) : 12;
  int minute = text.size() >= 10 ? pair_at(text, 8) : 0;
  int second = text.size() >= 12 ? pair_at(text, 10) : 0;
  if (hour < 0 || minute < 0 || second < 0 || !TryEncodeTime(hour, minute, second, 0, t)) return Now();
  return d + t;
}

bool ddmmyytodate(std::string_view ddmmyy, TDateTime& date) {
  TDateTime d;
  if (!datefields(ddmmyy, 4, 2, 0, d)) return false;
  date = d;
  return true;
}

// --- Rearranging and display ---

std::string swapdayyear(std::string_view text) {
  if (Utf8Length(text) != 6) return std::string(text);
  return Utf8Mid(text, 4, 2) + Utf8Mid(text, 2, 2) + Utf8Mid(text, 0, 2);
}

std::string formathhmmss(std::string_view text) {
  size_t len = Utf8Length(text);
  if (len == 6) return Utf8Mid(text, 0, 2) + ":" + Utf8Mid(text, 2, 2) + ":" + Utf8Mid(text, 4, 2);
  if (len == 4) return Utf8Mid(text, 0, 2) + ":" + Utf8Mid(text, 2, 2);
  return std::string(text);
}

namespace {

std::string local_date(std::string_view text, bool isyymmdd, const char* century) {
  if (Utf8Length(text) < 6) return std::string(text);
  std::string first = Utf8Mid(text, 0, 2), month = Utf8Mid(text, 2, 2), last = Utf8Mid(text, 4, 2);
  const std::string& day = isyymmdd ? last : first;
  const std::string& year = isyymmdd ? first : last;
  // With "/" as separator, "211207" read as yymmdd with century "20" gives "07/12/2021", or
  // "12/07/2021" when the month goes first.
  char sep = ProcessFormatSettings().DateSeparator;
  if (qvrlib().monthfirstdate) return month + sep + day + sep + century + year;
  return day + sep + month + sep + century + year;
}

}  // namespace

std::string formatlocaldateyy(std::string_view text, bool isyymmdd) {
  return local_date(text, isyymmdd, "");
}

std::string formatlocaldateyyyy(std::string_view text, bool isyymmdd) {
  return local_date(text, isyymmdd, "20");
}

}  // namespace brevanth
