/*
 * Splits, joins and converts the delimited texts that catalogue records are made of. A decoder
 * splits into its own list and pads it, so that fixed positions can be indexed directly; an
 * encoder appends value by value through appenddelimitedfield.
 */
#include "catalogue/catalogueline.h"

#include "foundation/conversions.h"
#include "foundation/rounding.h"

namespace brevanth {

void setcataloguedelimiters(char delimiter) {
  tcataloguedelimiters all;
  for (char* d : {&all.range, &all.frame, &all.frameshape, &all.lens, &all.treat, &all.tintfamily, &all.combi,
                  &all.contactlens, &all.technical, &all.restriction, &all.glazesetting, &all.price, &all.pretint})
    *d = delimiter;
  cataloguedelimiters = all;
}

char splitwithretry(std::string_view line, StringList& fields, char delimiter) {
  splitdelimited(line, fields, delimiter);
  if (fields.size() != 1) return 0;
  char other = 0;
  if (delimiter == ',')
    other = ';';
  else if (delimiter == ';')
    other = ',';
  if (other == 0) return 0;
  splitdelimited(line, fields, other);
  // The other separator is returned even if the second split also gave a single field, so a
  // nonzero result does not prove that the line was divided.
  return other;
}

void padfields(StringList& fields, size_t count) {
  if (fields.size() < count) fields.resize(count);
}

std::string joinfields(std::initializer_list<std::string_view> values, char delimiter) {
  std::string line;
  for (std::string_view v : values) appenddelimitedfield(line, v, delimiter);
  return line;
}

std::string jointitles(std::span<const char* const> titles, char delimiter) {
  std::string line;
  for (const char* t : titles) appenddelimitedfield(line, t, delimiter);
  return line;
}

std::string hundredthstofiletext(int32_t hundredths) {
  return dotdecimal(hundredthstostr(hundredths));
}

std::string indextothousandths(std::string_view index) {
  const double v = strtofloatsafe(index);
  // "1.6" gives "1600", while a text already in thousandths, such as "1600", lies outside the
  // range and passes through unchanged.
  if (v > 0 && v < 2) return inttostrsafe(roundtoint(v * 1000));
  return std::string(index);
}

}  // namespace brevanth
