/*
 * Works out lens powers, back curves and angles from integers that hold hundredths of a dioptre
 * and thousandths of an index; calcbackcurves builds on compensatedfront.
 */
#include "lenscalc/vcaoptics.h"

#include <cmath>
#include <numbers>

#include "foundation/rounding.h"

namespace brevanth {

int32_t calcstdpower(int32_t power, int32_t index, double& factor) {
  if (index == 0) {
    factor = 1;
    return power;
  }
  // Index 1600 gives 498 / 600 = 0.83, so a power of -400 becomes -332.
  factor = 498.0 / (index - 1000.0);
  return roundtoint(power * factor);
}

double compensatedfront(int32_t front, int32_t thickness, int32_t index, bool usestdindex) {
  const double f = front / 100.0;
  const double t = thickness / 100000.0;
  const double n = usestdindex ? 1.498 : index / 1000.0;
  return f / (1 - t * f / n);
}

int32_t calcbackcurves(int32_t front, int32_t thickness, int32_t index, bool usestdindex,
                       int32_t sphere, int32_t cylinder, double factor, int32_t& curvea,
                       int32_t& curveb) {
  const double c = compensatedfront(front, thickness, index, usestdindex);
  curveb = roundtoint((sphere - 100 * c) * factor);
  curvea = roundtoint(cylinder * factor) + curveb;
  return curvea;
}

double vectorangle(int32_t x, int32_t y) {
  if (x == 0) return y >= 0 ? 90 : 270;
  if (y == 0) return x > 0 ? 0 : 180;
  const double a = std::atan(static_cast<double>(y) / x) * 180 / std::numbers::pi;
  // atan cannot tell opposite quadrants apart, so the sign of y decides: (-1, 1) gives -45 and
  // becomes 135, (1, -1) gives -45 and becomes 315.
  if (a < 0) return y < 0 ? a + 360 : a + 180;
  return y > 0 ? a : a + 180;
}

int32_t mirrorangle(int32_t angle) {
  // 30 becomes 510, then 150; 200 becomes 340. Angles from 0 to 359 stay in that range.
  int32_t r = 540 - angle;
  if (r >= 360) r -= 360;
  return r;
}

}  // namespace brevanth
