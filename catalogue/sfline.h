// sflinedefn: one line of a semi-finished blank stock list: manufacturer,
// blank code, diameter, base, add, eye, OPC code, Quenlor product code,
// purchase-order number and line, actual.
//
// Eleven fields, always split and joined with ",", every field trimmed both
// ways; a decode assigns all eleven. Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class sflinedefn {
 public:
  std::string inmanuf;
  std::string incode;
  std::string india;
  std::string inbase;
  std::string inadd;
  std::string ineye;
  std::string inopc;
  std::string inquenlor;
  std::string inponum;
  std::string inpoline;
  std::string inactual;

  // Every field but the purchase-order number and line.
  void clear();
  void sflinedecode(std::string_view line);
  std::string sflineencode() const;
};

}  // namespace brevanth
