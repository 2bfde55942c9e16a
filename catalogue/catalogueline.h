// The line form every catalogue record shares.
//
// A catalogue file holds one record per line; line 0 is its title line. A
// line is fields joined by one delimiter character at fixed positions
// counted from 0. A field that holds the delimiter is quoted; a split field
// loses one pair of enclosing quotes; fields missing at the end read as
// empty texts. Indices are kept as integer thousandths (1.600 is "1600");
// powers, limits and prices as integer hundredths; Booleans are "1" for true
// and anything else false, unless a record says otherwise.
//
// Each kind has one process-wide delimiter, "," at start, which its loader
// sets from the file it reads. The lens, treatment, price and glaze setting
// decoders retry a line that splits into one field with the other of "," and
// ";" (splitwithretry), so a line written with the other separator still
// reads in full while a loader is still deciding. Decoders never change a
// delimiter.
//
// Codecs never fail: a missing field reads empty, an unreadable number 0,
// and every decode assigns every field of its record, so one record object
// can be reused line after line. Decimal texts written into lines use "."
// whatever the format settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// The delimiters of the thirteen kinds, one record; single thread, set by
// the loaders.
struct tcataloguedelimiters {
  char range = ',';
  char frame = ',';
  char frameshape = ',';
  char lens = ',';
  char treat = ',';
  char tintfamily = ',';
  char combi = ',';
  char contactlens = ',';
  char technical = ',';
  char restriction = ',';
  char glazesetting = ',';
  char price = ',';
  char pretint = ',';
};
inline tcataloguedelimiters cataloguedelimiters;

// Sets the delimiter of every kind.
void setcataloguedelimiters(char delimiter);

// Splits `line` with `delimiter`; when that gives exactly one field and the
// delimiter is "," (";"), splits again with ";" (","). Returns the separator
// of the retry, or 0 when there was none.
char splitwithretry(std::string_view line, StringList& fields, char delimiter);

// Adds empty fields until the list holds at least `count`.
void padfields(StringList& fields, size_t count);

// "1" is true; anything else, the empty text included, is false.
inline bool catalogueflag(std::string_view text) { return text == "1"; }
// True unless the text is exactly "0" (an empty field is true).
inline bool catalogueflagunlesszero(std::string_view text) { return text != "0"; }
inline const char* flagtext(bool value) { return value ? "1" : "0"; }

// The values joined into one line by appenddelimitedfield.
std::string joinfields(std::initializer_list<std::string_view> values, char delimiter);

// The titles joined with the delimiter, as a title line.
std::string jointitles(std::span<const char* const> titles, char delimiter);

// Integer hundredths as a two-decimal text with "." (1234 gives "12.34").
std::string hundredthstofiletext(int32_t hundredths);

// A refractive index read as a number strictly between 0 and 2 becomes its
// thousandths ("1.6" gives "1600", halves to even); any other text is
// returned unchanged.
std::string indextothousandths(std::string_view index);

}  // namespace brevanth
