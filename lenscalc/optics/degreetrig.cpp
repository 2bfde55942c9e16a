#include "lenscalc/optics/degreetrig.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "lenscalc/optics/optics.h"

namespace brevanth {

namespace {

constexpr int kLowest = -360;
constexpr int kHighest = 720;

struct wholedegrees {
  std::array<double, kHighest - kLowest + 1> cos{}, sin{};
  wholedegrees() {
    for (int a = kLowest; a <= kHighest; ++a) {
      const double angle = a;
      cos[static_cast<size_t>(a - kLowest)] = std::cos(angle * kDegree);
      sin[static_cast<size_t>(a - kLowest)] = std::sin(angle * kDegree);
    }
  }
};

const wholedegrees& table() {
  static const wholedegrees t;
  return t;
}

// The table's index of a whole degree in range, else -1. Zero is left to the
// library, which keeps the sign of -0 in its sine.
int wholeindex(double angle) {
  if (!(angle >= kLowest && angle <= kHighest)) return -1;
  const int a = static_cast<int>(angle);
  if (a != angle || a == 0) return -1;
  return a - kLowest;
}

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

double degcos(double angle) {
  const int i = wholeindex(angle);
  return i < 0 ? worked(angle).cos : table().cos[static_cast<size_t>(i)];
}

double degsin(double angle) {
  const int i = wholeindex(angle);
  return i < 0 ? worked(angle).sin : table().sin[static_cast<size_t>(i)];
}

}  // namespace brevanth
