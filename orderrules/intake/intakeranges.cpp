// The decentration inset, fitting heights and power step that a lens's
// ranges give an order: for the order intake and for the session.
#include <string>
#include <vector>

#include "catalogue/dataobj.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/users/usersession.h"

namespace brevanth {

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
      found = inset != 0;
    } else if (keptinset.empty()) {
      keptinset = range.ininset;
      keptfitth = range.infitth;
      keptfittv = range.infittv;
      fallback = true;
    }
    if (!range.inpowerstep.empty() && Rxstep == 0) {
      const std::string step = range.cleanpowerstep();
      if (!step.empty()) Rxstep = strtofloatsafe(step);
    }
  }
  if (inset == 0) inset = usersessiondata.LabDefInset;
  if (!found && fallback) {
    if (!keptinset.empty()) inset = strtohundredths(keptinset);
    fitth = strtohundredths(keptfitth);
    fittv = strtohundredths(keptfittv);
  }
  return inset;
}

std::string tuserparamsintake::calcnearpd(std::string_view pd, int inset) {
  if (pd.empty() || inset <= 0) return {};
  const int p = strtohundredths(pd);
  if (p > 4500) return hundredthstostr(p - 2 * inset);  // a binocular PD
  if (p > 1500) return hundredthstostr(p - inset);
  return hundredthstostr(inset);
}

bool tQVRDatadefn::findlensdecentration(std::string_view lenscode, int& fitth, int& fittv,
                                        int& definset, bool& availableinfinishedonly,
                                        std::string& defadd, double& rxstep, bool& planoonly) {
  fitth = 0;
  fittv = 0;
  definset = 0;
  defadd.clear();
  planoonly = false;
  availableinfinishedonly = false;
  const std::string code = uppercasestr(trimstr(lenscode));
  std::vector<int> numbers;
  if (dataobj) {
    if (dataobj->rangedatalist.empty()) dataobj->LoadRangelist();
    numbers = gethashnumbers(dataobj->rangehashedlist, code, ';');
  }
  if (numbers.empty()) {
    addsessionlog("No range data for " + code);
    return false;
  }
  const StringList& lines = dataobj->rangedatalist;
  const auto lineat = [&](int n) {
    return n >= 0 && n < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(n)]
                                                        : std::string();
  };
  rangesdetaildefn range;
  range.rangesdecode(lineat(numbers.front()));
  fitth = strtohundredths(range.infitth);
  fittv = strtohundredths(range.infittv);
  definset = strtohundredths(range.ininset);
  if (range.inlowadd1 == range.inuppadd1) defadd = range.inlowadd1;
  availableinfinishedonly = range.inrangetype == "F";
  for (size_t i = 1; i < numbers.size() && availableinfinishedonly; ++i) {
    range.rangesdecode(lineat(numbers[i]));
    availableinfinishedonly = range.inrangetype == "F";
  }
  if (!range.inpowerstep.empty()) {
    const std::string step = range.cleanpowerstep();
    if (!step.empty()) rxstep = strtofloatsafe(step);
  } else {
    rxstep = 0;
  }
  planoonly = range.inprism == "~";
  return false;
}

}  // namespace brevanth
