// The order input record: what one order holds while it is entered.
//
// This holds the input defaults and the input format switches, which carry
// over from one order to the next, and the order fields the session and the
// catalogue read and set; the remaining order fields join it with the order
// rules. Powers and sizes are texts as entered; diameters whole millimetres.
#pragma once

#include <string>

#include "orderdb/inputdefaults.h"

namespace brevanth {

struct tInputdefn {
  tDefaultsdefn Inpdefaults;
  int pdstep = 0;
  bool inpallow0axis = false;
  bool inprxNeedsaSign = false;
  bool inpcheckformatdecpts = false;
  bool inpaddisneeded = false;
  bool inprxminuscyl = false;
  int MinMinusEdge = 0;
  int frametypecode = 0;
  bool OpticalisPhysicalonbifo = false;
  bool AllowAddonSV = false;

  std::string rlenscode, llenscode, rmanuf, lmanuf;
  std::string rsph, rcyl, lsph, lcyl, radd, ladd;
  std::string rhprism, rvprism, lhprism, lvprism, rdecbyprism, ldecbyprism;
  std::string rcoatcode, lcoatcode, rtintcode, ltintcode;
  int rcatdia = 0, lcatdia = 0, rfindia = 0, lfindia = 0, redidia = 0, ledidia = 0;
  bool Keepfinisheddia = false, ravailableonlyinfinished = false, lavailableonlyinfinished = false;
  int rlabsupplyformcode = 0, llabsupplyformcode = 0;
  std::string ropc, lopc;
  std::string libframecode;
  std::string framea, frameb, framedbl;
  std::string ignoreflags;
  std::string Authorisation;  // empty when none was given

  // The standard input defaults; MinMinusEdge -50.
  void setdefaults() {
    Inpdefaults.loadthestandardsettings();
    MinMinusEdge = -50;
  }
  // Empties the whole record.
  void clear() { *this = tInputdefn(); }
  // Frees the extra-item lists (none are held yet).
  void doneextraitems() {}
};

}  // namespace brevanth
