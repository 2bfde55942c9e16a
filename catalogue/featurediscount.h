// featurediscdefn: one line of the feature discounts file: the discount
// group of a combination of product source, style, design, material and
// colour.
//
// Six text fields in this order: SOURCE, STYLE, DESIGN, MATERIAL, COLOUR,
// DISCOUNT GROUP, joined with the system list separator; a line that splits
// into one field is tried again with "," and then with ";". The key leaves
// out the design for the sources FRAME and TREAT, and material and colour
// for FRAME, TREAT and EXTRA. Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct featurediscdefn {
  std::string inmanuf;
  std::string instyle;
  std::string indesign;
  std::string inmaterial;
  std::string incolour;
  std::string indiscgroup;

  void clear() { *this = featurediscdefn(); }
  void decode(std::string_view line);
  std::string encode() const;
  std::string makekey() const;
  static std::string maketitle();
};

}  // namespace brevanth
