// Shapes the trace tests build on: circles, even radii lists and uneven point sets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "lenscalc/shapes/radiilist.h"

namespace brevanth::test {

// Radii at angles i x 360 / n.
inline void LoadEven(tradiilist& shape, const std::vector<int32_t>& radii) {
  shape.clear();
  const double n = static_cast<double>(radii.size());
  for (size_t i = 0; i < radii.size(); ++i) shape.addradiilist(i * 360 / n, radii[i]);
  shape.findabed();
}

inline void LoadCircle(tradiilist& shape, int32_t radius, int32_t points) {
  LoadEven(shape, std::vector<int32_t>(static_cast<size_t>(points), radius));
}

// (angle, radius) pairs as given.
inline void LoadPoints(tradiilist& shape, const std::vector<std::pair<double, int32_t>>& points) {
  shape.clear();
  for (const auto& [angle, radius] : points) shape.addradiilist(angle, radius);
  shape.findabed();
}

inline std::vector<int32_t> Radii(const tradiilist& shape) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < shape.count(); ++i) out.push_back(shape.extractradiuselement(i));
  return out;
}

inline std::vector<double> Angles(const tradiilist& shape) {
  std::vector<double> out;
  for (int32_t i = 0; i < shape.count(); ++i) out.push_back(shape.extractangleelement(i));
  return out;
}

}  // namespace brevanth::test
