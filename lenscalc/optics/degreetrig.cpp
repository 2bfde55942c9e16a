#include "lenscalc/optics/degreetrig.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace brevanth {

namespace degreetrig {

wholedegrees table;

namespace {

bool fill() {
  for (int a = kLowest; a <= kHighest; ++a) {
    const double angle = a;
    table.cos[a - kLowest] = std::cos(angle * kDegree);
    table.sin[a - kLowest] = std::sin(angle * kDegree);
  }
  table.filled = true;
  return true;
}

[[maybe_unused]] const bool filled = fill();

// Other angles recur too (the points of a trace, whose shape is measured
// again after each change): the last ones are kept per thread, each with the
// exact angle it was worked out for. A slot is empty until worked out.
struct angleslot {
  bool set = false;
  uint64_t angle = 0;
  double cos = 0, sin = 0;
};
constexpr size_t kAngleSlots = 1024;
thread_local std::array<angleslot, kAngleSlots> anglememo;

const angleslot& worked(double angle) {
  const uint64_t bits = std::bit_cast<uint64_t>(angle);
  angleslot& slot = anglememo[((bits * 0x9E3779B97F4A7C15ull) >> 54) % kAngleSlots];
  if (!slot.set || slot.angle != bits) {
    slot.set = true;
    slot.angle = bits;
    slot.cos = std::cos(angle * kDegree);
    slot.sin = std::sin(angle * kDegree);
  }
  return slot;
}

}  // namespace

double workedcos(double angle) { return worked(angle).cos; }
double workedsin(double angle) { return worked(angle).sin; }

}  // namespace degreetrig

}  // namespace brevanth
