// wholesaledetaildefn: one line of a wholesale order: product category
// letter, product code and description, a detail text whose layout depends
// on the category, reference, quantity, OPC code and bin location.
//
// Eight fields, always split and joined with ",", every field trimmed both
// ways. A lens detail (category "L") is fixed-width: characters 1-2 the
// diameter in whole millimetres, 3-8 the sphere and 9-14 the cylinder, each
// with two decimals, "." and spaces in front ("65 -2.25 -0.75"). Nothing
// fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

class wholesaledetaildefn {
 public:
  std::string incategory;
  std::string incode;
  std::string indescrip;
  std::string indetail;
  std::string inrefer;
  std::string inqty;
  std::string inopc;
  std::string inbin;

  void clear() { *this = wholesaledetaildefn(); }
  void wholesaledecode(std::string_view line);
  std::string wholesaleencode() const;
  void copyover(const wholesaledetaildefn& other);

  // The lens detail text of a diameter and powers in hundredths.
  static std::string encodelensdetail(int32_t diameter, int32_t sphere, int32_t cylinder);
  void decodelensdetail(int32_t& diameter, int32_t& sphere, int32_t& cylinder) const;
  // The detail read by the layout of its category ("L", "C" or "F"); `a5`
  // is emptied first, and any other category leaves `a1` to `a4` alone.
  void generaldecode(std::string& a1, std::string& a2, std::string& a3, std::string& a4,
                     std::string& a5) const;
};

}  // namespace brevanth
