// Values of VCA records as the record operations read and write them: tags
// looked up in any tag list, per-eye values, lengths in millimetres.
//
// A tag is found by the first line whose text before its first "=" equals
// it ignoring case (tomafileobj's rule, for lists other than its own, such
// as a device's output). A per-eye value is "right;left": trimmed, split at
// ";" by the delimited-field rules, a left part "~" repeating the right one,
// and a value without ";" serving both eyes. Numbers are read as hundredths
// ("." or "," as the decimal separator; 0 when empty or invalid) and written
// with two decimals and "." whatever the locale, since devices read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// Index of the tag's first line; -1 when none.
int vcatagline(const StringList& list, std::string_view tag);
// The text after the first "=" of the tag's first line, untrimmed; empty when none.
std::string vcavalue(const StringList& list, std::string_view tag);
// A non-empty value replaces the tag's first line or is appended; an empty
// value removes that first line.
void setvcavalue(StringList& list, std::string_view tag, std::string_view value);
void removevcatag(StringList& list, std::string_view tag);  // the first line only
void removeallvcatag(StringList& list, std::string_view tag);

struct eyetexts {
  std::string right, left;
};
struct eyevalues {
  int32_t right = 0, left = 0;
};

eyetexts vcaeyeparts(std::string_view value);
// Each part read as hundredths.
eyevalues vcaeyehundredths(std::string_view value);
// "right;left".
std::string vcaeyetext(std::string_view right, std::string_view left);
// Fields joined by ";", a field holding ";" in double quotes; an empty field
// stays empty (records carry no quotes for it).
std::string vcajoinfields(const StringList& fields);

// A one-character field: the character's text, empty for 0 (unset).
std::string vcacharfield(char32_t c);

// Hundredths as millimetres with two decimals and ".", 5230 -> "52.30".
std::string vcamillimetres(int32_t hundredths);
// vcaeyetext of two lengths in millimetres.
std::string vcaeyemillimetres(int32_t right, int32_t left);

}  // namespace brevanth
