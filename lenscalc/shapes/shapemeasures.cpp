// The measures of a frame shape: box, ED, circumference, radius at an angle,
// minimum uncut diameter, nearest point, characteristic points.
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

// Rebuilds the xy lists, then takes the box, the largest radius and the ED in one pass. The limits
// start at 0, so the box includes the centre of measurement, and an empty shape measures 0
// throughout.
void tradiilist::findabed() {
  makexylists();
  mina = maxa = minb = maxb = 0;
  int32_t edsum = 0;
  edangle = maxradius = longestradius = longestradiusangle = 0;
  maxradiusangle = 0;
  const int32_t n = count();
  const int32_t half = n / 2;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = xvalue(static_cast<size_t>(i));
    if (x >= 5000) continue;  // a point 50 mm out is a reading error, not the box
    const int32_t y = yvalue(static_cast<size_t>(i));
    if (x > maxa) maxa = x;
    if (x < mina) mina = x;
    if (y > maxb) maxb = y;
    if (y < minb) minb = y;
    const int32_t r = points()[static_cast<size_t>(i)].value;
    const double angle = points()[static_cast<size_t>(i)].angle;
    if (r > maxradius) {
      maxradius = r;
      maxradiusangle = roundhalfeven(angle * 100);
    }
    if (i < half) {
      if (r > longestradius) {
        longestradius = r;
        longestradiusangle = roundtoint(angle);
      }
      // The point half the list further on stands opposite when the points are evenly spaced: with
      // 360, point 30 pairs with 210, so the first half covers each diameter once. Sums of 100 mm
      // or more are passed over, and of equal sums the first keeps its angle.
      const int32_t sum = r + points()[static_cast<size_t>(i + half)].value;
      if (sum > edsum && sum < 10000) {
        edsum = sum;
        edangle = roundtoint(angle);
      }
    }
  }
  a = maxa - mina;
  b = maxb - minb;
  ed = edsum;
  upper = maxb;
  lower = std::abs(minb);
  nasal = maxa;
  temporal = -mina;
}

void tradiilist::findcirc() {
  const int32_t n = count();
  if (n == 0) return;
  // Even spacing is assumed: the points' own angles are not used.
  const double step = torad(360.0 / n);
  const double c = std::cos(step);
  const double s = std::sin(step);
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double r1 = points()[static_cast<size_t>(i)].value;
    const double r2 = points()[static_cast<size_t>(i + 1 < n ? i + 1 : 0)].value;
    // The straight distance between neighbours, with r1 laid on the x axis and r2 turned by one
    // step; the last point pairs with the first. Four points of radius 1000 give four chords of
    // 1414 and a sum of 5657.
    sum += std::sqrt((r2 * c - r1) * (r2 * c - r1) + (r2 * s) * (r2 * s));
  }
  fcirc = std::isfinite(sum) ? roundtoint(sum) : 0;
}

int32_t tradiilist::circ() {
  // A nonzero omacirc wins over the measured value, so a method that changes the outline has to
  // set it to 0 before this can measure the new one.
  if (omacirc != 0) return omacirc;
  findcirc();
  return fcirc;
}

int32_t tradiilist::findradiusforangle(double angle) const {
  const int32_t n = count();
  if (n < 10) return 0;
  // With a point a degree, the nearest to a whole degree is that degree's:
  // 360 x a / 360 is a again, and the division is spared.
  const bool wholedegree =
      n == 360 && angle >= -1e9 && angle <= 1e9 && angle == std::trunc(angle);
  // The place the angle would have in an evenly spaced list: 45 degrees among 128 points is 16.
  // The point's own angle is then checked to 0.1 degree, so uneven lists fall through to the
  // search.
  const int64_t k = wholedegree ? static_cast<int64_t>(angle) : roundtoint(n * angle / 360);
  const std::vector<radiipoint>& ps = points();
  if (k == n) {
    if (std::abs(ps[0].angle) < 0.1) return ps[0].value;
  } else if (k >= 0 && k < n && std::abs(ps[static_cast<size_t>(k)].angle - angle) < 0.1) {
    return ps[static_cast<size_t>(k)].value;
  }
  if (n == 360) {
    if (angle == 360) angle = 0;
    const int64_t start = roundtoint(angle) - 1;
    for (int64_t j = start; j < start + 3; ++j) {
      const int32_t idx = static_cast<int32_t>(((j % 360) + 360) % 360);
      if (extractangleelement(idx) == angle) return extractradiuselement(idx);
    }
  }
  // Walk while the distance to the asked angle does not grow.
  double best = std::numeric_limits<double>::infinity();
  int32_t lowerpt = -1;
  int32_t upperpt = -1;
  for (int32_t i = 0; i < n; ++i) {
    const double d = std::abs(extractangleelement(i) - angle);
    if (d <= best) {
      best = d;
      lowerpt = i;
    } else {
      upperpt = i;
      break;
    }
  }
  if (upperpt < 0) {
    lowerpt = n - 1;
    upperpt = 0;
  }
  const double a1 = extractangleelement(lowerpt);
  const double a2 = extractangleelement(upperpt);
  const int32_t r1 = extractradiuselement(lowerpt);
  const int32_t r2 = extractradiuselement(upperpt);
  // Equal angles would divide by zero below.
  if (a1 == a2) return r1;
  return roundtoint(r1 + (r2 - r1) * (angle - a1) / (a2 - a1));
}

int32_t tradiilist::calcmsu(int32_t allow, int32_t hdec, int32_t vdec) const {
  int64_t widest = 0;
  for (int32_t i = 0; i < count(); ++i) {
    const double angle = torad(extractangleelement(i));
    const double grown = static_cast<double>(extractradiuselement(i)) + allow;
    const double x = roundhalfeven(std::cos(angle) * grown) - hdec;
    const double y = roundhalfeven(std::sin(angle) * grown) - vdec;
    const int64_t d = roundtoint(std::sqrt(x * x + y * y));
    // The distance from the shifted centre, doubled, is the diameter a round lens needs to reach
    // this point. Radius 2500 with allow 100 and hdec 200 needs 4800 at 0 degrees but 5600 at 180,
    // and the largest wins. An empty shape gives 0.
    if (2 * d > widest) widest = 2 * d;
  }
  return widest > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(widest);
}

int32_t tradiilist::calcboxht(int32_t ht, int32_t pd, int32_t framepd, int32_t htdircode) {
  if (count() == 0) return ht;
  int32_t working = ht;
  if (htdircode == 4) {
    if (b == 0) findabed();
    // Code 4 counts from the opposite edge of the box, so it is turned into code 3: b 3400 and ht
    // 1800 make 1600.
    working = b - ht;
    htdircode = 3;
  }
  if (htdircode != 3) return ht;
  const int32_t hdec = pdtodecentration(pd, framepd);
  // Walks the lower edge from 260 degrees until x reaches the decentration. The stride shrinks
  // with the gap: 500 short moves 4 degrees, 150 short moves 1.
  int32_t angle = 260;
  bool found = false;
  double depth = 0;
  while (angle < 330) {
    const double radius = findradiusforangle(angle);
    const int32_t x = roundtoint(std::cos(torad(angle)) * radius);
    if (x >= hdec) {
      // The sine is negative down here, so depth is twice the edge's distance below the centre and
      // compares with the full height b.
      depth = -2.0 * roundtoint(radius * std::sin(torad(angle)));
      found = true;
      break;
    }
    const int32_t gap = hdec - x;
    angle += gap > 600 ? 6 : gap > 400 ? 4 : gap > 200 ? 2 : 1;
  }
  if (!found) return ht;
  boxhtang = angle;
  if (b == 0) findabed();
  // Half the difference tells how far the edge at this x lies above the lowest edge, and it is
  // applied in steps of 0.50 mm: depth 3000 and b 3400 give d -200, and a height of 1800 becomes
  // 2000.
  const int32_t d = roundtoint((depth - b) / 2);
  return working - 50 * roundtoint(d / 50.0);
}

int32_t tradiilist::findnearest(double /*angle*/, int32_t x, int32_t y) const {
  if (xlist.empty()) return 999999;
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < xlist.size(); ++i) {
    const double dx = static_cast<double>(xvalue(i)) - x;
    const double dy = static_cast<double>(i < ylist.size() ? yvalue(i) : 0) - y;
    nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
  }
  return roundtoint(nearest);
}

bool tradiilist::centred() const {
  if (mina == 0) return false;
  // The two limits sum to twice the offset of the box centre, so under 20 means off by less than
  // 0.10 mm.
  return std::abs(mina + maxa) < 20 && std::abs(minb + maxb) < 20;
}

void tradiilist::find8pts(StringList& L8list, StringList& A8list) {
  makexylists();
  L8list.clear();
  A8list.clear();
  const int32_t n = count();
  if (n == 0) return;

  struct Pick {
    double angle;
    int32_t radius;
  };
  // The first point at or after each of 90, 180 and 270 degrees.
  Pick at[3] = {{999, 0}, {999, 0}, {999, 0}};
  const double targets[3] = {90, 180, 270};
  // The largest radius of each quadrant, ends included.
  Pick largest[4] = {{0, -1}, {0, -1}, {0, -1}, {0, -1}};
  for (int32_t i = 0; i < n; ++i) {
    const double angle = extractangleelement(i);
    const int32_t radius = extractradiuselement(i);
    for (int q = 0; q < 3; ++q) {
      // With the points in order of angle, a held point short of the target gives way to one at or
      // past it, which then stays. For 90 with 89 held, 92 compares 3 with 2 and is taken; 95 then
      // compares 3 with 5 and is not.
      if (std::abs(angle - at[q].angle) > std::abs(angle - targets[q])) at[q] = {angle, radius};
    }
    for (int q = 0; q < 4; ++q) {
      if (angle >= q * 90 && angle <= (q + 1) * 90 && radius > largest[q].radius) {
        largest[q] = {angle, radius};
      }
    }
  }
  for (Pick& p : largest) {
    if (p.radius < 0) p.radius = 0;  // an empty quadrant
  }
  // One turn from 0 degrees, with each quadrant's largest radius between the axis points.
  const Pick order[8] = {{0, extractradiuselement(0)}, largest[0], at[0], largest[1],
                         at[1],                        largest[2], at[2], largest[3]};
  // The points go to devices: "." whatever the decimal separator of the day.
  for (int i = 0; i < 8; ++i) {
    L8list.push_back(commatopoint(hundredthstostr(order[i].radius)));
    if (i == 0) {
      A8list.push_back("0");
    } else if (i == 6 || i == 7) {
      A8list.push_back(inttostrsafe(roundtoint(order[i].angle)));
    } else {
      A8list.push_back(commatopoint(floattostr2dp(order[i].angle)));
    }
  }
}

}  // namespace brevanth
