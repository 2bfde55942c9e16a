/*
 * Maps a comma-separated stock line onto eleven trimmed texts and back. Field positions come only
 * from the order of the member lists, which must agree between sflinedecode and sflineencode.
 */
#include "catalogue/sfline.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"

namespace brevanth {

void sflinedefn::clear() {
  for (std::string* s :
       {&inmanuf, &incode, &india, &inbase, &inadd, &ineye, &inopc, &inquenlor, &inactual})
    s->clear();
}

void sflinedefn::sflinedecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  int i = 0;
  // The index advances with each member, so inserting one here shifts the fields of all that
  // follow it.
  for (std::string* s : {&inmanuf, &incode, &india, &inbase, &inadd, &ineye, &inopc, &inquenlor,
                         &inponum, &inpoline, &inactual})
    *s = trimstr(getlistitem(f, i++));
}

std::string sflinedefn::sflineencode() const {
  return joinfields({trimstr(inmanuf), trimstr(incode), trimstr(india), trimstr(inbase),
                     trimstr(inadd), trimstr(ineye), trimstr(inopc), trimstr(inquenlor),
                     trimstr(inponum), trimstr(inpoline), trimstr(inactual)},
                    ',');
}

}  // namespace brevanth
