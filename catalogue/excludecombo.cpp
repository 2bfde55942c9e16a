/*
 * Splits an exclusions line into its two codes and joins them again; decode, encode and maketitle
 * each settle the delimiter first, so they agree on it.
 */
#include "catalogue/excludecombo.h"

#include "catalogue/catalogueline.h"
#include "foundation/delimited.h"
#include "foundation/qvrlib.h"

namespace brevanth {
namespace {

void choosedelim(char& delim) {
  // A delimiter set beforehand is kept; only zero is replaced.
  if (delim == 0) delim = qvrlib().sysformatsettings.ListSeparator;
}

}  // namespace

void excludecombodefn::clear() {
  code1.clear();
  code2.clear();
}

void excludecombodefn::decode(std::string_view line) {
  choosedelim(delim);
  StringList f;
  splitdelimited(line, f, delim);
  code1 = getlistitem(f, 0);
  code2 = getlistitem(f, 1);
}

std::string excludecombodefn::encode() {
  choosedelim(delim);
  return joinfields({code1, code2}, delim);
}

std::string excludecombodefn::maketitle() {
  choosedelim(delim);
  return joinfields({"Code", "Incompatible"}, delim);
}

}  // namespace brevanth
