// Frame box lengths held in hundredths of a millimetre, written back as the
// order record's texts. Orders carry them in whole millimetres; a traced
// shape keeps tenths, which is what a tracer measures to. Both round halves
// to the even neighbour.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/conversions.h"
#include "foundation/rounding.h"

namespace brevanth {

// 5249 gives "52", 5250 "52", 5350 "54".
inline std::string wholemillimetres(int32_t hundredths) {
  return std::to_string(roundtoint(hundredths / 100.0));
}

// 5237 gives "52.40", 4121 "41.20".
inline std::string tenthsmillimetres(int32_t hundredths) {
  return hundredthstostr(roundtoint(hundredths / 10.0) * 10);
}

}  // namespace brevanth
