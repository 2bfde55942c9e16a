/*
 * Splits a tint family line into five texts and joins them in the same order, without trimming or
 * number conversion, so the percentages stay as written.
 */
#include "catalogue/tintfamily.h"

#include "catalogue/catalogueline.h"
#include "foundation/delimited.h"

namespace brevanth {

void tintfamilydefn::tintfamilydecode(std::string_view line) {
  StringList f;
  splitdelimited(line, f, ',');
  infamily = getlistitem(f, 0);
  informs = getlistitem(f, 1);
  incolours = getlistitem(f, 2);
  inminpercent = getlistitem(f, 3);
  inmaxpercent = getlistitem(f, 4);
}

std::string tintfamilydefn::tintfamilyencode() const {
  return joinfields({infamily, informs, incolours, inminpercent, inmaxpercent}, ',');
}

}  // namespace brevanth
