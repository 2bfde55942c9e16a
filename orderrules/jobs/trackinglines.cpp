/*
 * Turns supplier tracking data into the common comma-delimited line, and takes references and
 * dates from such lines apart. The two converters and trackquerylines each split a line into a
 * reused field list, pick fields by position and hand nine values in one fixed order to
 * maketrackline. The converters write dates as plain digits, day first, which trackdatetoyymmdd
 * reads back. The first converter puts a fallback in place of a date it cannot read, while the
 * second gives up as a whole at its first bad date.
 */
#include "orderrules/jobs/trackinglines.h"

#include <algorithm>
#include <cctype>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderrules/session/jobstatus.h"

namespace brevanth {

namespace {

// Characters `from` (1-based) to `from + count - 1`, as far as the text goes.
std::string chars(std::string_view text, size_t from, size_t count) {
  // The check must come first: `from - 1` would wrap round for 0, and substr throws when it starts
  // past the end.
  if (from == 0 || from > text.size()) return std::string();
  return std::string(text.substr(from - 1, count));
}

// isdigit is defined only for unsigned char values and EOF, so a negative char has to be cast
// first.
bool isdigitchar(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool alldigits(std::string_view text) {
  for (char c : text)
    if (!isdigitchar(c)) return false;
  // Empty text does not count as digits, so a place that a short date lacks is turned down by the
  // callers.
  return !text.empty();
}

// `moved` goes in front of the second part, a blank between the two.
void movetosecond(ttrackreference& r, std::string_view moved) {
  r.second = r.second.empty() ? std::string(moved) : std::string(moved) + " " + r.second;
}

std::string removecolons(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ':') out += c;
  return out;
}

std::string timeorlocal(std::string_view text, TDateTime now) {
  std::string t = removecolons(text);
  // Only the length is tested: "14:05:09" becomes "140509" and is kept, while "14:05" leaves four
  // characters and yields the time of `now`.
  return t.size() == 6 ? t : timetohhmmss(now);
}

// "Dyymmddhh..." gives the date of its first six digits after the letter;
// `fallback` when the text is not of that form.
TDateTime wendrakedate(std::string_view field, TDateTime fallback) {
  // The letter and the last two characters are not looked at: "D24031509" is read as "240315".
  if (field.size() != 9) return fallback;
  TDateTime d = 0;
  return tryyymmddtodate(field.substr(1, 6), d) ? d : fallback;
}

}  // namespace

std::string maketrackline(const StringList& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    // An empty first field is written as two double quotes, as before, so a
    // line never starts with its separator.
    line += i == 0 && fields[i].empty() ? std::string("\"\"") : safedelimitedfield(fields[i], ',');
  }
  return line;
}

ttrackreference splittrackreference(std::string_view field0) {
  ttrackreference r;
  // Separators are tried by rank, not by position: a ";" anywhere beats an earlier "-", and a
  // blank counts only when neither occurs.
  size_t at = field0.find(';');
  if (at == std::string_view::npos) at = field0.find('-');
  if (at == std::string_view::npos && field0.size() > 1) {
    // The last character is left out of the search, so a blank at the very end does not split the
    // reference.
    const size_t blank = field0.substr(0, field0.size() - 1).find(' ');
    if (blank != std::string_view::npos) at = blank;
  }
  if (at == std::string_view::npos) {
    r.first = std::string(field0);
  } else {
    r.first = std::string(field0.substr(0, at));
    r.second = std::string(field0.substr(at + 1));
  }
  // A six-digit job number with a letter suffix ("123456AB"): the suffix
  // belongs with the rest.
  if (r.first.size() >= 7 && isnumericorblank(r.first.substr(0, 6)) && !isdigitchar(r.first[6])) {
    // The suffix is copied before resize cuts it off. "123456AB;77" ends as "123456" and "AB 77",
    // with fallbackjob still 0.
    movetosecond(r, r.first.substr(6));
    r.first.resize(6);
    return r;
  }
  // A "-" can remain here only after a split at ";", since otherwise the first "-" was itself the
  // split point.
  const size_t dash = r.first.find('-');
  if (dash == std::string::npos) return r;
  const std::string before = r.first.substr(0, dash);
  const bool letterafter = dash + 1 >= r.first.size() || !isdigitchar(r.first[dash + 1]);
  // "1234-A;9" becomes "1234" and "A 9". In "12345-67;9" a digit follows the dash, so `first`
  // stays "12345-67" and 12345 becomes the fallback job.
  if (dash >= 4 && isnumericorblank(before) && letterafter) {
    movetosecond(r, r.first.substr(dash + 1));
    r.first = before;
  } else {
    r.fallbackjob = strtointsafe(before);
  }
  return r;
}

std::string trackdatetoyymmdd(std::string_view date) {
  std::string yymmdd;
  // "15032024" and "15/03/24" both have eight characters, so the digit test tells them apart; both
  // give "240315".
  if (date.size() == 8 && alldigits(date)) {
    yymmdd = chars(date, 7, 2) + chars(date, 3, 2) + chars(date, 1, 2);
  } else if (date.size() == 8) {
    yymmdd = chars(date, 7, 2) + chars(date, 4, 2) + chars(date, 1, 2);
  } else if (date.size() == 6) {
    yymmdd = swapdayyear(date);
  } else if (alldigits(chars(date, 7, 2))) {  // the century's places too
    yymmdd = chars(date, 9, 2) + chars(date, 4, 2) + chars(date, 1, 2);
  }
  TDateTime day = 0;
  // The converted day is dropped; the conversion serves only as the test that the six characters
  // form a date.
  return yymmdd.size() == 6 && tryyymmddtodate(yymmdd, day) ? yymmdd : std::string();
}

StringList convertwendraketrack(const StringList& lines, std::string_view account, TDateTime now) {
  StringList out;
  StringList f;
  for (const std::string& line : lines) {
    splitstrict('\t', line, f);
    if (f.size() != 12 || f[3] != account) continue;
    // These values stand when the status field is empty. A first letter other than S or X replaces
    // "P" but keeps status 1.
    std::string letter = "P";
    int status = 1;
    if (!f[6].empty()) {
      const char first = f[6][0];
      if (first == 'S') {
        letter = "Z";
        status = 99;
      } else if (first == 'X') {
        letter = "!";
        status = 13;
      } else {
        letter = std::string(1, first);
      }
    }
    // A TDateTime counts in days, so 3.0 is added to the date, or to `now` when the field gives
    // none.
    const TDateTime due = wendrakedate(f[7], now) + 3.0;  // 72 hours
    out.push_back(maketrackline({f[4], f[1], letter, datetoddmmyyyy(due), jobstatusmess(status),
                                 datetoddmmyy(wendrakedate(f[8], Today())), timeorlocal(f[9], now), "N",
                                 "N"}));
  }
  return out;
}

bool convertostreltrack(const StringList& lines, TDateTime now, StringList& converted, std::string& error) {
  converted.clear();
  StringList f;
  // Skips the two heading lines; `i` stays the index in the whole input, so the error text can
  // give the line number as `i + 1`.
  for (size_t i = 2; i < lines.size(); ++i) {
    splitstrict('\t', lines[i], f);
    if (f.size() != 8) continue;
    // "yyyy-mm-dd ..." read by its digits, whatever the machine's date format.
    const std::string& stamp = f[7];
    const std::string day = chars(stamp, 9, 2), month = chars(stamp, 6, 2), year = chars(stamp, 1, 4);
    TDateTime d = 0;
    // The digit tests run before the numbers are converted, and TryEncodeDate then refuses
    // impossible days such as 2024-02-30.
    if (!alldigits(day) || !alldigits(month) || year.size() != 4 || !alldigits(year) ||
        !TryEncodeDate(strtointsafe(year), strtointsafe(month), strtointsafe(day), d)) {
      error = "Line " + inttostrsafe(static_cast<int32_t>(i + 1)) + ": \"" + stamp + "\" is not a date";
      // Lines converted before the bad one are dropped too, so the caller never gets a partial
      // result.
      converted.clear();
      return false;
    }
    std::string letter = "P";
    if (f[4] == "Order shipped")
      letter = "Z";
    else if (f[4] == "Order cancelled")
      letter = "!";
    const std::string date = datetoddmmyyyy(d);
    converted.push_back(maketrackline({f[3], f[1], letter, date, f[4], date, timeorlocal(f[6], now), "N", "N"}));
  }
  return true;
}

StringList trackquerylines(const StringList& errorlines, std::string_view querytext) {
  StringList out;
  StringList f;
  for (const std::string& line : errorlines) {
    splitstrict(',', line, f);
    // A line with fewer than three fields is filled up with empty ones, so the indexes below stay
    // in range.
    f.resize(std::max<size_t>(f.size(), 3));
    out.push_back(maketrackline({f[0], "", "0", f[1], std::string(querytext), f[1], f[2], "N", "N"}));
  }
  return out;
}

}  // namespace brevanth
