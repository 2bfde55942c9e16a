#include "catalogue/frameshapedetail.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"

namespace brevanth {
namespace {

constexpr int kAbedPoints = 128;

// A two-character size of an ABED name (1-based position) in hundredths, halved.
int32_t halfsize(const std::string& name, size_t position) {
  const std::string text =
      position - 1 < name.size() ? name.substr(position - 1, 2) : std::string();
  return strtohundredths(text) / 2;
}

}  // namespace

void frameshapedetaildefn::clear() {
  incode.clear();
  ineye.clear();
  indbl.clear();
  inactdbl.clear();
  inradiistr.clear();
  inoma.clear();
  inradiilist.clear();
}

void frameshapedetaildefn::frameshapedecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.frameshape);
  padfields(f, 10);
  incode = f[0];
  ineye = f[1];
  indbl = f[2];
  inactdbl = f[3];
  if (simpledecode) {
    inradiistr.clear();
  } else {
    inradiistr = f[4];
    inradiilist.loadfromradiistr(inradiistr);
    inradiilist.dbl = strtohundredths(inactdbl);
  }
  inoma = f[5];
  if (!simpledecode && inradiistr.empty() && sameprefixignorecase(inoma, "ABED")) {
    const int32_t a = halfsize(inoma, 5);
    const int32_t b = halfsize(inoma, 7);
    const int32_t ed = halfsize(inoma, 9);
    const int32_t dbl = halfsize(inoma, 11);
    inradiilist.dbl = dbl * 2;
    inradiilist.makeabed(a, b, ed, dbl, kAbedPoints);
  }
}

std::string frameshapedetaildefn::frameshapeencode() {
  std::string radii = inradiilist.makeradiistr(true);
  if (radii.empty() && !simpledecode && sameprefixignorecase(inoma, "ABED")) {
    // An empty radii field beside an ABED name reads as the shape the name
    // codes; a shape without points keeps a blank field, which reads back as
    // none. One blank would be written as an empty field, so two at least.
    const bool blank = trimstr(inradiistr).empty() && inradiistr.size() > 1;
    radii = blank ? inradiistr : std::string(2, ' ');
  }
  inradiistr = radii;
  std::string line =
      joinfields({trimstr(incode), ineye, indbl, inactdbl, inradiistr}, cataloguedelimiters.frameshape);
  if (!inoma.empty()) appenddelimitedfield(line, inoma, cataloguedelimiters.frameshape);
  return line;
}

std::string frameshapedetaildefn::maketitlestring(char delimiter) {
  static constexpr const char* kTitles[] = {"Code", "Eye", "DBL", "ActDBL", "Radii"};
  return jointitles(kTitles, delimiter);
}

std::string frameshapedetaildefn::makefulloma(std::string_view tracefolder,
                                              std::string_view defext) const {
  std::string name = inoma;
  const size_t lastsep = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (lastsep != std::string::npos && dot < lastsep)) name += defext;
  if (name.find(':') == std::string::npos) name = addtrailingdelimiter(tracefolder, '\\') + name;
  return name;
}

}  // namespace brevanth
