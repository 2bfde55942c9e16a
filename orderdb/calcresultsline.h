// One calculation result as the order keeps it, and its one-line form.
//
// The line joins, with ":", the centre, thin and thick texts and angles, the
// 26 catalogue diameters in decimal, the catalogue edge and the benefit in
// hundredths written with two decimals: 33 fields.
#pragma once

#include <array>
#include <string>

namespace brevanth {

struct Catresultsdefn {
  std::array<int, 26> Catdia{};
  int Catedge = 0;
};

struct tcalcresultsdefn {
  std::string cent, thin, thick, thinangle, thickangle;
  Catresultsdefn catresults;
  std::array<int, 362> msuresults{};
  int usecatsubs = 0;
  int front = 0;
  int benefit = 0;

  std::string asstring() const;
};

}  // namespace brevanth
