#include "catalogue/tintfamily.h"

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
  std::string line;
  for (const std::string& v : {infamily, informs, incolours, inminpercent, inmaxpercent})
    appenddelimitedfield(line, v, ',');
  return line;
}

}  // namespace brevanth
