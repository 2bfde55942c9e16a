// One calculation result as the order keeps it, and its one-line form.
//
// The line joins, with ":", the centre, thin and thick texts and angles, the
// 26 catalogue diameters in decimal, the catalogue edge and the benefit in
// hundredths written with two decimals: 33 fields.
#pragma once

#include <array>
#include <string>

namespace brevanth {

// Catalogue centre thickness by whole-mm blank diameter 55 to 80, and the
// edge it was worked to (filled by the calculation engine).
struct Catresultsdefn {
  std::array<int, 26> Catdia{};
  int Catedge = 0;

  // Zeroes the 26 diameters.
  void clear() { Catdia.fill(0); }
  // The entry of a whole-mm diameter, clamped to 55..80.
  int subs(int dia) const { return Catdia[static_cast<size_t>(clampdia(dia) - 55)]; }
  int& subs(int dia) { return Catdia[static_cast<size_t>(clampdia(dia) - 55)]; }

 private:
  static int clampdia(int dia) { return dia < 55 ? 55 : dia > 80 ? 80 : dia; }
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
