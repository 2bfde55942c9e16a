// The results file of the fixture order of calcorderfixture.h: +4.00 both
// eyes, PDs 32/32, a Plastic 50 x 30 box (ED 52, DBL 18), lens index 1.498,
// the laboratory's allowance 1.00 mm, no base-selection file.
//
// Why these numbers (right eye, worked by hand):
// - frame PD 50 + 18 = 68.00, so the optical centre sits 34.00 - 32.00 =
//   2.00 mm in from the box centre (Hmove 200; PD 3200);
// - the farthest shape point from that centre is the corner at 164 degrees
//   (radius 26.00, 27.93 mm from the centre): MSU 2 x 27.93 + 2 x 1.00 =
//   57.86, and there the edge is thinnest, the Plastic minimum 0.80;
// - front: no base-selection file, so the default base of a +4.00 sphere,
//   6.00 D (actual 600); front sag over 55.86 mm at 1.498 is 4.84;
// - back curve +4.00 - 6.10 (the front compensated for 4.00 mm:
//   600000 / (1000 - 600 x 400 / 14980) = 609.77) = -2.10 (curve1, curve2),
//   sag 1.65 over the same width: centre 0.80 + 4.84 - 1.65 = 3.99, given
//   to the nearest 0.10 mm as the final figures are: 4.00;
// - the thick edge (3.10 at 79 degrees, nearest the centre) and the
//   catalogue table agree with the separate model of the engine's tests
//   (its first golden job is this eye).
// The left eye has the same prescription on the same box: the engine works a
// left eye in its mirrored frame and a box is its own mirror image, so every
// figure is the right eye's. No ranges, no blank of the sibling product: the
// nominal curve is the actual one and the blank diameter the ordered 0.
#pragma once

namespace brevanth::test {

inline const char* kCalcOrderExpected = R"(errorstr=;
centstr=4.00;4.00
thinstr=0.80;0.80
thickstr=3.10;3.10
thinanglestr=164;164
thickanglestr=79;79
msustr=57.86;57.86
actual=600;600
nominal=600;600
blankdia=0;0
curve1=-210;-210
curve2=-210;-210
Hmove=200;200
Vmove=0;0
PD=3200;3200
HCLOC=0;0
OCAboveseg=0;0
WorkPrism=0;0
CalcAllowance=100;100
LongShapeRadius=2600;2600
LongShapeAngle=164;164
DesignMSU=5786;5786
cat55=347;347
cat70=557;557
cat80=734;734
WorkedtoDia=0;
)";

}  // namespace brevanth::test
