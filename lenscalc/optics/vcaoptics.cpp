/*
 * Rescales powers for the index, derives back curves, picks a front curve by steps and turns
 * angles, each from its arguments alone. calcbackcurves takes the front from compensatedfront in
 * dioptres, so it multiplies by 100 to match the sphere before applying the caller's factor.
 */
#include "lenscalc/optics/vcaoptics.h"

#include <cmath>

#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"

namespace brevanth {

int32_t calcstdpower(int32_t power, int32_t index, double& factor) {
  if (index == 0) {
    factor = 1;
    return power;
  }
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
  // Adding after rounding keeps the two curves exactly the rounded cylinder apart.
  curvea = roundtoint(cylinder * factor) + curveb;
  return curvea;
}

double vectorangle(int32_t x, int32_t y) { return xytoangle(x, y); }

int32_t finddefaultbase(int32_t sphere, int32_t cylinder, int32_t axis) {
  int32_t s = sphere;
  int32_t c = cylinder;
  int32_t a = axis;
  // Works on copies. Sphere 300 with cylinder 200 becomes 500 here and picks 700, not 600.
  transposecyl(s, c, a, '-');
  if (s > 1250) return s + 50;
  if (s >= 1150) return 1300;
  if (s >= 1050) return 1200;
  if (s >= 925) return 1100;
  if (s >= 800) return 1000;
  if (s >= 700) return 900;
  if (s >= 600) return 800;
  if (s >= 450) return 700;
  if (s >= 75) return 600;
  if (s >= -200) return 450;
  if (s >= -350) return 400;
  if (s >= -500) return 300;
  if (s >= -600) return 200;
  // Tested before the last return, which is left with -750 to -601.
  if (s < -750) return 1;
  return 150;
}

int32_t mirrorangle(int32_t angle) {
  int32_t r = 540 - angle;
  if (r >= 360) r -= 360;
  return r;
}

}  // namespace brevanth
