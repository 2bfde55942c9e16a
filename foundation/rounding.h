// Rounding to the nearest integer with halves going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), the rule the order and calculation domain
// uses wherever it says "Round". Decided on the value itself, so it does not
// depend on the floating-point rounding mode of the moment.
#pragma once

#include <cmath>
#include <cstdint>

namespace brevanth {

template <typename F>
F roundhalfeven(F v) {
  F r = std::floor(v);
  F diff = v - r;
  if (diff > F(0.5)) return r + 1;
  if (diff < F(0.5)) return r;
  return std::fmod(r, F(2)) == 0 ? r : r + 1;
}

// roundhalfeven as a 32-bit integer; a value that is not finite or lies
// outside the 32-bit range gives 0, so a failed calculation never reads as a
// huge length or power.
inline int32_t roundtoint(double v) {
  double r = roundhalfeven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<int32_t>(r);
}

}  // namespace brevanth
