// The order input record: what one order holds while it is entered.
//
// This holds the input defaults and the input format switches, which carry
// over from one order to the next, and the order fields the session itself
// sets; the remaining order fields join it with the order rules.
#pragma once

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
