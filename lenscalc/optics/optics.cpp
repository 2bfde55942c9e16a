/*
 * Turns scaled integers into lens figures, rounding floating-point results back to integers, so
 * chained calls carry each step's rounding. The lip and back-curve routines rest on sagfrompower,
 * whose per-thread table is the only state this code itself keeps. To add prisms, splitprismhv
 * takes each apart, addprisms restores the signs and sums, and combineprismhv joins the parts.
 * Positive horizontal means IN for both eyes until prismbaseangle mirrors the left eye's angle.
 */
#include "lenscalc/optics/optics.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/degreetrig.h"

namespace brevanth {

namespace {


// A box depth or frame PD under 100 is whole millimetres.
int32_t inhundredths(int32_t value) { return value < 100 ? value * 100 : value; }

bool isword(std::string_view upper, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (upper == w) return true;
  return false;
}

}  // namespace

namespace {

int32_t worksag(int32_t power, int32_t diameter, int32_t index, int32_t asphericpercent) {
  // The radius is in millimetres and keeps the power's sign: index 1498 with power 500 gives 498 /
  // 5 = 99.6.
  const double r = (index - 1000) / (power / 100.0);
  const double d = diameter / 100.0;
  double m = asphericpercent / 100.0;
  // Percent 0 skips the blend, leaving m at 0 and so the sag at 0. At 80 percent, power 500 and 60
  // mm, t is 0.9533 and m becomes 0.8767.
  if (asphericpercent != 100 && asphericpercent != 0) {
    const double t = power >= 350 ? 1.0 - (d - 32.0) / 600.0 : 1.0 - (d - 32.0) / 800.0;
    m = (m + t) / 2.0;
  }
  const double q = r * r - m * d * d / 4.0;
  // A diameter wider than the curve allows: the root counts as 0.
  const double s = q < 0 ? 0.0 : std::sqrt(q);
  // For a negative power r is negative too, so the root is added. With r 99.6, 60 mm and m 1 the
  // sag is 463.
  const double sag = power > 0 ? r - s : r + s;
  return roundtoint(sag * 100.0);
}

// The calculation asks for the same sags again and again (every pass over a
// shape, every knife round): the last answers are kept per thread, each with
// all four arguments it was worked out from, in a table of slots chosen by
// the arguments. A slot holds power 0 until used, which is never looked up.
struct sagslot {
  int32_t power = 0, diameter = 0, index = 0, asphericpercent = 0;
  int32_t sag = 0;
};
constexpr size_t kSagSlots = 2048;
thread_local std::array<sagslot, kSagSlots> sagmemo;

}  // namespace

int32_t sagfrompower(int32_t power, int32_t diameter, int32_t index, int32_t asphericpercent) {
  if (power == 0) return 0;
  const uint32_t h = (static_cast<uint32_t>(power) * 0x9E3779B1u) ^
                     (static_cast<uint32_t>(diameter) * 0x85EBCA77u) ^
                     (static_cast<uint32_t>(index) * 0xC2B2AE3Du) ^
                     static_cast<uint32_t>(asphericpercent);
  sagslot& slot = sagmemo[(h ^ (h >> 15)) % kSagSlots];
  // Different arguments can share a slot, so all four must match before its answer is reused;
  // otherwise the new answer overwrites it.
  if (slot.power == power && slot.diameter == diameter && slot.index == index &&
      slot.asphericpercent == asphericpercent)
    return slot.sag;
  const int32_t sag = worksag(power, diameter, index, asphericpercent);
  slot = {power, diameter, index, asphericpercent, sag};
  return sag;
}

int32_t findlipdia(int32_t diameter, int32_t frontpower, int32_t add, int32_t angle,
                   int32_t lippercent) {
  if (angle < 180 || angle > 359) return diameter;
  if (lippercent == 0) lippercent = 50;
  // The share is full at 270 and falls evenly to 0 at 180: at 225 with 50 percent it is 25, so an
  // add of 200 puts 50 on the front power.
  const int32_t share = roundtoint(lippercent * (90.0 - std::abs(angle - 270)) / 90.0);
  const int32_t lipadd = roundtoint(add * share / 100.0);
  // The diameter is in whole millimetres here, hence the times 100. The limit is taken at full
  // size and stays fixed while the loop shrinks the lens.
  const int32_t limit = sagfrompower(frontpower, diameter * 100, 1498, 100) + 200;
  if (sagfrompower(frontpower + lipadd, diameter * 100, 1498, 100) <= limit) return diameter;
  // A minus front can keep the lip sag above the limit at every size; stop at
  // 1 mm instead of walking on into negative diameters.
  for (int32_t g = diameter - 1; g >= 1; --g)
    if (sagfrompower(frontpower + lipadd, g * 100, 1498, 100) < limit) return g;
  return 0;
}

int32_t backcurvefromthickness(int32_t index, int32_t diameter, int32_t frontpower,
                               int32_t centrethickness, int32_t edgethickness,
                               int32_t asphericpercent) {
  const int32_t dia = inhundredths(diameter);
  const int32_t y = dia / 2;
  if (centrethickness == 0 || edgethickness == 0) return 0;
  // c is the sag of the back surface; with the half-diameter y it gives the radius. Index 1498, 60
  // mm, front 500 (sag 463 at 100 percent), centre 300 and edge 200 make c 363, the radius 12578
  // and the result -400.
  int32_t c =
      edgethickness + sagfrompower(frontpower, dia, index, asphericpercent) - centrethickness;
  // A flat back would divide by zero below, so it counts as 0.01 mm.
  if (c == 0) c = 1;
  const double radius = (double(c) * c + double(y) * y) / (2.0 * c);
  const double power = (index - 1000) / radius * 10000.0;
  return -10 * roundtoint(power / 10.0);
}

void transposecyl(int32_t& sphere, int32_t& cylinder, int32_t& axis, char form) {
  if (cylinder == 0) return;
  const bool minusform = form == '-' || form == 'M' || form == 'N';
  if ((minusform && cylinder > 0) || (!minusform && cylinder < 0)) {
    // The sphere must take the old cylinder before its sign turns: 200, 100 at axis 30 becomes
    // 300, -100 at 120 in minus form.
    sphere += cylinder;
    cylinder = -cylinder;
    axis += 90;
    if (axis > 180) axis -= 180;
  }
}

int32_t cylinmeridian(int32_t cylinder, int32_t axis, int32_t meridian) {
  if (cylinder == 0) return 0;
  const double s = degsin(meridian - axis);
  return roundtoint(cylinder * s * s);
}

int32_t prismthickness(int32_t prism, int32_t width, int32_t index) {
  return roundtoint(prism * 0.005 * width / (index / 1000.0 - 1.0));
}

void calcdecentrationprism(int32_t hdecentration, int32_t vdecentration, int32_t sphere,
                           int32_t cylinder, int32_t axis, int32_t& prism, int32_t& baseangle,
                           int32_t eye) {
  const double theta = (eye == 1 ? axis : 180 - axis) * kDegree;
  // Tenths of these hundredths times dioptres come out in 1/100 prism dioptre: 5 mm off a sphere
  // of 200 gives 50 x 2 = 100.
  const double x = hdecentration / 10.0;
  const double y = vdecentration / 10.0;
  const double s = sphere / 100.0;
  const double c = cylinder / 100.0;
  const double along = y * std::cos(theta) + x * std::sin(theta);
  const double h = c * std::sin(theta) * along + s * x;
  const double v = c * std::cos(theta) * along + s * y;
  prism = roundtoint(std::sqrt(h * h + v * v));
  baseangle = prismbaseangle(eye, h, v);
}

int32_t prismbaseangle(int32_t eye, double horizontal, double vertical) {
  // A leftover of 1 or 2 from rounding would otherwise tilt a level or upright base.
  if (std::fabs(horizontal) <= 2) horizontal = 0;
  if (std::fabs(vertical) <= 2) vertical = 0;
  int32_t g;
  if (vertical == 0) {
    g = horizontal >= 0 ? 0 : 180;
  } else if (horizontal == 0) {
    g = vertical >= 0 ? 90 : 270;
  } else {
    // The arctangent sees only the slope, so the signs restore the quadrant: 100 and -100 give
    // -45, then 135, then 315. A result of 0 or 180 skips the last step, which would turn a nearly
    // level base to the opposite side.
    g = roundtoint(std::atan(vertical / horizontal) / kDegree);
    if (g == 0 && horizontal < 0) g = 180;
    if (g < 0) g += 180;
    if (g != 0 && g != 180 && vertical < 0) g += 180;
  }
  if (eye == 1) {
    g = 540 - g;
    if (g >= 360) g -= 360;
  }
  return g;
}

void splitprismhv(int32_t eye, int32_t prism, int32_t baseangle, int32_t& horizontal,
                  int32_t& vertical, std::string& hword, std::string& vword, int32_t step) {
  int32_t h = roundtoint(prism * std::cos(baseangle * kDegree));
  const int32_t v = roundtoint(prism * std::sin(baseangle * kDegree));
  // Makes positive mean IN for either eye. The words are chosen before rounding to step, so a part
  // can come out 0 and still say OUT.
  if (eye == 1) h = -h;
  hword = h < 0 ? "OUT" : "IN";
  vword = v < 0 ? "DOWN" : "UP";
  horizontal = roundtoint(std::abs(h) / double(step)) * step;
  vertical = roundtoint(std::abs(v) / double(step)) * step;
}

void combineprismhv(int32_t& prism, int32_t& baseangle, int32_t horizontal, int32_t vertical,
                    std::string_view hword, std::string_view vword, int32_t eye) {
  std::string hw = uppercasestr(hword);
  std::string vw = uppercasestr(vword);
  if (isword(hw, {"UP", "U", "DOWN", "D"}) || isword(vw, {"IN", "I", "OUT", "O"})) {
    std::swap(horizontal, vertical);
    std::swap(hw, vw);
  }
  int32_t h = std::abs(horizontal);
  int32_t v = std::abs(vertical);
  if (isword(hw, {"OUT", "O"})) h = -h;
  if (isword(vw, {"DOWN", "D"})) v = -v;
  prism = roundtoint(std::sqrt(double(int64_t(h) * h + int64_t(v) * v)));
  baseangle = prismbaseangle(eye, h, v);
}

void addprisms(int32_t eye, int32_t& prism, int32_t& baseangle, int32_t prism2,
               int32_t baseangle2, char operation) {
  if (prism2 == 0) return;
  const bool adding = operation == '+' || operation == 'A';
  // Copies the second prism exactly, with no rounding through parts. Subtracting from a zero prism
  // takes the long way, which reverses the base.
  if (prism == 0 && adding) {
    prism = prism2;
    baseangle = baseangle2;
    return;
  }
  int32_t h1, v1, h2, v2;
  std::string hw1, vw1, hw2, vw2;
  splitprismhv(eye, prism, baseangle, h1, v1, hw1, vw1, 1);
  splitprismhv(eye, prism2, baseangle2, h2, v2, hw2, vw2, 1);
  // The split gives sizes only, so the words supply the signs. For the right eye, 300 at 0 plus
  // 400 at 90 gives 500 at 53.
  if (hw1 == "OUT") h1 = -h1;
  if (vw1 == "DOWN") v1 = -v1;
  if (hw2 == "OUT") h2 = -h2;
  if (vw2 == "DOWN") v2 = -v2;
  const int32_t h = adding ? h1 + h2 : h1 - h2;
  const int32_t v = adding ? v1 + v2 : v1 - v2;
  combineprismhv(prism, baseangle, std::abs(h), std::abs(v), h < 0 ? "OUT" : "IN",
                 v < 0 ? "DOWN" : "UP", eye);
}

int32_t basewordtoangle(std::string_view word, int32_t eye) {
  if (word == "IN") return eye == 1 ? 180 : 0;
  if (word == "OUT") return eye == 1 ? 0 : 180;
  if (word == "UP") return 90;
  if (word == "DOWN") return 270;
  return -1;
}

void basewordtoanglestr(std::string_view basetext, int32_t eye, std::string& result) {
  const int32_t angle = basewordtoangle(basetext, eye);
  result = angle < 0 ? std::string(basetext) : std::to_string(angle);
}

int32_t prismapexangle(int32_t prism, int32_t index) {
  const double deviation = std::atan(prism / 10000.0);
  // The tangent of the apex is sin d / (n - cos d): prism 300 at index 1500 gives 343.
  const double apex = std::atan(std::sin(deviation) / (index / 1000.0 - std::cos(deviation)));
  return roundtoint(apex / kDegree * 100.0);
}

int32_t calcrotateup(int32_t segsize, int32_t voffset, int32_t inset) {
  const int32_t half = segsize / 2;
  if (half == 0) return 0;
  // Size 28, voffset 400 and inset 200 give x 1000 and a slant of 1020, so a rise of 20. The
  // squares are summed in 64 bits against overflow.
  const int64_t x = int64_t(half) * 100 - voffset;
  return roundtoint(std::sqrt(double(x * x + int64_t(inset) * inset))) - int32_t(x);
}

int32_t pdtodecentration(int32_t pd, int32_t framepd) {
  if (pd < 1500) return pd;
  if (pd > 4500) return (framepd - pd) / 2;
  return (framepd - 2 * pd) / 2;
}

int32_t makemonopd(int32_t pd) {
  if (pd > 4500) return (pd / 100 * 100) / 2;
  return pd;
}

int32_t findmonopd(int32_t pd, int32_t framepd) {
  if (framepd == 0) return makemonopd(pd);
  framepd = inhundredths(framepd);
  if (pd < 1500) return framepd / 2 - pd;
  if (pd <= 4500) return pd;
  // Rounds to whole millimetres before halving, where makemonopd cuts: 6380 gives 3200 here, 3150
  // there.
  return roundtoint(pd / 100.0) * 50;
}

char digittochar(int32_t digit) { return static_cast<char>(digit + 48); }

// The three height routines must change together: htdirtodrop is the negative of htdirtovdec, and
// this is half the box plus htdirtovdec, give or take an odd hundredth for code '4'. Box 40,
// height 2200, code '3' give 2200, drop -200, position 200.
int32_t htdirtoboxht(int32_t height, char code, int32_t boxdepth) {
  const int32_t b = inhundredths(boxdepth);
  const int32_t half = b / 2;
  switch (code) {
    case '0': return half;
    case '2': return half - height;
    case '3': return height;
    case '4': return b - height;
    default: return half + height;
  }
}

int32_t htdirtodrop(int32_t height, char code, int32_t boxdepth) {
  const int32_t half = inhundredths(boxdepth) / 2;
  switch (code) {
    case '0': return 0;
    case '2': return height;
    case '3': return half - height;
    case '4': return height - half;
    default: return -height;
  }
}

int32_t htdirtovdec(int32_t height, char code, int32_t boxdepth) {
  const int32_t half = inhundredths(boxdepth) / 2;
  switch (code) {
    case '0': return 0;
    case '2': return -height;
    case '3': return height - half;
    case '4': return half - height;
    default: return height;
  }
}

double xytoangle(double x, double y) {
  if (x == 0) return y >= 0 ? 90.0 : 270.0;
  if (y == 0) return x > 0 ? 0.0 : 180.0;
  double a = std::atan(y / x) / kDegree;
  // Both left quadrants take 180: (-1, -1) gives 45, then 225, while (1, -1) gives -45, then 315.
  if (x < 0) return a + 180.0;
  if (a < 0) return a + 360.0;
  return a;
}

std::string commatopoint(std::string_view text) { return replaceallcopy(text, ",", "."); }

}  // namespace brevanth
