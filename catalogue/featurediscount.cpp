/*
 * Splits a feature discount line into its fields, joins them again and builds the key that
 * identifies the combination. The list separator is fetched anew for each call.
 */
#include "catalogue/featurediscount.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/qvrlib.h"

namespace brevanth {
namespace {

char listseparator() { return qvrlib().sysformatsettings.ListSeparator; }

bool sourceis(const std::string& source, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (sametextignorecase(source, w)) return true;
  return false;
}

}  // namespace

void featurediscdefn::decode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, listseparator());
  // With "," as list separator, "FRAME;X" stays one field in the first two attempts and becomes
  // two in the third.
  if (f.size() == 1) splitdelimited(line, f, ',');
  if (f.size() == 1) splitdelimited(line, f, ';');
  clear();
  inmanuf = getlistitem(f, 0);
  instyle = getlistitem(f, 1);
  indesign = getlistitem(f, 2);
  inmaterial = getlistitem(f, 3);
  incolour = getlistitem(f, 4);
  indiscgroup = getlistitem(f, 5);
}

std::string featurediscdefn::encode() const {
  return joinfields({inmanuf, instyle, indesign, inmaterial, incolour, indiscgroup},
                    listseparator());
}

std::string featurediscdefn::makekey() const {
  std::string key;
  appenddelimitedfield(key, inmanuf, '|');
  appenddelimitedfield(key, instyle, '|');
  // FRAME and TREAT give a key of two fields, EXTRA one of three and other sources one of five.
  // The discount group is never part of it, being what the combination leads to.
  if (!sourceis(inmanuf, {"FRAME", "TREAT"})) appenddelimitedfield(key, indesign, '|');
  if (!sourceis(inmanuf, {"FRAME", "TREAT", "EXTRA"})) {
    appenddelimitedfield(key, inmaterial, '|');
    appenddelimitedfield(key, incolour, '|');
  }
  return key;
}

std::string featurediscdefn::maketitle() {
  return joinfields({"SOURCE", "STYLE", "DESIGN", "MATERIAL", "COLOUR", "DISCOUNT GROUP"},
                    listseparator());
}

}  // namespace brevanth
