/*
 * Turns a priced line into its ":"-separated text and back. Encoding and decoding rely on the same
 * field order, so a field added or moved in one must be changed in the other. `copyover` goes
 * through both, which makes the text form decide what a copy keeps.
 */
#include "orderdb/priceline.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/pricecalc.h"

namespace brevanth {

namespace {

constexpr char kSeparator = ':';

// Amounts go to files and peers: two decimals with ".", "0" for nothing.
std::string amountfield(double value) { return value == 0 ? "0" : dotdecimal(trimstr(amounttostrpadded(value))); }
// A zero cost leaves its field empty, where a zero list price or net is written as "0"; both read
// back as zero.
std::string optionalamountfield(double value) { return value == 0 ? std::string() : amountfield(value); }

// The writer stands one space for an empty first field.
std::string textfield(const StringList& fields, int index) {
  // A first field holding one space stands for an empty text, so a code or description that is
  // exactly one space reads back empty.
  std::string value = getlistitem(fields, index);
  if (value == " ") value.clear();
  return value;
}

}  // namespace

std::string pricelinedefn::pricelineencode() const {
  std::string line;
  appenddelimitedfield(line, acode, kSeparator);
  appenddelimitedfield(line, adescrip, kSeparator);
  appenddelimitedfield(line, inttostrsafe(aquant), kSeparator);
  appenddelimitedfield(line, amountfield(alist), kSeparator);
  // 1250 is written as "12.50", and decoding turns that back into 1250.
  appenddelimitedfield(line, adisc == 0 ? std::string("0") : dotdecimal(trimstr(hundredthstostrpadded(adisc))),
                       kSeparator);
  appenddelimitedfield(line, amountfield(anett), kSeparator);
  appenddelimitedfield(line, apricelist == 0 ? std::string() : inttostrsafe(apricelist), kSeparator);
  appenddelimitedfield(line, eyechar == 0 ? std::string() : std::string(1, eyechar), kSeparator);
  appenddelimitedfield(line, optionalamountfield(acost), kSeparator);
  return line;
}

void pricelinedefn::pricelinedecode(std::string_view s) {
  StringList fields;
  splitdelimited(s, fields, kSeparator);
  acode = textfield(fields, 0);
  adescrip = textfield(fields, 1);
  aquant = strtointsafe(getlistitem(fields, 2));
  alist = strtofloatsafe(getlistitem(fields, 3));
  adisc = strtohundredths(getlistitem(fields, 4));
  anett = strtofloatsafe(getlistitem(fields, 5));
  apricelist = strtointsafe(getlistitem(fields, 6));
  // Only the first character counts; an empty or absent field gives 0.
  const std::string eye = getlistitem(fields, 7);
  eyechar = eye.empty() ? 0 : eye[0];
  acost = strtofloatsafe(getlistitem(fields, 8));
}

// Decoding takes the net as written, so after a change of quantity, list price or discount this
// must be called to bring `anett` into step.
void pricelinedefn::calcnett() { anett = calcnettamount(aquant, alist, adisc); }

void pricelinedefn::copyover(const pricelinedefn& pr) {
  // The text is taken before this line is cleared, so copying a line over itself does not lose its
  // values.
  const std::string text = pr.pricelineencode();
  pricelinedecode("");
  pricelinedecode(text);
}

}  // namespace brevanth
