// The decentration inset, fitting heights and power step that a lens's
// ranges give an order taken in by the order intake.
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/usersession.h"

namespace brevanth {

// Takes the first range line that fits the diameter and has a nonzero inset; dia 0 fits any line.
// With no lines at all, fitth and fittv keep the caller's values.
int tuserparamsintake::findrangedecentration(std::string_view lenscode, int dia, double& Rxstep,
                                             int& fitth, int& fittv) {
  int inset = 0;
  bool found = false, fallback = false;
  std::string keptinset, keptfitth, keptfittv;
  if (dataobj.rangedatalist.empty()) dataobj.LoadRangelist();
  StringList lines;
  dataobj.ReadRangedata(lenscode, lines);
  rangesdetaildefn range;
  for (const std::string& line : lines) {
    if (found) break;
    range.rangesdecode(line);
    if (dia == 0 || strtointsafe(range.india) == dia) {
      inset = strtohundredths(range.ininset);
      fitth = strtohundredths(range.infitth);
      fittv = strtohundredths(range.infittv);
      // A fitting line with inset 0 does not end the scan, so a later line can still supply one.
      found = inset != 0;
    } else if (keptinset.empty()) {
      keptinset = range.ininset;
      keptfitth = range.infitth;
      keptfittv = range.infittv;
      fallback = true;
    }
    // An Rxstep already set is kept. The line that ends the scan still gives its step, since found
    // is tested at the top of the next pass.
    if (!range.inpowerstep.empty() && Rxstep == 0) {
      const std::string step = range.cleanpowerstep();
      if (!step.empty()) Rxstep = strtofloatsafe(step);
    }
  }
  if (inset == 0) inset = usersessiondata.LabDefInset;
  // The kept line outranks the lab default just set.
  if (!found && fallback) {
    if (!keptinset.empty()) inset = strtohundredths(keptinset);
    fitth = strtohundredths(keptfitth);
    fittv = strtohundredths(keptfittv);
  }
  return inset;
}

// With inset 250, a PD of 6400 hundredths gives 5900, and 3200 gives 2950.
std::string tuserparamsintake::calcnearpd(std::string_view pd, int inset) {
  if (pd.empty() || inset <= 0) return {};
  const int p = strtohundredths(pd);
  if (p > 4500) return hundredthstostr(p - 2 * inset);  // a binocular PD
  if (p > 1500) return hundredthstostr(p - inset);
  return hundredthstostr(inset);
}

}  // namespace brevanth
