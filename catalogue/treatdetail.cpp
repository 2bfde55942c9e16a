/*
 * Reads and writes treatment lines, tests family membership and completes a title line. Decoding
 * turns type letters into digits and keeps the text as read in inorigtype; encoding writes the
 * digit and uses the catalogue's delimiter, whatever useddelimiter holds.
 */
#include "catalogue/treatdetail.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "platform/asciicase.h"

namespace brevanth {
namespace {

constexpr const char* kTitles[] = {"Code",         "Description", "Type",   "Family",
                                   "Restrictions", "Form(S/G/O)", "Colour", "Percent",
                                   "Commercial",   "Traffic",     "UV Code"};

// Other texts pass through, so a digit written by treatencode decodes to itself.
std::string typedigit(const std::string& type) {
  if (type == "A") return "0";
  if (type == "H") return "1";
  if (type == "T") return "2";
  if (type == "U") return "3";
  if (type == "M") return "4";
  return type;
}

}  // namespace

void treatdetaildefn::clear() {
  incode.clear();
  indescrip.clear();
  intype.clear();
  inbrand.clear();
  inlabinfo.clear();
  intintform.clear();
  intintcolour.clear();
  intintpercent.clear();
  incommercial.clear();
  intraffic.clear();
  inUVcode.clear();
}

void treatdetaildefn::treatdecode(std::string_view line) {
  StringList f;
  if (const char retry = splitwithretry(line, f, cataloguedelimiters.treat)) useddelimiter = retry;
  padfields(f, 5);
  incode = trimstr(f[0]);
  indescrip = trimstr(f[1]);
  inorigtype = f[2];
  intype = typedigit(f[2]);
  inbrand = f[3];
  inlabinfo = f[4];
  intintform = getlistitem(f, 5);
  // Only the first character is tested, and case matters; a form starting with anything else is
  // dropped.
  if (intintform.empty() || (intintform[0] != 'G' && intintform[0] != 'O' && intintform[0] != 'S'))
    intintform.clear();
  intintcolour = getlistitem(f, 6);
  intintpercent = getlistitem(f, 7);
  incommercial = getlistitem(f, 8);
  intraffic = getlistitem(f, 9);
  inUVcode = getlistitem(f, 10);
}

std::string treatdetaildefn::treatencode() const {
  return joinfields({trimstr(incode), indescrip, intype, inbrand, inlabinfo, intintform,
                     intintcolour, intintpercent, incommercial, intraffic, inUVcode},
                    cataloguedelimiters.treat);
}

std::string treatdetaildefn::maketitlestring(char delimiter) {
  return jointitles(kTitles, delimiter);
}

// The colon added to both sides lets the last family in inbrand match and stops a longer name from
// matching its beginning: AB is not found in ABC.
bool treatdetaildefn::memberoffamily(std::string_view family) const {
  return asciicontainsnocase(inbrand + ":", std::string(family) + ":");
}

// Fills empty titles and appends missing ones, but leaves a differing title alone. A line with the
// first nine titles gains Traffic and UV Code. An empty list is left as it is, with changed false.
void treatdetaildefn::checktitle(StringList& list, bool& changed) const {
  changed = false;
  char delimiter = 0;
  detectdelimiter(list, delimiter);
  if (list.empty()) return;
  StringList titles, reference;
  splitdelimited(list[0], titles, delimiter);
  splitdelimited(maketitlestring(delimiter), reference, delimiter);
  for (size_t i = 0; i < titles.size(); ++i) {
    if (!titles[i].empty()) continue;
    titles[i] = getlistitem(reference, static_cast<int>(i));
    changed = true;
  }
  for (size_t i = titles.size(); i < reference.size(); ++i) {
    titles.push_back(reference[i]);
    changed = true;
  }
  if (changed) list[0] = joindelimited(titles, delimiter);
}

}  // namespace brevanth
