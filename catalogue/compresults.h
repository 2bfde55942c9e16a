// CompResDefn: the compensated prescription of a job for both eyes as the
// VCA lens-design records of a calculation give it: manufacturing powers,
// the compensated powers for distance and near, the manufacturing prism and
// the engraving reference points.
//
// It is kept with the job as a coded text: the right eye's text, "|", the
// left eye's. An eye's text is its thirteen values joined with ":" (MSph,
// MCyl, MAxis, MAdd, MPRVM, MPRVA, DRSph, DRCyl, DRAxis, NRSph, NRCyl,
// NRAxis, engraving) without trailing ":"; the engraving text is the eight
// reference values joined with "#" without trailing "#". An eye with neither
// a manufacturing nor a distance sphere is empty. Reports get a 26-value
// delimited line. Nothing fails: missing items read as empty.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

struct TERDatarec {
  std::string BCERIN;
  std::string BCERUP;
  std::string ERDRIN;
  std::string ERDRUP;
  std::string ERNRIN;
  std::string ERNRUP;
  std::string ERSGIN;
  std::string ERSGUP;

  void ERDecode(std::string_view text);
  std::string EREncode() const;
};

struct TCOMPEyeRec {
  std::string MSph;
  std::string MCyl;
  std::string MAxis;
  std::string MAdd;
  std::string MPRVM;
  std::string MPRVA;
  std::string DRSph;
  std::string DRCyl;
  std::string DRAxis;
  std::string NRSph;
  std::string NRCyl;
  std::string NRAxis;
  TERDatarec ERData;

  // Any manufacturing, distance or near sphere or cylinder is given.
  bool Datapresent() const;
};

class CompResDefn {
 public:
  std::string Job;
  TCOMPEyeRec RightEye;
  TCOMPEyeRec LeftEye;

  void Clear();
  // Clears, then reads the powers and engraving points of both eyes from
  // the VCA lines (TAG=right;left); prisms are not read.
  void loadfromvca(const StringList& vcalines);
  std::string CompEncode() const;
  void CompDecode(std::string_view coded);
  std::string MakeCompCSV(char delimiter) const;
  // The powers are whole hundredths: no "." in the manufacturing powers, or
  // in the distance powers when neither eye has a manufacturing sphere.
  bool Mode100() const;
};

}  // namespace brevanth
