#include "catalogue/catalogueline.h"

#include "foundation/conversions.h"
#include "foundation/rounding.h"

namespace brevanth {

char splitwithretry(std::string_view line, StringList& fields, char delimiter) {
  splitdelimited(line, fields, delimiter);
  if (fields.size() != 1) return 0;
  char other = 0;
  if (delimiter == ',') other = ';';
  else if (delimiter == ';') other = ',';
  if (other == 0) return 0;
  splitdelimited(line, fields, other);
  return other;
}

void padfields(StringList& fields, size_t count) {
  if (fields.size() < count) fields.resize(count);
}

std::string hundredthstofiletext(int32_t hundredths) { return dotdecimal(hundredthstostr(hundredths)); }

bool startstextnocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sametextignorecase(text.substr(0, prefix.size()), prefix);
}

std::string indextothousandths(std::string_view index) {
  const double v = strtofloatsafe(index);
  if (v > 0 && v < 2) return inttostrsafe(roundtoint(v * 1000));
  return std::string(index);
}

}  // namespace brevanth
