// One line of the catalogue's prices data: the price of a product (and size)
// in one price list for a date slot or range, as one price or a grid by power
// and cylinder, with discounts, the power and addition limits it covers, a
// prism charge and an extras prefix. Powers, additions and prism are
// hundredths.
#pragma once

#include <cstdint>
#include <string>

namespace brevanth {

class pricedetaildefn {
 public:
  std::string incustomerid;
  std::string inproductid;
  std::string inproductsize;
  std::string indateid;
  std::string indaterange;
  std::string inpricegrid;
  std::string inprices;
  std::string indiscounts;
  int32_t inminpower = 0;
  int32_t inmaxpower = 0;
  int32_t inmaxcyl = 0;
  int32_t inminadd = 0;
  int32_t inmaxadd = 0;
  int32_t inprism = 0;
  std::string inextrasprefix;
  std::string inpricedescrip;
};

}  // namespace brevanth
