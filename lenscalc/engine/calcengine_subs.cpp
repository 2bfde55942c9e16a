// The thickness pass and what it uses: minimum edges, add shares, the box
// shape, the ring check and the curve of a sag.
#include <algorithm>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/chartfile.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

namespace {

// Round(power / 25) in whole numbers. A quotient by 25 is never a half and
// lies at least 0.02 from one, farther than the division in doubles can
// stray, so this is the whole number the rounding of that division gives.
int64_t roundedquarters(int32_t power) {
  // Integer division truncates toward zero, so negative sums take their own branch to round down:
  // 38 gives 50 / 25 = 2, and -38 gives -(50 / 25) = -2.
  const int64_t p = int64_t{power} + 12;
  return p >= 0 ? p / 25 : -((24 - p) / 25);
}

// Progressive add share by 15-degree sector 1..24 (sector k starts at k x 15 degrees).
constexpr int32_t kAddPerCent[24] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 15,
                                     22, 35, 55, 70, 85, 95, 95, 85, 60, 35, 12, 5};

}  // namespace

int32_t Tcalcsi::findedge(int32_t Power, int32_t Dia, int32_t R) const {
  if (Durneveldata) {
    // Rows step by 500 from diameter 5000 and columns by 25 of power, with column 24 at power 0.
    // Diameter 6499 and power 130 read row 2, column 29. Values outside the chart use its border
    // cells.
    const int32_t row = std::clamp((Dia - 5000) / 500, 0, 8);
    const int64_t column = std::clamp<int64_t>(roundedquarters(Power) + 24, 0, 48);
    return Durneveldata->EdgeSubsChart[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  // The built-in ladder serves when there are no settings. Each test relies on the ones before it
  // having failed, so their order matters. R counts only up to power 25: power 0 gives 180 with R
  // 1600 but 200 with R 1500.
  if (Power < -9900 || Power > 9900) return 200;
  if (Power <= -100) return R > 1530 ? 150 : 200;
  if (Power <= 25) return R > 1530 ? 180 : 200;
  if (Power <= 50) return 180;
  if (Power <= 75) return 170;
  if (Power <= 100) return 150;
  if (Power <= 125) return 130;
  if (Power <= 175) return 110;
  if (Power <= 250) return 90;
  if (Power <= 300) return 70;
  if (Power <= 350) return 50;
  return 30;
}

int32_t Tcalcsi::findshaperadius(double angle) const {
  try {
    return Radiilist->findradiusforangle(angle);
  } catch (...) {
    // A failed lookup becomes radius 0, so callers get a number instead of an exception.
    return 0;
  }
}

void Tcalcsi::CheckRing(int32_t ringdia) {
  // Values above 100 are taken as hundredths and lose their fraction: 6550 becomes 65.
  if (ringdia > 100) ringdia /= 100;
  if (Durneveldata) ringdia = std::max(ringdia, Durneveldata->MinUncutDia);
  if (rxrec.nomdia < ringdia) {
    // effdia must be set first, because it keeps its lead over the old nomdia. With nomdia 60,
    // effdia 65 and a ring of 70 they become 71 and 76.
    rxrec.effdia = ringdia + std::max(rxrec.effdia - rxrec.nomdia, 0) + 1;
    rxrec.nomdia = ringdia + 1;
  }
}

int32_t Tcalcsi::calcmsu() {
  calculatesubs();
  return rxrec.msu;
}

void Tcalcsi::makeboxshape(int32_t a, int32_t b, int32_t c) {
  Radiilist->clear();
  const double halfa = a * 50.0, halfb = b * 50.0;
  // Without c the starting circle reaches 50 beyond half of a, so the sides still cut it.
  const double h = c != 0 ? c * 50.0 : a * 50.0 + 50.0;
  for (int32_t i = 0; i < ShapePoints; ++i) {
    // The first point lies one step past 0 and the last at exactly 360.
    const double angle = (i * 360.0 + 360.0) / ShapePoints;
    const double cs = degcos(angle), sn = degsin(angle);
    double radius = h;
    const double x = h * cs, y = h * sn;
    // A point beyond a side is pulled back along its own ray. The tests use the starting circle's
    // x and y, and a later one overrides an earlier one. For a 50 by 30 box without c, the 2550
    // radius at 90 degrees becomes 1500.
    if (x > halfa) radius = halfa / cs;
    if (x < -halfa) radius = -halfa / cs;
    if (y > halfb) radius = halfb / sn;
    if (y < -halfb) radius = -halfb / sn;
    Radiilist->addradiilist(angle, roundtoint(radius));
  }
}

int32_t Tcalcsi::curveforsag(int32_t index, int32_t dia, int32_t asph, int32_t sag) const {
  if (dia <= 99) dia *= 100;
  const double h = dia / 2;
  if (asph == 0) asph = 100;
  // This must come before the curve is worked out, which divides by the sag.
  if (sag == 0) return 0;
  auto curve = [&](double weight) {
    // The radius is (sag² + h²) / (2 x sag), with h² weighted for an aspheric surface. Index 1530,
    // diameter 60 and sag 500 give radius 9250 and curve 573.
    return roundtoint((index - 1000) / ((double(sag) * sag + weight * h * h) / (2.0 * sag)) *
                      10000.0);
  };
  if (asph == 100) return curve(1.0);
  const double d = dia / 100.0;
  // The weight falls as the diameter grows: asph 80 at diameter 62 gives (1.8 - 0.05) / 2 = 0.875.
  // A curve below 350 is worked out again with the weaker diameter term, here 0.88125.
  int32_t result = curve((asph / 100.0 + 1.0 - (d - 32.0) / 600.0) / 2.0);
  if (result < 350) result = curve((asph / 100.0 + 1.0 - (d - 32.0) / 800.0) / 2.0);
  return result;
}

void Tcalcsi::initoldprog() {
  // addatangle reads these shares, so this has to run before the first add share is asked for.
  oldprogrec.DistPerCent.fill(100);
  std::copy(std::begin(kAddPerCent), std::end(kAddPerCent), oldprogrec.AddPerCent.begin());
}

int32_t Tcalcsi::addatangle(int32_t angle, int32_t add) const {
  // Sectors are numbered 1..24; sector 0 is sector 24 and sector 25 sector 1.
  auto sector = [this](int32_t k) {
    if (k <= 0) k = 24;
    if (k > 24) k = 1;
    return oldprogrec.AddPerCent[static_cast<size_t>(k - 1)];
  };
  // The share is interpolated between the two sector starts around the angle, which is expected
  // within 0 to 360. With the built-in table, 200 degrees lies between 22 and 35 and gives 26; a
  // constant of 0.7 and an add of 200 then yield 36.
  const int32_t k = angle / 15;
  const int32_t p = sector(k);
  const int32_t q = sector(k + 1);
  const int32_t e = roundtoint(p + (angle - 15.0 * k) / 15.0 * (q - p));
  return roundtoint(addconstant() * e / 100.0 * add);
}

double Tcalcsi::addconstant() const {
  double c = DefAddconstant;
  if (Durneveldata) c = Durneveldata->add_constant / 100.0;
  // A zero constant, from the settings or the default, is replaced by 0.7, so it cannot cancel the
  // add.
  return c == 0 ? 0.7 : c;
}

void Tcalcsi::adjustforvari(int32_t add, int32_t x, int32_t y) {
  const int32_t s = varishare(add, variangle(x, y));
  rxrec.f1 += s;
  rxrec.power += s;
}

// The direction is taken from the point at height blankv, not from the origin.
double Tcalcsi::variangle(int32_t x, int32_t y) const { return vectorangle(x, y - rxrec.blankv); }

int32_t Tcalcsi::varishare(int32_t add, double direction) const {
  return roundtoint(addatangle(roundtoint(direction), add) * Indexconversion);
}

void Tcalcsi::adjustfordegr(int32_t add, double angle) {
  const int32_t s = roundtoint(addatangle(roundtoint(angle), add) * Indexconversion);
  rxrec.f1 += s;
  // Unlike adjustforvari, the power moves by the share less the full add: a share of 60 from an
  // add of 200 raises f1 by 60 and lowers power by 140.
  rxrec.power += s - add;
}

bool Tcalcsi::adjustforexec(int32_t add, int32_t y, int32_t blankv) {
  // A blankv of 0 counts as unset and puts the line at -400. Points on or above the line get no
  // add; those below get all of it.
  const int32_t segline = blankv != 0 ? blankv : -400;
  if (y >= segline) return false;
  rxrec.f1 += add;
  rxrec.power += add;
  return true;
}

bool Tcalcsi::applyaddshare(int32_t x, int32_t y, double angle) {
  // The result tells whether f1 and power went through an adjustment, so form '3' can also answer
  // false.
  switch (rxrec.lensform) {
    case '4': adjustforvari(rxrec.add, x, y); return true;
    case '5': adjustfordegr(rxrec.add, angle); return true;
    case '3': return adjustforexec(rxrec.add, y, rxrec.blankv);
    default: return false;
  }
}

int32_t Tcalcsi::poweratangle(int32_t angle, int32_t base) const {
  return cylinmeridian(rxrec.Stdcyl, rxrec.StdShapeAxis, angle) + base;
}

double Tcalcsi::prismrelangle(double angle) const { return angle - rxrec.calcprismbase + 180.0; }

int32_t Tcalcsi::prismat(double relcos, int32_t dia) const {
  // No working prism needs no thickness, whatever the point.
  if (rxrec.calcprism == 0) return 0;
  // The distance runs from the radius less half of dia at relcos 1 to the radius plus half at -1.
  // Radius 3000 and dia 6000 give 0 to 6000, passed on as 0 to 120.
  const int32_t t = roundtoint(rxrec.calcprismradius - relcos * dia / 2.0);
  return prismthickness(rxrec.calcprism, roundtoint(t / 50.0), kStdIndex);
}

int32_t Tcalcsi::frontsagat(int32_t dia) {
  rxrecdefn& r = rxrec;
  if (!r.Lenticular) return sagfrompower(r.f1, dia, kStdIndex, r.Asphpercent);
  r.Bowlfsag = sagfrompower(r.f1, r.Bowldia, kStdIndex, r.Asphpercent);
  r.Bowlrsag = sagfrompower(r.carrier, r.Bowldia, kStdIndex, 100);
  // The carrier's sag inside the bowl is replaced by the bowl's own: 300 + 500 - 120 = 680. Both
  // bowl sags stay in rxrec, which is why this method is not const.
  return r.Bowlfsag + sagfrompower(r.carrier, dia, kStdIndex, 100) - r.Bowlrsag;
}

int32_t Tcalcsi::backsagat(int32_t dia) const {
  return sagfrompower(rxrec.f2, dia, kStdIndex, 100);
}

int32_t Tcalcsi::prismsaving() const {
  const rxrecdefn& r = rxrec;
  if (r.prismsub >= r.prismcentsub) return 0;
  int32_t b = r.prismcentsub - r.prismsub;
  // Forms other than '4' may save only half of the difference, rounded down.
  if (r.lensform != '4') b /= 2;
  int32_t c = 40;
  if (Durneveldata) {
    int32_t d = 40;
    if (r.worktodia && (Durneveldata->builtinthin != 0 || Durneveldata->blankh != 0)) {
      d = 80;
      if (Durneveldata->FullSizeUncuts) {
        if (r.power <= 200) d = 60;
        if (r.power <= 100) d = 40;
      }
    }
    // These caps also lower the 80 set above: power 110 ends at 60 and power 90 at 40. Powers up
    // to 75 take the fixed steps below whatever d is.
    if (r.power <= 125) d = std::min(d, 60);
    if (r.power <= 100) d = std::min(d, 40);
    if (r.power <= 0) c = 0;
    else if (r.power <= 25) c = 10;
    else if (r.power <= 50) c = 20;
    else if (r.power <= 75) c = 30;
    else c = d;
  }
  return std::min(c, b);
}

}  // namespace brevanth
