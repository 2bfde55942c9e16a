// Single optical quantities that the calculation and the shape traces share:
// powers at the standard index, the thickness-compensated front, back
// curves, the default base curve, and the angle routines.
//
// Powers and curves are hundredths of a dioptre, thicknesses hundredths of a
// millimetre, refractive index thousandths (1498 = 1.498, the standard
// index), angles degrees. Roundings go to the nearest integer, halves to
// even. No routine keeps state or reports an error.
#pragma once

#include <cstdint>

namespace brevanth {

// The standard index, 1.498.
inline constexpr int32_t kStdIndex = 1498;

// The power at the standard index 1.498: power x 498 / (index - 1000), with
// that factor given back; index 0 keeps the power with factor 1.
int32_t calcstdpower(int32_t power, int32_t index, double& factor);
// F / (1 - t F / n) in dioptres, F the front, t the centre thickness in
// metres and n the index, or 1.498 when `usestdindex` is set.
double compensatedfront(int32_t front, int32_t thickness, int32_t index, bool usestdindex);
// Curve B = (sphere - 100 x compensated front) x factor, curve A = cylinder
// x factor + curve B, both rounded; gives curve A.
int32_t calcbackcurves(int32_t front, int32_t thickness, int32_t index, bool usestdindex,
                       int32_t sphere, int32_t cylinder, double factor, int32_t& curvea,
                       int32_t& curveb);
// The front curve for a prescription, from the sphere of its minus-cylinder form.
int32_t finddefaultbase(int32_t sphere, int32_t cylinder, int32_t axis);
// Direction of (x, y) in degrees, 0 to under 360; (0, 0) gives 90. The
// integer form of xytoangle.
double vectorangle(int32_t x, int32_t y);
// The angle seen from the other eye: 540 - a, less 360 when that reaches 360.
int32_t mirrorangle(int32_t angle);

}  // namespace brevanth
