/*
 * Reads and writes one glazing settings line and tests an order against it. Decoding keeps the
 * five fixed columns as text and gathers the tag columns into one joined string; encoding spreads
 * them out again. Both place the tags by `tagscol`, so it must be set from the title line before
 * either runs. The three match tests are independent and change nothing; a caller combines their
 * answers.
 */
#include "catalogue/glazesetting.h"

#include <cstdlib>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"

namespace brevanth {
namespace {

// A power is out only when both meridians lie beyond the same limit. With a band of 0 to 200,
// sphere -100 and cylinder -200 give -300 and 100, which is not out.
bool outofband(long long s, long long c, long long min, long long max) {
  return (s + c < min && s - c < min) || (s + c > max && s - c > max);
}

}  // namespace

void glazesettingdata::tagsstrtolist(std::string_view tags, StringList& list) {
  splitdelimited(tags, list, '|');
}

void glazesettingdata::listtotagsstr(const StringList& list) { intags = joindelimited(list, '|'); }

void glazesettingdefn::glazesettingdecode(std::string_view line) {
  StringList f;
  splitwithretry(line, f, cataloguedelimiters.glazesetting);
  d.inframeid = getlistitem(f, 0);
  d.intype = getlistitem(f, 1);
  d.inlensid = getlistitem(f, 2);
  d.inminpower = getlistitem(f, 3);
  d.inmaxpower = getlistitem(f, 4);
  d.intags.clear();
  // Values below -1 count as -1, so that the sum starts at column 0 and not at a huge unsigned
  // index. With `tagscol` 4 the tags start at column 5.
  for (size_t i = static_cast<size_t>(tagscol < -1 ? -1 : tagscol) + 1; i < f.size(); ++i)
    appenddelimitedfield(d.intags, f[i], '|');
}

std::string glazesettingdefn::glazesettingencode() const {
  StringList items = {d.inframeid, d.intype, d.inlensid, d.inminpower, d.inmaxpower};
  // With `tagscol` 6 the five fixed items are padded to seven, so the first tag lands in column 7,
  // where decoding looks for it.
  if (tagscol >= 0) padfields(items, static_cast<size_t>(tagscol) + 1);
  StringList tags;
  glazesettingdata::tagsstrtolist(d.intags, tags);
  items.insert(items.end(), tags.begin(), tags.end());
  return joindelimited(items, cataloguedelimiters.glazesetting);
}

bool glazesettingdefn::matchframetype(int frametype, std::string_view framecode) const {
  const bool typematch =
      d.intype.empty() || sametextignorecase(d.intype, frametypetostr(frametype));
  if (typematch || framecode.empty()) return typematch;
  return sametextignorecase(d.inframeid, framecode);
}

bool glazesettingdefn::matchlensid(int rightindex, int leftindex, std::string_view rightdesign,
                                   std::string_view leftdesign) const {
  if (d.inlensid.empty()) return true;
  if (asciistartsnocase(d.inlensid, "I:")) {
    // An index of 0 means none given. For "I:1600" an eye from 1595 to 1605 matches.
    if (rightindex == 0) rightindex = leftindex;
    if (leftindex == 0) leftindex = rightindex;
    const long long wanted = strtointsafe(d.inlensid.substr(2, 6));
    return std::llabs(rightindex - wanted) <= 5 || std::llabs(leftindex - wanted) <= 5;
  }
  if (asciistartsnocase(d.inlensid, "D:")) {
    if (rightdesign.empty()) rightdesign = leftdesign;
    if (leftdesign.empty()) leftdesign = rightdesign;
    const std::string wanted = d.inlensid.substr(2);
    return sametextignorecase(rightdesign, wanted) || sametextignorecase(leftdesign, wanted);
  }
  return false;
}

bool glazesettingdefn::matchpower(std::string_view rightsph, std::string_view rightcyl,
                                  std::string_view leftsph, std::string_view leftcyl) const {
  if (d.inminpower.empty() && d.inmaxpower.empty()) return true;
  const long long min = strtohundredths(d.inminpower);
  const long long max = strtohundredths(d.inmaxpower);
  // An eye borrows only when both its texts are empty; a lone cylinder is judged as it stands.
  if (rightsph.empty() && rightcyl.empty()) {
    rightsph = leftsph;
    rightcyl = leftcyl;
  }
  if (leftsph.empty() && leftcyl.empty()) {
    leftsph = rightsph;
    leftcyl = rightcyl;
  }
  const bool rightin = !outofband(strtohundredths(rightsph), strtohundredths(rightcyl), min, max);
  const bool leftin = !outofband(strtohundredths(leftsph), strtohundredths(leftcyl), min, max);
  return rightin || leftin;
}

}  // namespace brevanth
