// tfrontcurvefiledefn: the laboratory's base-selection file in memory.
//
// The file is an INI file of base (front) curves: each section name is a
// refractive index written as a number (1.5, 1.498, 1600), each key a power
// (dioptres with a decimal point, or 1/100 D without one), each value the
// base in 1/100 D as a whole number. Sections and keys are expected in rising
// order. In memory each section is one line: the index key (the index
// scaled to 1/1000, four digits), "=", then the section's entries "power
// key:base" joined by "|". A look-up takes the last section at or below the
// index asked and, in it, the last entry at or below the power asked.
//
// A missing file leaves the lines as they were; a look-up that finds nothing
// gives -9999.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tfrontcurvefiledefn {
 public:
  StringList availableindexes;
  std::string ffilename;  // as loaded, ".ini" added when it had no extension

  // Always true; a file that does not exist changes nothing but the name.
  bool loadfromfile(std::string_view afilename);
  // False when nothing was loaded; else the two names without folder and
  // extension compared ignoring case.
  bool fileloaded(std::string_view afilename) const;
  bool copyover(const tfrontcurvefiledefn& a);
  // Base for an index (1/1000) and a power (1/100 D); -9999 when none.
  int32_t findbaseforpowerindex(int32_t aindex, int32_t apower) const;
};

// The base-selection file that every new engine copies; none at start. The
// per-eye calculation driver loads it once.
extern std::unique_ptr<tfrontcurvefiledefn> globalfrontcurvefile;

}  // namespace brevanth
