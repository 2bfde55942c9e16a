// Supplier tracking lines: the common comma-delimited line that every
// tracking file holds or is turned into, the two client laboratories' own
// tab-delimited formats converted into it, and the split of a supplier's
// order reference into its parts.
//
// A tracking line: reference, lab reference, status letter, date, status
// text, date ddmmyy, time hhmmss, two flags. Lines are read with the
// delimited-text rule (","); the converters and the query lines write them
// through maketrackline, so what they write reads back field for field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

// The supplier's order reference split as the matcher tries it: `first`
// the order part, `second` the rest (a job number or a suffix), and a
// fallback job number taken from a "-" the split left in `first`.
struct ttrackreference {
  std::string first;
  std::string second;
  int32_t fallbackjob = 0;
};
ttrackreference splittrackreference(std::string_view field0);

// One tracking line of the fields, each in the form the delimited-text rule
// reads back as the same text (safedelimitedfield with ","). A line break
// becomes a blank; a field holding a double quote before a comma has no
// such form and is written with single quotes for its double quotes.
std::string maketrackline(const StringList& fields);

// A tracking date as yymmdd: "dd/mm/yy", "ddmmyy", "ddmmyyyy" (eight digits,
// as the converters write it), anything else read as "dd/mm/yyyy". Empty
// when the day, month and year places do not hold the digits of a date.
std::string trackdatetoyymmdd(std::string_view date);

// The lines of the first laboratory's format (12 tab-delimited fields) whose
// account field equals `account`, converted; `now` stands in for a date or
// time a line lacks.
StringList convertwendraketrack(const StringList& lines, std::string_view account, TDateTime now);

// The lines of the second laboratory's format (two heading lines, then 8
// tab-delimited fields), converted. False, with `error` naming the line,
// when a line's date is not a date: nothing may then be changed.
bool convertostreltrack(const StringList& lines, TDateTime now, StringList& converted, std::string& error);

// One query tracking line per line of the error file (reference, date,
// detail), its status text `querytext`.
StringList trackquerylines(const StringList& errorlines, std::string_view querytext);

}  // namespace brevanth
