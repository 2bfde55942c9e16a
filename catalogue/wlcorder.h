// wlcorderdefn: one line of a stock (finished) lens order: product,
// patient, quantity, powers, diameter, eye, description, the lens's OPC code
// and a status.
//
// Ten fields always split and joined with ",": 0 product code, 1 patient,
// 2 quantity, 3 sphere, 4 cylinder (dioptre texts), 5 diameter (whole mm),
// 6 eye letter, 7 description, 8 OPC code, 9 status. The line is joined by
// joindelimited, so an empty product code is written as two double quotes.
// Nothing fails.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class wlcorderdefn {
 public:
  StringList orderlist;  // kept for callers; not used here
  std::string inprodcode;
  std::string inqty;
  std::string inpatient;
  std::string insph;
  std::string incyl;
  std::string india;
  std::string indescrip;
  std::string ineye;
  std::string inopccode;
  std::string instatus;

  void clear();
  void clearOPC();
  void copyover(const wlcorderdefn& w);
  void wlcdecode(std::string_view line);
  std::string wlcencode() const;
  // Product, the diameter in two digits, sphere and cylinder each with two
  // decimals padded to six characters, and the eye: "ABC05 -2.00  0.00L".
  std::string makeid() const;
};

}  // namespace brevanth
