// Compact date and time texts: yymmdd, ddmmyy, ddmmyyyy, hhmmss, hhmm,
// yymmddhhmmss. The whole system builds and reads them only here.
//
// Every field is two digits unless named otherwise; two-digit years read as
// 2000 + yy. A reader takes a text only when every place it reads holds a
// digit (no blank, sign, letter or control character) and the fields make a
// date and time; characters after the last place it reads are not looked
// at. Readers that have a default never fail: bad text gives the
// current date and time (with its time of day). Date-time values are local
// time unless a routine says UTC.
#pragma once

#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace brevanth {

// --- Making texts ---

// yymmdd with the year's last two digits; 0 or below means today.
std::string getyymmdd(TDateTime date);
// yymmdd with the year as inttostr2digits(year - 2000): 1999 gives "-1mmdd".
std::string datetoyymmdd(TDateTime date);
std::string datetoddmmyy(TDateTime date);
std::string datetoddmmyyyy(TDateTime date);
std::string datetimetoyymmddhhmmss(TDateTime value);
std::string timetohhmmss(TDateTime value);
// Today as ddmm and the full year ("07122021").
std::string todayddmmyyyy();
std::string todayddmmyy();
// Today's day of the month, two digits.
std::string todaydd();
TDateTime nowutc();
std::string nowhhmmss(bool utc);
// hhmmss and the milliseconds as four digits: always ten digits.
std::string nowhhmmsszzzz(bool utc);
std::string nowhhmm(bool utc);

// --- Reading texts ---

// Midnight of that date; the current date and time when empty or invalid.
TDateTime yymmddtodate(std::string_view yymmdd);
// Midnight of a yymmdd date. No default: false (and `date` untouched) when
// the text is empty or not a valid date, which is when yymmddtodate answers now.
bool tryyymmddtodate(std::string_view yymmdd, TDateTime& date);
// yymmdd[hh[mm[ss]]]; a missing hour means 12:00; the current date and time
// when empty or invalid.
TDateTime yymmddhhmmsstodatetime(std::string_view text);
// Midnight of a ddmmyy date. No default: false (and `date` untouched) when
// the text is not a valid date.
bool ddmmyytodate(std::string_view ddmmyy, TDateTime& date);

// --- Rearranging and display ---

// yymmdd <-> ddmmyy for a text of exactly 6 characters; others unchanged.
std::string swapdayyear(std::string_view text);
// "hhmmss" -> "hh:mm:ss", "hhmm" -> "hh:mm"; other lengths unchanged.
std::string formathhmmss(std::string_view text);
// The first six characters (yymmdd when `isyymmdd`, else ddmmyy) shown as
// dd/mm/yy, or mm/dd/yy when monthfirstdate is set, with the user date
// separator; a text shorter than 6 unchanged.
std::string formatlocaldateyy(std::string_view text, bool isyymmdd);
// As formatlocaldateyy with "20" before the year.
std::string formatlocaldateyyyy(std::string_view text, bool isyymmdd);

}  // namespace brevanth
