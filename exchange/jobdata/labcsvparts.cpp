/*
 * Derives the frame material word, the height above the rim and the thickness notes for laboratory
 * order lines from the input record, without changing the record.
 */
#include "exchange/jobdata/labcsvparts.h"

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/inputrecord.h"

namespace brevanth {

// An order with shape source 0 gets no material word.
std::string framematerial(const tInputdefn& i, tmaterialwords words) {
  if (strtointsafe(i.shapesource) == 0) return std::string();
  // Columns: Conant, Conant2, Universe (and Vue), Wanxin; by frame type 0-8,
  // then any other type.
  static const char* const table[10][4] = {
      {"zyl", "Plastic", "PLASTIC", "PLASTIC"},
      {"metal", "Metal", "FULL", "METAL"},
      {"rimless", "Nylor", "NYLON", "NYLOR"},
      {"Drill rimless", "Drill rimless", "RIMLESS", "RIMLESS"},
      {"rimless", "Rimless", "NYLON", "NYLOR"},
      {"zyl", "Plastic", "PLASTIC", "PLASTIC"},
      {"zyl", "Plastic", "PLASTIC SAFE", "PLASTIC SAFE"},
      {"metal", "Metal", "METAL SAFE", "METAL SAFE"},
      {"Drill rimless", "Drill rimless", "RIMLESS", "RIMLESS"},
      {"metal", "metal", "FULL", "FULL"},
  };
  // Types outside 0 to 8 share the last row, so -1 and 12 both read row 9. The column is the
  // numeric value of `words`, so that enumeration must keep the order of the columns.
  const int row = i.frametypecode >= 0 && i.frametypecode <= 8 ? i.frametypecode : 9;
  return table[row][static_cast<int>(words)];
}

std::string heightaboverim(const tInputdefn& i, bool right) {
  // Height and B are both passed in hundredths of a millimetre, with the eye's own direction code
  // saying where the height is measured from.
  return hundredthstostr(calcheightaboverim(right ? i.rhtdircode : i.lhtdircode,
                                            strtohundredths(right ? i.rht : i.lht), strtohundredths(i.frameb)));
}

void addthicknessnotes(const tInputdefn& i, std::string& notes) {
  // Edge notes are written only when neither eye has a centre thickness. Two edges of "1.5" give "
  // EDGE:1.5", and a left edge alone gives " OS_EDGE:1.5".
  if (i.rcent.empty() && i.lcent.empty()) {
    if (!i.redge.empty()) {
      notes += (i.redge == i.ledge ? " EDGE:" : " OD_EDGE:") + i.redge;
    } else if (!i.ledge.empty()) {
      notes += " OS_EDGE:" + i.ledge;
    }
  }
  if (!i.rcent.empty() && !i.lcent.empty()) {
    if (i.rcent == i.lcent) {
      notes = "CENT:" + i.rcent;
    } else {
      notes += " OD_CENT:" + i.rcent + " OS_CENT:" + i.lcent;
    }
  } else if (!i.rcent.empty()) {
    notes += " OD_CENT:" + i.rcent;
  } else if (!i.lcent.empty()) {
    notes += " OS_CENT:" + i.lcent;
  }
}

}  // namespace brevanth
