/*
 * Moves a stock lens order between its comma-separated line and ten texts, and derives an
 * identifier from some of them. The line's order differs from the members' order, so wlcdecode and
 * wlcencode must change together.
 */
#include "catalogue/wlcorder.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"

namespace brevanth {

// `orderlist` is left as it is, here and in copyover.
void wlcorderdefn::clear() {
  for (std::string* s : {&inprodcode, &inqty, &inpatient, &insph, &incyl, &india, &indescrip,
                         &ineye, &inopccode, &instatus})
    s->clear();
}

void wlcorderdefn::clearOPC() {
  inopccode.clear();
  instatus.clear();
}

void wlcorderdefn::copyover(const wlcorderdefn& w) {
  inprodcode = w.inprodcode;
  inqty = w.inqty;
  inpatient = w.inpatient;
  insph = w.insph;
  incyl = w.incyl;
  india = w.india;
  indescrip = w.indescrip;
  ineye = w.ineye;
  inopccode = w.inopccode;
  instatus = w.instatus;
}

void wlcorderdefn::wlcdecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  padfields(f, 10);
  inprodcode = f[0];
  inpatient = f[1];
  inqty = f[2];
  insph = f[3];
  incyl = f[4];
  india = f[5];
  ineye = f[6];
  indescrip = f[7];
  inopccode = f[8];
  instatus = f[9];
}

std::string wlcorderdefn::wlcencode() const {
  return joindelimited(
      {inprodcode, inpatient, inqty, insph, incyl, india, ineye, indescrip, inopccode, instatus},
      ',');
}

// Numbers are parsed and formatted again, so "-2" and "-2.00" give the same identifier. Patient,
// quantity and description take no part in it.
std::string wlcorderdefn::makeid() const {
  return inprodcode + inttostr2digits(strtointsafe(india)) +
         dotdecimal(hundredthstostrpadded(strtohundredths(insph))) +
         dotdecimal(hundredthstostrpadded(strtohundredths(incyl))) + ineye;
}

}  // namespace brevanth
