// treatdetaildefn: one line of the treatments file: a coating, tint, UV
// filter or mirror that can be added to a lens.
//
// Fields in line order (delimiter `cataloguedelimiters.treat`, with the "," / ";"
// retry): 0 Code, 1 Description, 2 Type, 3 Family, 4 Restrictions,
// 5 Form(S/G/O), 6 Colour, 7 Percent, 8 Commercial, 9 Traffic, 10 UV Code.
// Types are "0" anti-reflection, "1" hard coat, "2" tint, "3" UV filter,
// "4" mirror; the letters A, H, T, U and M read as those digits and
// `inorigtype` keeps the field as read. A tint form is kept only when it
// starts with G, O or S.
//
// When a decode needed the retry, `useddelimiter` keeps the separator it fell
// back to (later decodes that need none leave it), so a loader can write the
// line back with the separator its file really uses. Nothing fails.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class treatdetaildefn {
 public:
  std::string incode;
  std::string indescrip;
  std::string intype;
  std::string inorigtype;
  std::string inbrand;
  std::string inlabinfo;
  std::string intintform;
  std::string intintcolour;
  std::string intintpercent;
  std::string incommercial;
  std::string intraffic;
  std::string inUVcode;
  char useddelimiter = 0;  // 0: no retry yet

  // Every text but `inorigtype`; `useddelimiter` stays.
  void clear();
  void treatdecode(std::string_view line);
  std::string treatencode() const;
  static std::string maketitlestring(char delimiter);

  bool isarcoat() const { return intype == "0"; }
  bool ishardcoat() const { return intype == "1"; }
  bool istint() const { return intype == "2"; }
  bool isuv() const { return intype == "3"; }
  bool ismirror() const { return intype == "4"; }
  bool iscoat() const { return isarcoat() || ishardcoat(); }
  // The family code followed by ":" occurs in the family list followed by
  // ":", ignoring case.
  bool memberoffamily(std::string_view family) const;

  // Fills the empty and missing titles of a treatments list's line 0 from the
  // reference titles, in the list's own delimiter; `changed` tells whether it
  // did. An empty list is left alone.
  void checktitle(StringList& list, bool& changed) const;
};

}  // namespace brevanth
