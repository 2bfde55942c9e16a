// One priced line of a job or an order, and its text form.
//
// The text form is nine ":"-separated fields: code, description, quantity,
// list price, discount (hundredths of a percent, written with two
// decimals), net, price list, eye, cost. The jobs table's Makepriceline
// writes the same form (with a promotion value where the price list goes),
// so the vouchers, the customs summary and the ERP documents read either.
// A line without eye has an empty eye field; an empty field reads as no
// eye (eyechar 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

class pricelinedefn {
 public:
  std::string acode;
  std::string adescrip;
  int32_t aquant = 0;
  int32_t adisc = 0;  // hundredths of a percent: 1250 is 12.50 %
  int32_t apricelist = 0;
  double alist = 0;
  double anett = 0;
  double acost = 0;
  char eyechar = 0;

  std::string pricelineencode() const;
  // Missing fields give empty texts and zeros.
  void pricelinedecode(std::string_view s);
  // anett from quantity, list price and discount, to whole cents.
  void calcnett();
  // This line becomes `pr` as read back from its text form, so the copy
  // carries two-decimal amounts.
  void copyover(const pricelinedefn& pr);
};

}  // namespace brevanth
