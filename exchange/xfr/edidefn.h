// The exchange record of one order in the form of an XFR order file.
//
// Measures are integers: powers, prisms, heights, distances and thicknesses
// in hundredths, diameters in whole millimetres, axes in whole degrees. A
// character field holding 0 is written as a space. The record builder fills
// it from the order session and `writexfrlines` writes and then clears it.
#pragma once

#include <array>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

struct ediextdefn {
  std::string extra;  // item code
  char chgtype = 0;   // 'C' coating, 'T' tint or UV, 'G' polished edges
  std::string descrip;
};

// Slots 1 to 5 at indexes 0 to 4.
using ediextras = std::array<ediextdefn, 5>;

struct edirxdefn {
  std::string lenscode, lensdescrip;
  int orddia = 0, decdia = 0;
  int sph = 0, cyl = 0, axis = 0;
  int prism1 = 0;  // in-out prism
  int prism2 = 0;  // up-down prism
  int prism = 0, psmbase = 0, add = 0, distpd = 0, ordhdec = 0;
  int ordvdec = 0;  // vertical decentration
  int seght = 0;    // segment or fitting height
  int segins = 0;   // segment inset
  char seghtdir = 0;
  ediextras extras;
  char centresmode = 0, psmdir1 = 0, psmdir2 = 0;
  int ellh = 0, basecurve = 0, edgesubs = 0, centsubs = 0, ocht = 0;
  bool surfacedwanted = false, stockwanted = false;
  std::string LongerDesc;
  char MaterialCode = 0, LensForm = 0;
  int RefIndex = 0, InputHt = 0;
};

struct edidefn {
  std::string cusno, ordno, refer, mailind, specins, Comment;
  char ordtype = 0;  // 'G' glazed or 'U'
  edirxdefn rightedi, leftedi;
  std::string frame, framedescrip, frame_case;
  int eyesize = 0, dbl = 0, depth = 0, ed = 0, shapea = 0, framepd = 0, dblint = 0;
  char shf = 0;  // how the frame comes: 'F', 'S' or 'U'
  char colourid = 0;
  std::string colstr, coldesc, frmtype;
  bool polishededges = false;
  std::string Sourcecodestr;
  std::string remoteedgestr;  // single-byte text: the VCA record of a remote-edged order
  std::string remotebevelstr;
  StringList additionallist;  // further A-line items

  void clear() { *this = edidefn(); }
};

}  // namespace brevanth
