// Glazing cells: the up to thirteen edging cells a laboratory splits its
// glazing work over, each with a code, a name, a priority, power limits, the
// lens materials it takes and the codes it must or must not handle.
//
// Loaded from "Glazingcells.ini" in the files folder when the object is made
// and written back, every cell, when it is freed: sections "Cell0" to
// "Cell12" with the cell's keys, "CellnInclude" and "CellnExclude" whose key
// names are the codes. A file that exists but could not be read is never
// written over; a failed write goes to the session log.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class lens_detaildefn;
class TIniFile;

class glazingcelldefn {
 public:
  glazingcelldefn() { clear(); }

  std::string code, descrip;
  int priority = 0;
  // Powers, cylinder and prism in hundredths.
  int minpower = 0, maxpower = 0, maxcyl = 0, maxprism = 0;
  bool glass = true, polycarb = true, trivex = true, exec = true, manualglaze = true;
  StringList includecodes, excludecodes;

  // Code, description and priority emptied, the material switches on, the
  // code lists emptied; the limits keep their values.
  void clear();
};

inline constexpr int kGlazingCells = 13;

class glazingcellarray {
 public:
  // Makes the cells and loads them.
  glazingcellarray();
  // Writes every cell back (savecelldata).
  ~glazingcellarray();
  glazingcellarray(const glazingcellarray&) = delete;
  glazingcellarray& operator=(const glazingcellarray&) = delete;

  std::array<std::unique_ptr<glazingcelldefn>, kGlazingCells> celldata;
  // Lens records for the object's users.
  std::unique_ptr<lens_detaildefn> rlensdetail, llensdetail;
  // One entry per cell that has a code, in cell order; the priority as two
  // digits.
  StringList cellcodeslist, cellnameslist, cellprioritylist;
  // Why the file was not read or written; empty when it was.
  std::string lasterror;

  static std::string findcellname();
  void createcelldata();
  void loadcelldata();
  // True when every cell reached the file.
  bool savecelldata();
  void clearcelldata();
  void freecelldata();
  // The name of the cell whose code is the first word of `acode` (ignoring
  // case); empty when none.
  std::string findnameofcell(std::string_view acode) const;

 private:
  void writecells(TIniFile& ini) const;
  // The file was missing or read when the cells were loaded.
  bool fileread_ = false;
};

}  // namespace brevanth
