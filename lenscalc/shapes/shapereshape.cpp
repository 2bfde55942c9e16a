// Operations that change the points of a frame shape: resampling, thinning,
// even spacing, removal of turn-backs, centring, rotation, stretching, and
// synthetic shapes from box sizes or an uncut diameter.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "foundation/rounding.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/traceformat.h"

namespace brevanth {

// Within 60 degrees of the tangent (angle + 90).
bool tradiilist::tangential(double h, double angle) {
  // Angle 0 gives a sector of 30 to 150 degrees. Angle 270 gives 300 to 60, which wraps and cannot
  // be tested as lo <= h <= hi.
  const double base = angle + 90;
  const double lo = into360(base - 60);
  const double hi = into360(base + 60);
  h = into360(h);
  // A sector through 0 degrees is open on both sides of 0: h below hi counts
  // as much as h above lo.
  if (hi < 90 && lo > 270) return h >= lo || h <= hi;
  if (lo < hi) return lo <= h && h <= hi;
  return h <= hi || h > lo;
}

void tradiilist::convertshape(int32_t pointsintarget) {
  const int32_t n = pointsintarget;
  if (radiilist.empty() || n < 1) return;
  std::vector<radiipoint> items = points();
  if (!std::is_sorted(items.begin(), items.end(), tradiiitems::before))
    std::sort(items.begin(), items.end(), tradiiitems::before);
  const int32_t cnt = static_cast<int32_t>(items.size());
  std::vector<double> ang(items.size());
  std::vector<int32_t> rad(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    ang[i] = items[i].angle;
    rad[i] = items[i].value;
  }
  std::vector<radiipoint> out;
  out.reserve(static_cast<size_t>(n));
  int32_t k = 0;  // carried from one target point to the next
  for (int32_t i = 0; i < n; ++i) {
    if (k < 0) k = 0;
    const double t = i * 360.0 / n;
    double q = ang[static_cast<size_t>(k)];
    while (t > q && k < cnt) {
      ++k;
      // Past the last item q becomes 360, which no t reaches, so the loop ends there.
      q = k < cnt ? ang[static_cast<size_t>(k)] : 360;
    }
    --k;  // the last item before t, or -1
    int32_t lo;
    int32_t up;
    if (k < 0) {
      // A target exactly on the first item takes its radius; one before it lies between the last
      // item and the first, across 0 degrees.
      if (ang[0] == t) {
        out.push_back(tradiiitems::make(t, rad[0]));
        continue;
      }
      lo = cnt - 1;
      up = 0;
    } else {
      lo = k;
      up = k + 1 < cnt ? k + 1 : 0;
    }
    const double a1 = ang[static_cast<size_t>(lo)];
    const double a2 = ang[static_cast<size_t>(up)];
    const int32_t r1 = rad[static_cast<size_t>(lo)];
    const int32_t r2 = rad[static_cast<size_t>(up)];
    int64_t radius = r1;
    if (a1 != a2) {
      // Both differences are brought into one turn before dividing. Between 350 and 10 degrees, t
      // = 0 gives d1 20 and d2 10, so radii 2000 and 2100 give 2050.
      double d1 = a2 - a1;
      double d2 = t - a1;
      while (d1 < 0) d1 += 360;
      while (d2 < 0) d2 += 360;
      if (d1 != 0) radius = r1 + roundtoint((static_cast<double>(r2) - r1) * d2 / d1);
    }
    out.push_back(tradiiitems::make(t, fitfield(radius)));
  }
  points() = std::move(out);
  findabed();
  // omacirc belonged to the old outline; at 0 it makes circ() measure the new one.
  omacirc = 0;
}

void tradiilist::reduceshape(int32_t pointsintarget) {
  const int32_t n = pointsintarget;
  if (radiilist.empty() || n < 1) return;
  std::vector<radiipoint> items = points();
  if (!std::is_sorted(items.begin(), items.end(), tradiiitems::before))
    std::sort(items.begin(), items.end(), tradiiitems::before);
  std::vector<radiipoint> kept;
  for (const radiipoint& item : items) {
    int64_t bin = roundtoint(item.angle / 360 * n);
    if (bin < 0) bin = 0;
    // Angles near the full turn round up to n: with n = 4, 350 degrees gives 4 and is put in bin
    // 3.
    if (bin > n - 1) bin = n - 1;
    if (bin < static_cast<int64_t>(kept.size())) {
      // The largest radius of a bin survives with its own angle, so thinning keeps the peaks of
      // the shape. An item whose bin lies beyond the list is appended, so empty bins leave no
      // gaps.
      radiipoint& held = kept[static_cast<size_t>(bin)];
      if (held.value < item.value) held = item;
    } else {
      kept.push_back(item);
    }
  }
  points() = std::move(kept);
  findabed();
  omacirc = 0;
}

bool tradiilist::converttoeven() {
  const int32_t m = count();
  // Four times the points, thinned back by largest radius, keeps peaks that a direct resampling
  // could cut.
  convertshape(4 * m);
  reduceshape(m);
  sortpoints();
  const int32_t c = count();
  for (int32_t i = 0; i < c; ++i) {
    radiipoint& p = points()[static_cast<size_t>(i)];
    // The points reduceshape kept still have their own angles; here each is moved to its even
    // place and only the radius stays.
    p = tradiiitems::make(i * 360.0 / c, p.value);
  }
  ttrcfmtsetting fmt;
  if (!trcfmtstr.empty()) {
    fmt.decodetrcfmtstr(trcfmtstr);
    fmt.spacing = U'E';
  } else {
    fmt.trcfmtmode = U'1';
    fmt.points = c;
    fmt.spacing = U'E';
    fmt.eye = U'R';
  }
  fmt.encodetrcfmtstr(trcfmtstr);
  return true;
}

void tradiilist::smoothout() {
  if (count() < 4) return;
  // Index i has to mean the same point in the points and both xy lists, which is also why erase
  // cuts all three.
  if (xlist.size() != radiilist.size() || ylist.size() != radiilist.size()) makexylists();
  const auto x = [&](int32_t i) { return xvalue(static_cast<size_t>(i)); };
  const auto y = [&](int32_t i) { return yvalue(static_cast<size_t>(i)); };
  const auto heading = [&](int32_t u, int32_t v) { return vectorangle(x(v) - x(u), y(v) - y(u)); };
  const auto erase = [&](int32_t i) {
    points().erase(points().begin() + i);
    xlist.items_.erase(xlist.items_.begin() + i);
    ylist.items_.erase(ylist.items_.begin() + i);
  };
  const auto turned = [](double& h1, double& h2) {
    // Headings on either side of 0 are put on one scale: 350 then 10 becomes 350 then 370, a turn
    // of 20.
    if (h2 > 270 && h1 < 90) h1 += 360;
    if (h1 > 270 && h2 < 90) h2 += 360;
  };

  int32_t p = 1;
  int32_t q = 2;
  int32_t r = 3;
  while (r <= count() - 1) {
    double h1 = heading(p, q);
    double h2 = heading(q, r);
    const bool along = tangential(h2, extractangleelement(r));
    bool drop = false;
    // Steps of 0.11 mm or less are tracing noise, not a turn-back.
    const bool small = std::abs(x(p) - x(q)) <= 11 && std::abs(x(q) - x(r)) <= 11 &&
                       std::abs(y(p) - y(q)) <= 11 && std::abs(y(q) - y(r)) <= 11;
    if (!small) {
      turned(h1, h2);
      // Headings grow along an outline traced anticlockwise. A point is dropped for turning back
      // by more than 2 degrees, for a jump over 180, or for a step that does not run roughly along
      // the tangent.
      drop = h1 > h2 + 2 || h2 - h1 > 180 || !along;
    }
    if (drop) {
      // The indexes stay, so the next point slides into r and is judged against the same two
      // before it.
      erase(r);
    } else {
      ++p;
      ++q;
      ++r;
    }
  }
  // The closing step from the last points back to the first.
  double h1 = heading(p, q);
  double h2 = heading(q, 0);
  const bool along = tangential(h2, extractangleelement(0));
  turned(h1, h2);
  if (h2 < h1 || h2 - h1 > 180 || !along) erase(0);
}

void tradiilist::centreshape() {
  const int32_t n = count();
  convertshape(4 * n);
  if (a == 0) findabed();
  // mina -2400 and maxa 2600 give dx -100 and a box from -2500 to 2500.
  const int32_t dx = (-maxa - mina) / 2;
  const int32_t dy = (-maxb - minb) / 2;
  centreadiff = dx;
  centrebdiff = dy;
  for (size_t i = 0; i < xlist.size(); ++i) setxyvalue(xlist, i, int64_t{xvalue(i)} + dx);
  for (size_t i = 0; i < ylist.size(); ++i) setxyvalue(ylist, i, int64_t{yvalue(i)} + dy);
  makeradiilistfromxy();
  findabed();
  if (!smoothingout) convertshape(n);
}

void tradiilist::rotateshape(double angle) {
  for (radiipoint& p : points()) p = tradiiitems::make(into360(p.angle + angle), p.value);
  makexylists();
  findabed();
}

void tradiilist::adjustshape(int32_t xdiff, int32_t ydiff) {
  if (a == 0) findabed();
  const int32_t halfa = a / 2;
  const int32_t halfb = b / 2;
  // xdiff is the change of half the width: a point at the edge moves by xdiff and nearer ones in
  // proportion. With a 5000 and xdiff 50 the factor is 0.02, so 2500 goes to 2550 and a grows to
  // 5100.
  const double fx = halfa != 0 ? static_cast<double>(xdiff) / halfa : 1;
  const double fy = halfb != 0 ? static_cast<double>(ydiff) / halfb : 1;
  for (size_t i = 0; i < xlist.size(); ++i) {
    const int32_t v = xvalue(i);
    setxyvalue(xlist, i, v + roundtoint(v * fx));
  }
  for (size_t i = 0; i < ylist.size(); ++i) {
    const int32_t v = yvalue(i);
    setxyvalue(ylist, i, v + roundtoint(v * fy));
  }
  makeradiilistfromxy();
  findabed();
}

void tradiilist::adjustshapebyquadrant(int32_t nasaldiff, int32_t tempdiff, int32_t upperdiff,
                                       int32_t lowerdiff) {
  findabed();
  // A side of extent 0 has nothing to stretch.
  const auto factor = [](int32_t diff, int32_t extent) {
    return extent != 0 ? static_cast<double>(diff) / extent : 0.0;
  };
  double fn = 1, ft = 1, fu = 1, fl = 1;
  if (a != 0) {
    fn = factor(nasaldiff, nasal);
    ft = factor(tempdiff, temporal);
  }
  if (b != 0) {
    fu = factor(upperdiff, upper);
    fl = factor(lowerdiff, lower);
  }
  const bool fixed = hasfixedarea();
  for (size_t i = 0; i < xlist.size() && i < ylist.size(); ++i) {
    if (fixed && infixedarea(extractangleelement(static_cast<int32_t>(i)))) continue;
    const int32_t xv = xvalue(i);
    const int32_t yv = yvalue(i);
    // Each side has its own factor, chosen by the sign of the coordinate. nasal 2500 and nasaldiff
    // 100 give 0.04, so x 1250 goes to 1300 and x 2500 to 2600.
    setxyvalue(xlist, i, xv + roundtoint(xv * (xv <= 0 ? ft : fn)));
    setxyvalue(ylist, i, yv + roundtoint(yv * (yv <= 0 ? fl : fu)));
  }
  makeradiilistfromxy();
  findabed();
}

int32_t tradiilist::adjustcirc(int32_t xdiff) {
  const int32_t kept = omacirc;
  omacirc = 0;
  const int32_t c0 = circ();
  const int32_t f0 = fcirc;
  int32_t c = c0;
  double want = xdiff;
  for (int round = 1; round <= 4; ++round) {
    // Treats the shape as a circle: the radius changes by the circumference change over 2 pi, so
    // 628 gives 100 on each half axis. Other outlines miss the goal a little, and the next rounds
    // work on what is left until it is within 0.04 mm.
    const int32_t d = roundtoint(want / (2 * std::numbers::pi));
    adjustshape(d, d);
    omacirc = 0;
    c = circ();
    if (round == 4) break;
    want = static_cast<double>(xdiff) + c0 - c;
    if (std::abs(want) <= 4) break;
  }
  // A nonzero omacirc moves by the measured change instead of being replaced: 15000, with the
  // measured value grown from 14900 to 15528, becomes 15628.
  if (kept != 0) omacirc = kept + fcirc - f0;
  return c;
}

void tradiilist::amendshape(int32_t newa, int32_t newb) {
  if (newa == 0 || newb == 0) return;
  if (newa <= 100) newa *= 100;  // whole millimetres
  if (newb <= 100) newb *= 100;
  findabed();
  for (int round = 0; round < 5; ++round) {
    const int32_t diffa = newa - a;
    const int32_t diffb = newb - b;
    // adjustshape takes the change per half, hence the halves; it also remeasures, so a and b are
    // new in the next round. Two differences under 0.10 mm are left alone.
    if (std::abs(diffa) >= 10 || std::abs(diffb) >= 10) adjustshape(diffa / 2, diffb / 2);
    // Only a shape still too small goes round again; one too large is adjusted once.
    if (!(diffa >= 10 || diffb >= 10)) break;
  }
}

void tradiilist::explode(int32_t delta) {
  for (radiipoint& p : points()) tradiiitems::setvalue(p, fitfield(int64_t{p.value} + delta));
  makexylists();
  findabed();
  omacirc = 0;
}

void tradiilist::makeabed(int32_t halfa, int32_t halfb, int32_t edradius, int32_t /*dbl*/,
                          int32_t npoints) {
  if (npoints < 1) return;
  xlist.items_.clear();
  ylist.items_.clear();
  for (int32_t i = 0; i < npoints; ++i) {
    const double angle = torad(i * 360.0 / npoints);
    int32_t x = roundtoint(std::cos(angle) * edradius);
    int32_t y = roundtoint(std::sin(angle) * edradius);
    // The circle of edradius is cut off at the box sides, which leaves flat sides and round
    // corners where the circle is large enough.
    if (x > halfa) x = halfa;
    if (x < -halfa) x = -halfa;
    if (y > halfb) y = halfb;
    if (y < -halfb) y = -halfb;
    addxlist(x);
    addylist(y);
  }
  makeradiilistfromxy();
  // Cut points slide along the sides and lose their even angles; the two conversions give npoints
  // even ones back.
  convertshape(4 * npoints);
  convertshape(npoints);
}

void tradiilist::calcuncutdiashape(int32_t basedia, int32_t safetyallowance, int32_t hfitt,
                                   int32_t vfitt) {
  // 70 is taken as millimetres and 7000 as hundredths; with an allowance of 100 both give radius
  // 3400.
  const int32_t radius = (basedia >= 100 ? basedia : basedia * 100) / 2 - safetyallowance;
  for (int32_t i = 0; i < 128; ++i) {
    const double angle = torad(i * 360.0 / 128);
    const int32_t x = roundtoint(std::cos(angle) * radius) - hfitt;
    const int32_t y = roundtoint(std::sin(angle) * radius) - vfitt;
    const double r = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y);
    addradiilist(vectorangle(x, y), roundtoint(r));
  }
  // Seen from the shifted centre the angles are uneven, so the points are resampled.
  convertshape(128);
}

void tradiilist::calcuncutdiashapev2(int32_t basedia, int32_t safetyallowance, int32_t /*hfitt*/,
                                     int32_t vfitt, int32_t& pd, int32_t& ht, int32_t& htdir,
                                     int32_t& framedbl) {
  const int32_t half = basedia * 50;
  int32_t j = basedia <= 60 ? 45 : basedia < 70 ? 50 : 55;  // width in whole mm
  j -= safetyallowance / 100 + 2;
  int32_t d = 0;
  int32_t e = 0;
  for (int round = 0; round < 4; ++round) {
    // The half height is 0.7 of the half width, rounded to 0.50 mm. basedia 65 and allowance 100
    // start at j = 47: 32.9 rounds to 33 and d is 1650.
    d = roundtoint(j * 7 / 10.0) * 50;  // j x 0.7 without the binary error of 0.7
    ht = vfitt < 1 ? d : vfitt + d;
    // What the lens radius has over the half width: 3250 - 2350 = 900 for the same lens. Over 500
    // there is room to spare and j grows by 2.
    e = half - j * 50;
    if (e > 500) j += 2;
    if (!(e > 499 && j < 58)) break;
  }
  htdir = 3;
  framedbl = 15;
  pd = j * 50 - e + 1000;
  makeabed(j * 50, d, j * 50 + 100, 750, 128);
}

}  // namespace brevanth
