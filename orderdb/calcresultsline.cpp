/*
 * Writes a calculation result as one colon-joined line, where the order of the appends fixes each
 * field's position.
 */
#include "orderdb/calcresultsline.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth {

std::string tcalcresultsdefn::asstring() const {
  std::string line;
  for (const std::string* s : {&cent, &thin, &thick, &thinangle, &thickangle}) {
    appenddelimitedfield(line, *s, ':');
  }
  for (int dia : catresults.Catdia) appenddelimitedfield(line, inttostrsafe(dia), ':');
  // Catedge is held in whole hundredths: 150 is written as 1.50.
  appenddelimitedfield(line, hundredthstostr(catresults.Catedge), ':');
  appenddelimitedfield(line, hundredthstostr(benefit), ':');
  return line;
}

}  // namespace brevanth
