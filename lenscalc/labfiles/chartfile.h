// Chartfiledefn: a chart of blank centre thicknesses and curves by power and
// diameter, which can stand in for the calculated thickness change.
//
// The file is comma-separated text: the first line holds a label cell and
// one cell per diameter (whole mm); every further line holds a power
// (dioptres) and, per diameter, a cell "centre (mm)|curve (D)" or nothing. A
// file of five lines or fewer is ignored; a row whose power is not numeric
// or that has fewer cells than there are diameters is skipped.
//
// In memory `centres` and `curves` hold "key=value" lines, the key being the
// power as a two-decimal text followed directly by the diameter as written
// in the header; all four lists are sorted. A look-up rounds the power to
// 0.25 D and walks up to ten diameters further and eight quarter-dioptre
// steps higher before it gives up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/delimited.h"

namespace brevanth {

class Chartfiledefn {
 public:
  StringList powers;
  StringList diameters;
  StringList centres;
  StringList curves;

  // Clears the lists and loads the file (nothing when it is missing or too short).
  void loadfromfile(std::string_view afilename);
  // Index of the matching entry in `centres`; -1 when none.
  int findfromchart(int32_t apower, int32_t adia) const;
  // Centre in 1/100 mm, curve in 1/100 D; -9999 when none.
  int32_t findcentrefromchart(int32_t apower, int32_t adia) const;
  int32_t findcurvefromchart(int32_t apower, int32_t adia) const;
  // centre := 0 and curve := -9999, then both from the entry when found; the curve.
  int32_t findcentreandcurvefromchart(int32_t apower, int32_t adia, int32_t& centre,
                                      int32_t& curve) const;

 private:
  int32_t curveofentry(int centreline) const;

  // Built by loadfromfile: key -> first line of that key.
  std::unordered_map<std::string, int> index_;       // in `centres`
  std::unordered_map<std::string, int> curveindex_;  // in `curves`
};

}  // namespace brevanth
