// QBObj: an outside surfacing system's results file, one row per stock lens
// and frame combination, indexed by a key of frame, prescription, PD, add
// and height, and the look-up of a job's row by that key.
//
// Keys: the first two characters of the frame code, then sphere, cylinder
// (minus-cylinder form), axis (to the nearest 5 degrees, whole), mono PD,
// add and height, joined by ":" and written with two decimals in the
// current number format ("AB:-2.00:-0.50:90:32.00:0.00:20.00"). They
// compare exactly, so a frame code is given in upper case as the loader
// stores it. A key met again while loading keeps its first row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "lenscalc/labfiles/quellbranddefn.h"

namespace brevanth {

class QBObj {
 public:
  StringList QBlist;                             // the lines of the loaded file
  StringList errorslist;                         // keys met again (rows with a numeric sphere)
  tnamevaluelist QBnv;                           // key -> 0-based line number
  QuellbrandDefn QBdata;                         // work record for decoding rows
  std::string XYZSourceFolder, XYZTargetFolder;  // held for the owner
  char QBDelim = 0;                              // TAB, "," or ";" as found in the file
  std::string Titlestr;
  std::string FlagMassstr, FlagEdgeThickstr, FlagRearThickstr, FlagOverallThickstr,
      FlagInsideEdgestr, FlagTempleEdgestr;
  std::string XYZProgramname, XYZInputfolder, RightStr, LeftStr;  // held for the owner
  uint8_t Processpart = 0;                                        // held for the owner

  // Loads a local file or an http(s) address and indexes its rows. The title
  // row is the first line, or the second when the first does not begin
  // with "Eyeshape". False (and nothing indexed) when it cannot be read or
  // holds no line.
  bool loadfile(std::string_view fname);

  static std::string makeQBkey2(std::string_view framecode, std::string_view sph,
                                std::string_view cyl, std::string_view axis,
                                std::string_view monopd, std::string_view ordht,
                                std::string_view addstr);
  // The whole row stored under the job's key; empty when none.
  std::string findQBdata2(std::string_view framecode, std::string_view sph, std::string_view cyl,
                          std::string_view axis, std::string_view monopd, std::string_view ordht,
                          std::string_view addstr) const;

  // The older key: frame, sphere, cylinder, binocular PD in whole
  // millimetres and add. The loader stores no such key.
  static std::string xmakeQBkey(std::string_view framecode, std::string_view sph,
                                std::string_view cyl, std::string_view ipd,
                                std::string_view addstr);
  std::string xfindQBdata(std::string_view framecode, std::string_view sph, std::string_view cyl,
                          std::string_view ipd, std::string_view addstr) const;

 private:
  std::string rowofkey(const std::string& key) const;
};

}  // namespace brevanth
