// The process-wide format settings: how numbers, dates and times are shown
// to people.
//
// The program does not read the Linux locale: every installation shows the
// same texts, taken from the defaults below (an en-GB-like locale), so that
// log lines and screens do not change with the machine's environment. Texts
// written for files and peers never use these settings; they use "." and the
// compact date texts of the foundation.
//
// Defaults (DefaultFormatSettings):
//   DecimalSeparator "."   ThousandSeparator ","   ListSeparator ","
//   DateSeparator "/"      TimeSeparator ":"
//   ShortDateFormat "dd/mm/yyyy"   LongDateFormat "dd mmmm yyyy"
//   ShortTimeFormat "hh:nn"        LongTimeFormat "hh:nn:ss"
//   month and day names in English; AM/PM strings "AM"/"PM".
//
// Format strings follow the usual date-time picture letters (case does not
// matter): d dd ddd dddd ddddd (short date) dddddd (long date), m mm mmm mmmm
// (minutes when right after an h), yy yyyy, h hh, n nn, s ss, z zzz, t (short
// time), tt (long time), c (short date then long time, the time left out at
// midnight), am/pm a/p ampm, "/" (date separator), ":" (time separator), and
// literal text in single or double quotes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace brevanth {

struct FormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dd mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  // Index 0 is Sunday, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
};

// A fresh copy of the documented defaults above.
FormatSettings DefaultFormatSettings();

// The settings of the process: the formats of texts shown to people. Starts
// as DefaultFormatSettings(); tests and start-up code may change it. One
// thread only.
FormatSettings& ProcessFormatSettings();

// Formats a date-time value with a picture string (see above).
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const FormatSettings& fs = ProcessFormatSettings());

// Short date, a blank, long time; the time is left out at exactly midnight.
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());
// The short date format.
std::string DateToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());
// The long time format.
std::string TimeToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());

// Reads a date written in the order of the short date format (day, month and
// year as numbers separated by the date separator; a two-digit year means
// 2000 + yy, a missing year the current one). False, `out` untouched, when the
// text is not such a date.
bool TryStrToDate(std::string_view text, TDateTime& out,
                  const FormatSettings& fs = ProcessFormatSettings());
// A date as TryStrToDate reads it, optionally followed by a blank and a time
// of hours and minutes, with or without seconds, joined by the time
// separator: the form DateTimeToStr writes. False, `out` untouched, otherwise.
bool TryStrToDateTime(std::string_view text, TDateTime& out,
                      const FormatSettings& fs = ProcessFormatSettings());

// A number in general form: the shortest text of at most 15 significant
// digits, no thousand separators, scientific ("1.5E+20") only when the
// exponent is below -5 or above 14.
std::string FloatToStr(double value, const FormatSettings& fs = ProcessFormatSettings());

}  // namespace brevanth
