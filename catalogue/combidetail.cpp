/*
 * Splits a combination line into its lens and coat parts on decoding, and rebuilds the combined
 * text from those parts on encoding.
 */
#include "catalogue/combidetail.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"

namespace brevanth {

void combidetaildefn::combidecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, cataloguedelimiters.combi);
  padfields(f, 3);
  incode = trimstr(f[0]);
  incombi = trimstr(f[1]);
  indescrip = f[2];
  const size_t plus = incombi.find('+');
  if (plus == std::string::npos || plus + 1 == incombi.size()) {
    incombilens = incombi;
    incombicoat.clear();
    return;
  }
  incombilens = trimstr(incombi.substr(0, plus));
  incombicoat = trimstr(incombi.substr(plus + 1));
  // "A++B" was cut into "A" and "+B"; moving the plus gives "A+" and "B", which encoding joins to
  // "A++B" again.
  if (!incombicoat.empty() && incombicoat[0] == '+') {
    incombilens += '+';
    incombicoat.erase(0, 1);
  }
}

std::string combidetaildefn::combiencode() {
  incombi = incombicoat.empty() ? incombilens : incombilens + "+" + incombicoat;
  return joinfields({trimstr(incode), trimstr(incombi), trimstr(indescrip)}, cataloguedelimiters.combi);
}

}  // namespace brevanth
