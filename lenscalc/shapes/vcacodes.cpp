/*
 * Stateless lookups translate integer codes in either direction, each with a fallback instead of
 * an error. The two frame-type functions are not exact inverses: types 0 and 6 both become FTYP 1,
 * which reads back as 0.
 */
#include "lenscalc/shapes/vcacodes.h"

#include "foundation/conversions.h"

namespace brevanth {

std::string lensformtoltyp(int32_t lensform) {
  switch (lensform) {
    case 1: return "SV";
    case 2: return "BI";
    case 3: return "EX";
    case 4:
    case 5: return "PR";
    default: return {};
  }
}

int32_t indextolmattype(int32_t index, char32_t material) {
  if (material == U'G' || material == U'M') return 3;
  if (index <= 1520) return 1;
  // The order matters: 1530 gets here only because 1520 and below have returned. 1550 fails every
  // range and gives 5.
  if (index <= 1540) return 6;
  if (index >= 1585 && index <= 1591) return 2;
  return 5;
}

int32_t ftyptoframetype(int32_t ftyp, int32_t etyp, std::string_view frametypecode) {
  if (isnumericstr(frametypecode)) return strtointsafe(frametypecode);
  if (ftyp == 2) return 1;
  if (ftyp == 3) return etyp == 3 ? 2 : 3;
  return 0;
}

int32_t frametypetoftyp(int32_t frametype, int32_t& ftyp, int32_t& etyp) {
  switch (frametype) {
    case 0: case 6: ftyp = 1; etyp = 1; break;
    case 1: case 5: case 7: ftyp = 2; etyp = 1; break;
    case 2: case 4: ftyp = 3; etyp = 3; break;
    case 3: case 8: ftyp = 3; etyp = 2; break;
    default: break;
  }
  return ftyp;
}

}  // namespace brevanth
