// glazesettingdefn: one line of the glazing settings file: the glazing tags
// that apply to a frame type or frame, a lens (by index or design name) and
// a power band, with the tests that match an order against it.
//
// Fields (delimiter `cataloguedelimiters.glazesetting`, with the "," / ";" retry):
// 0 frame id (empty for any), 1 frame type name (empty for any), 2 lens id
// ("I:1600" an index in thousandths, "D:Regular" a design name, empty for
// any), 3 minimum and 4 maximum power (dioptres); the columns after
// `tagscol` are tag values, held in `intags` joined with "|". The loader
// sets `tagscol` and `titletags` from the title line; with `tagscol` -1
// every column is a tag column. There is no title method. Nothing fails.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

struct glazesettingdata {
  std::string inframeid;
  std::string intype;
  std::string inlensid;
  std::string inminpower;
  std::string inmaxpower;
  std::string intags;
  std::string tagsstr;  // not used by these operations

  void clear() { *this = glazesettingdata(); }
  static void tagsstrtolist(std::string_view tags, StringList& list);
  void listtotagsstr(const StringList& list);
};

class glazesettingdefn {
 public:
  glazesettingdata d;
  StringList worktagslist;
  int tagscol = -1;
  StringList titletags;

  void clear() { d.clear(); }
  void copyover(const glazesettingdata& other) { d = other; }
  void glazesettingdecode(std::string_view line);
  std::string glazesettingencode() const;
  static std::string maketitlestring() { return std::string(); }

  // The type matches when empty or the name of the frame type code (ignoring
  // case); a matching type or an empty frame code gives that answer, else the
  // frame id must equal the frame code ignoring case.
  bool matchframetype(int frametype, std::string_view framecode) const;
  // An eye without an index or design takes the other eye's; one eye within
  // 5 of the wanted index, or with the wanted design, matches.
  bool matchlensid(int rightindex, int leftindex, std::string_view rightdesign,
                   std::string_view leftdesign) const;
  // True when either eye's meridians (sphere +/- cylinder) are not both below
  // the minimum nor both above the maximum; an eye without powers takes the
  // other's. An empty band matches anything.
  bool matchpower(std::string_view rightsph, std::string_view rightcyl, std::string_view leftsph,
                  std::string_view leftcyl) const;
};

}  // namespace brevanth
