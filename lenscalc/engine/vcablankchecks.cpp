/*
 * Judges blanks by sag and edge thickness at the lens's most plus meridian. Both checks reduce the
 * prescription to that one power, write their figures through the reference parameters and return
 * a verdict. They share no state, and the figures are already set when a check refuses on
 * thickness or substance.
 */
#include "lenscalc/engine/vcablankchecks.h"

#include <cstdlib>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/optics/optics.h"

namespace brevanth {

namespace {

int32_t mostpluspower(int32_t sphere, int32_t cylinder) {
  return cylinder > 0 ? sphere + cylinder : sphere;
}

}  // namespace

bool blankthicknesscheck(int32_t sphere, int32_t cylinder, int32_t skip1, int32_t skip2,
                         bool skipflag, int32_t diameter, int32_t index, int32_t wanted,
                         int32_t allowance, int32_t& needed) {
  if (skip1 != 0 || skip2 != 0 || skipflag) return false;
  const int32_t power = mostpluspower(sphere, cylinder);
  const int32_t sag = sagfrompower(power, diameter * 100, index, 100);
  const Tcalcsi engine;
  const int32_t edge = engine.findedge(power, diameter * 100, index);
  needed = sag < 0 ? edge : sag + edge;
  // With wanted 400 and allowance 30, a needed thickness from 400 to 430 passes; at wanted 50 or
  // less this lower limit is dropped.
  if (wanted > 50 && needed < wanted) return false;
  return needed <= wanted + allowance;
}

bool edgesubstancecheck(int32_t sphere, int32_t cylinder, int32_t skip1, int32_t skip2,
                        bool skipflag, int32_t stockdiameter, int32_t blankdiameter,
                        int32_t index, int32_t allowance, int32_t& stocksubstance,
                        int32_t& blanksubstance, int32_t& saving) {
  saving = -9999;
  // Integer division does the rounding up: 62 gives 66 / 5 * 5 = 65, and 65 stays 65.
  if (stockdiameter == 0 && blankdiameter != 0) stockdiameter = (blankdiameter + 4) / 5 * 5;
  if (skip1 != 0 || skip2 != 0 || skipflag) return false;
  const int32_t power = mostpluspower(sphere, cylinder);
  stocksubstance = sagfrompower(power, stockdiameter * 100, index, 100);
  blanksubstance = sagfrompower(power, blankdiameter * 100, index, 100);
  saving = stocksubstance - blanksubstance;
  // A zero or negative blank sag passes whatever the difference; 420 against 380 fails an
  // allowance of 30.
  return !(blanksubstance > 0 && std::abs(stocksubstance - blanksubstance) > allowance);
}

}  // namespace brevanth
