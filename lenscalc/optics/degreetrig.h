// Angles given in degrees: the size of one degree in radians, and the
// cosine and sine of such an angle.
//
// The calculation walks its shapes, meridians and ovals in whole degrees,
// pass after pass, and measures the same traces again and again: the whole
// degrees from -360 to 720 come from a table the process fills before main,
// other angles are worked out and the last ones kept (per thread). Either
// way the result is exactly std::cos(angle * kDegree) (std::sin for degsin)
// as this process computes it, so no figure depends on which way it was
// found.
#pragma once

#include <numbers>

namespace brevanth {

// One degree in radians.
inline constexpr double kDegree = std::numbers::pi / 180.0;

namespace degreetrig {

inline constexpr int kLowest = -360;
inline constexpr int kHighest = 720;

// Static storage starts zeroed, so `filled` is false for a call made before
// the table is (from another file's start-up code): that call works its
// value out.
struct wholedegrees {
  bool filled;
  double cos[kHighest - kLowest + 1];
  double sin[kHighest - kLowest + 1];
};
extern wholedegrees table;

// The table's index of a whole degree, or -1. Zero is left to the library,
// which keeps the sign of -0 in its sine.
inline int wholeindex(double angle) {
  if (!(angle >= kLowest && angle <= kHighest) || !table.filled) return -1;
  const int a = static_cast<int>(angle);
  if (a != angle || a == 0) return -1;
  return a - kLowest;
}

double workedcos(double angle);
double workedsin(double angle);

}  // namespace degreetrig

inline double degcos(double angle) {
  const int i = degreetrig::wholeindex(angle);
  return i < 0 ? degreetrig::workedcos(angle) : degreetrig::table.cos[i];
}

inline double degsin(double angle) {
  const int i = degreetrig::wholeindex(angle);
  return i < 0 ? degreetrig::workedsin(angle) : degreetrig::table.sin[i];
}

}  // namespace brevanth
