#include "orderdb/tdborderrec.h"

#include "foundation/conversions.h"

namespace brevanth {

void tdborderrec::setjobnum(std::string_view ajobnum) {
  // The table has always kept the low 32 bits of an oversized number.
  AutoJobnum = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(strtoint64safe(ajobnum))));
}

std::string tdborderrec::getjobnum() const { return inttostrsafe(AutoJobnum); }

bool tdborderrec::cancelledorder() const {
  return OrderStatus == 13 || (!Cancelleddate.empty() && !ScrapDate.empty());
}

}  // namespace brevanth
