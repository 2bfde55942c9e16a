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
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

namespace {

constexpr int32_t kStdIndex = 1498;

// Progressive add share by 15-degree sector 1..24 (sector k starts at k x 15 degrees).
constexpr int32_t kAddPerCent[24] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 15,
                                     22, 35, 55, 70, 85, 95, 95, 85, 60, 35, 12, 5};

std::string tab(std::string line) { return "\t" + line; }

// What one point of the pass has to say, kept as values so that its lines
// are only written for the point that sets the centre.
struct PointNotes {
  int32_t wholeangle = 0, power = 0, startpower = 0, front = 0;
  const char* addkind = nullptr;  // "Vari", "Degr", "Exec" when an add share applied
  int32_t addf1 = 0, addpower = 0;
  bool execinset = false;
  int32_t execdia = 0;
  bool thinner = false;
  int32_t thinneredge = 0;
  bool optimised = false, outsiderequest = false;
  int32_t requestedge = 0;
  bool framedge = false;
  int32_t framedgevalue = 0;
  bool askededge = false;
  int32_t askededgevalue = 0;
  bool durnevelmin = false;
  int32_t durnevelminvalue = 0;
  // The point's centre, once it sets the lens centre.
  double angle = 0, relangle = 0;
  int32_t diamsu = 0, reqdedge = 0, increase = 0, D = 0;
  int32_t frontsag = 0, f1 = 0, backsag = 0, f2 = 0, prismsub = 0, prismcentsub = 0;
  int32_t subchange = 0, centre = 0;
  bool lenticular = false;
  int32_t bowldia = 0, bowlfsag = 0, bowlrsag = 0, carrier = 0, carriersag = 0;
};

// The point that set the MSU so far.
struct MsuNotes {
  bool set = false;
  double angle = 0;
  int32_t radius = 0, X = 0, Y = 0, hmove = 0, vmove = 0, allowance = 0, msu = 0, x = 0, y = 0;
};

StringList msulines(const MsuNotes& m) {
  if (!m.set) return {};
  return {
      tab("Radius=" + hundredthstostrpadded(m.radius) + " @ " + floattostr2dp(m.angle) +
          " which is  X=" + hundredthstostrpadded(m.X) + " Y=" + hundredthstostrpadded(m.Y)),
      tab("Lens centre to be moved by X=" + hundredthstostrpadded(m.hmove) +
          " V=" + hundredthstostrpadded(m.vmove)),
      tab("Allowance=" + hundredthstostrpadded(m.allowance)),
      tab("MSU=" + hundredthstostr(m.msu) + " Disp.X=" + hundredthstostr(m.x) +
          " Disp.Y=" + hundredthstostr(m.y)),
  };
}

StringList centrelines(const PointNotes& n) {
  StringList lines;
  lines.push_back(tab("Thinnest edge at " + inttostrsafe(n.wholeangle)));
  lines.push_back(tab("Power here is " + hundredthstostr(n.power) + " (Startpower= " +
                      hundredthstostr(n.startpower) + ") F1=" + hundredthstostr(n.front)));
  if (n.addkind) {
    lines.push_back(tab(std::string(n.addkind) + " at angle " + floattostr2dp(n.angle) +
                        " Front adjusted so F1=" + hundredthstostr(n.addf1) + " Power to " +
                        hundredthstostr(n.addpower)));
  }
  if (n.execinset) lines.push_back(tab("Exec inset so dia changed to " + inttostrsafe(n.execdia)));
  if (n.thinner) lines.push_back(tab("Thinner Edge" + inttostrpadded6(n.thinneredge)));
  if (n.optimised) lines.push_back(tab("Optimise Edge as subs to make thicker"));
  if (n.outsiderequest)
    lines.push_back(tab("Outside request for edge of " + hundredthstostrpadded(n.requestedge)));
  if (n.framedge)
    lines.push_back(tab("Edge set to frame edge" + hundredthstostrpadded(n.framedgevalue)));
  if (n.askededge) lines.push_back(tab("Set to Asked Edge" + hundredthstostr(n.askededgevalue)));
  if (n.durnevelmin)
    lines.push_back(tab("Durnevel needs min. edge of " + hundredthstostr(n.durnevelminvalue)));
  lines.push_back(tab("Dia=" + hundredthstostr(n.diamsu) + "@" + floattostr2dp(n.angle)));
  lines.push_back(tab("Required Edge = " + hundredthstostr(n.reqdedge)));
  if (n.increase != 0) lines.push_back(tab("Increased by " + hundredthstostr(n.increase)));
  if (n.lenticular) {
    lines.push_back(tab("Bowl dia = " + inttostrsafe(n.bowldia) + " Bowl Front sag = " +
                        hundredthstostr(n.bowlfsag) + " Bowl Rear Sag = " +
                        hundredthstostr(n.bowlrsag) + " Carrier = " + hundredthstostr(n.carrier) +
                        " Carrier Sag = " + hundredthstostr(n.carriersag)));
  }
  lines.push_back(tab("Front sag=" + hundredthstostr(n.frontsag) + " F1=" + hundredthstostr(n.f1) +
                      " " + inttostrsafe(n.D)));
  lines.push_back(tab("Back sag=" + hundredthstostr(n.backsag) + " F2=" + hundredthstostr(n.f2) +
                      " F2 is Power - F1"));
  if (n.prismsub != 0) {
    lines.push_back(tab("Prism Sub=" + hundredthstostr(n.prismsub) +
                        " Relative Angle=" + floattostr2dp(n.relangle)));
    lines.push_back(tab("Prism Centresub=" + hundredthstostr(n.prismcentsub)));
  }
  lines.push_back(tab("Subs change=" + hundredthstostr(n.subchange) +
                      " is Front Sag + BackSag + Prism Centre - Prism Sub"));
  lines.push_back(tab("Centre=" + hundredthstostr(n.centre) + " @" + floattostr2dp(n.angle) +
                      " is Subs change + Required Edge"));
  return lines;
}

}  // namespace

int32_t Tcalcsi::findedge(int32_t Power, int32_t Dia, int32_t R) const {
  if (Durneveldata) {
    const int32_t row = std::clamp((Dia - 5000) / 500, 0, 8);
    const int32_t column = std::clamp(roundtoint(Power / 25.0) + 24, 0, 48);
    return Durneveldata->EdgeSubsChart[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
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
    return 0;
  }
}

void Tcalcsi::CheckRing(int32_t ringdia) {
  if (ringdia > 100) ringdia /= 100;
  if (Durneveldata) ringdia = std::max(ringdia, Durneveldata->MinUncutDia);
  if (rxrec.nomdia < ringdia) {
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
  const double h = c != 0 ? c * 50.0 : a * 50.0 + 50.0;
  for (int32_t i = 0; i < ShapePoints; ++i) {
    const double angle = (i * 360.0 + 360.0) / ShapePoints;
    const double cs = std::cos(angle * kDegree), sn = std::sin(angle * kDegree);
    double radius = h;
    const double x = h * cs, y = h * sn;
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
  if (sag == 0) return 0;
  auto curve = [&](double weight) {
    return roundtoint((index - 1000) / ((double(sag) * sag + weight * h * h) / (2.0 * sag)) *
                      10000.0);
  };
  if (asph == 100) return curve(1.0);
  const double d = dia / 100.0;
  int32_t result = curve((asph / 100.0 + 1.0 - (d - 32.0) / 600.0) / 2.0);
  if (result < 350) result = curve((asph / 100.0 + 1.0 - (d - 32.0) / 800.0) / 2.0);
  return result;
}

void Tcalcsi::initoldprog() {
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
  const int32_t k = angle / 15;
  const int32_t p = sector(k);
  const int32_t q = sector(k + 1);
  const int32_t e = roundtoint(p + (angle - 15.0 * k) / 15.0 * (q - p));
  double c = DefAddconstant;
  if (Durneveldata) c = Durneveldata->add_constant / 100.0;
  if (c == 0) c = 0.7;
  return roundtoint(c * e / 100.0 * add);
}

void Tcalcsi::adjustforvari(int32_t add, int32_t x, int32_t y) {
  const double a = vectorangle(x, y - rxrec.blankv);
  const int32_t s = roundtoint(addatangle(roundtoint(a), add) * Indexconversion);
  rxrec.f1 += s;
  rxrec.power += s;
}

void Tcalcsi::adjustfordegr(int32_t add, double angle) {
  const int32_t s = roundtoint(addatangle(roundtoint(angle), add) * Indexconversion);
  rxrec.f1 += s;
  rxrec.power += s - add;
}

bool Tcalcsi::adjustforexec(int32_t add, int32_t y, int32_t blankv) {
  const int32_t segline = blankv != 0 ? blankv : -400;
  if (y >= segline) return false;
  rxrec.f1 += add;
  rxrec.power += add;
  return true;
}

bool Tcalcsi::applyaddshare(int32_t x, int32_t y, double angle) {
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
  const int32_t t = roundtoint(rxrec.calcprismradius - relcos * dia / 2.0);
  return prismthickness(rxrec.calcprism, roundtoint(t / 50.0), kStdIndex);
}

int32_t Tcalcsi::frontsagat(int32_t dia) {
  rxrecdefn& r = rxrec;
  if (!r.Lenticular) return sagfrompower(r.f1, dia, kStdIndex, r.Asphpercent);
  r.Bowlfsag = sagfrompower(r.f1, r.Bowldia, kStdIndex, r.Asphpercent);
  r.Bowlrsag = sagfrompower(r.carrier, r.Bowldia, kStdIndex, 100);
  return r.Bowlfsag + sagfrompower(r.carrier, dia, kStdIndex, 100) - r.Bowlrsag;
}

int32_t Tcalcsi::backsagat(int32_t dia) const {
  return sagfrompower(rxrec.f2, dia, kStdIndex, 100);
}

int32_t Tcalcsi::prismsaving() const {
  const rxrecdefn& r = rxrec;
  if (r.prismsub >= r.prismcentsub) return 0;
  int32_t b = r.prismcentsub - r.prismsub;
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

void Tcalcsi::calculatesubs() {
  rxrecdefn& r = rxrec;
  const Durnevelcalcdefn* settings = Durneveldata;

  r.centsub = 0;
  r.msu = 0;
  r.msuangle = 0;
  r.maxcentsubangle = 0;
  if (r.requestedge != 0) addlog("Request edge =" + hundredthstostrpadded(r.requestedge));
  if (r.requestcent != 0) addlog("Request centre =" + inttostrpadded6(r.requestcent));
  const int32_t F = r.Fullrimallowance != 0 ? r.Fullrimallowance : DefFullrimAllowance;
  addlog("Fullrim allowance =" + inttostrpadded6(r.Fullrimallowance));
  const int32_t A = getsafetyallowance();
  r.CalcAllowance = A;
  r.Lenticular = false;
  addlog("Safety Allowance=" + hundredthstostr(r.CalcAllowance));
  int32_t n = ShapePoints;
  const bool rimless = r.frametype == "Rimless";
  if (rimless) {
    n += 2;
    addlog("Rimless");
  }
  r.Fullrim = r.frametype == "Plastic" || r.frametype == "Metal";
  addlog("Full rim=" + booltotruefalse(r.Fullrim));
  if (r.catdia == 0) r.catdia = 70;
  if (r.catdia < 100) r.catdia *= 100;

  int32_t H = 100;
  if (r.refindex < 1530) {
    H = 200;
    if (r.startpower < -400) H = 150;
    else if (r.startpower < -300) H = 160;
    else if (r.startpower < -200) H = 170;
    else if (r.startpower < -100) H = 190;
  }
  addlog("Material Minimum Centre=" + hundredthstostr(H));

  int32_t T = StdEdgeRimless;
  int32_t E;
  if (settings) {
    E = settings->FrameEdge;
    H = std::max(H, settings->Mincentresubs);
    if (rimless) T = settings->Rimlesssubs;
    if (r.frametype == "Thick Rimless") T = StdEdgeThickRimless;
    r.Lenticular = settings->Lensform == 'L' || settings->Lensform == 'O';
    addlog("Lenticular = " + booltotruefalse(r.Lenticular));
  } else {
    E = StdEdgePlastic;
    if (r.frametype == "Metal") E = StdEdgeMetal;
    else if (r.frametype == "Supra") E = StdEdgeSupra;
    else if (r.frametype == "Thick Supra") E = StdEdgeThickSupra;
    else if (r.frametype == "Plastic Cold") E = StdEdgePlastic;
    else if (r.frametype == "Plastic Safety") E = StdEdgePlasticSafety;
    else if (r.frametype == "Metal Safety") E = StdEdgeMetalSafety;
    if (r.frametype == "Thick Rimless") T = StdEdgeThickRimless;
  }
  addlog("Edge for frame type " + r.frametype + " = " + hundredthstostr(E));
  if (rimless || r.frametype == "Thick Rimless")
    addlog("Rimless thickness =" + hundredthstostrpadded(T));

  const bool lowindex = r.refindex < 1530;
  // The log describes the point that set the MSU and the one that set the
  // centre; their lines are written once the walk is over.
  MsuNotes msunotes;
  PointNotes kept;
  bool haskept = false;

  for (int32_t u = 1; u <= n; ++u) {
    const bool extra = u > ShapePoints;
    double angle = double(u) * 360.0 / ShapePoints;
    if (u == ShapePoints + 1) angle = 15;
    if (u == ShapePoints + 2) angle = 165;
    r.angle = angle;
    const double cs = std::cos(angle * kDegree), sn = std::sin(angle * kDegree);
    int32_t radius = findshaperadius(angle);
    if (extra) radius -= 150;
    r.radius = radius;
    r.shaperadius[u] = radius;
    const int32_t X = roundtoint(cs * radius), Y = roundtoint(sn * radius);
    r.x = X - r.hmove;
    r.y = Y - r.vmove;
    r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
    const int32_t whole = r.diasag / 100 * 100;
    if (r.diasag - whole >= 1 && r.diasag - whole <= 3) r.diasag = whole;
    r.diamsu = r.diasag + 2 * A;
    if (!extra && r.diamsu > r.msu) {
      r.msu = r.diamsu;
      r.msuangle = angle;
      r.LongShapeRadius = radius;
      msunotes = {true, angle, radius, X, Y, r.hmove, r.vmove, A, r.msu, r.x, r.y};
    }
    r.calcradius[u] = r.diasag / 2;
    // Known here already, so an MSU-only pass leaves it filled too.
    r.CalculatedMSU[u] = r.diamsu;
    if (Msucalc) continue;

    PointNotes notes;
    const int32_t wholeangle = roundtoint(angle);
    r.power = poweratangle(wholeangle, r.startpower);
    r.f1 = r.front;
    r.f2 = r.power - r.f1;
    notes.wholeangle = wholeangle;
    notes.power = r.power;
    notes.startpower = r.startpower;
    notes.front = r.front;

    if (applyaddshare(r.x, r.y, angle)) {
      notes.addkind = r.lensform == '4' ? "Vari" : r.lensform == '5' ? "Degr" : "Exec";
      notes.addf1 = r.f1;
      notes.addpower = r.power;
      if (r.lensform == '3' && r.blankh != 0) {
        r.x = roundtoint(cs * radius - r.hmove - r.blankh);
        r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
        r.calcradius[u] = r.diasag / 2;
        notes.execinset = true;
        notes.execdia = r.diasag;
      }
    }

    const double relangle = prismrelangle(angle);
    const double relcos = r.calcprism == 0 ? 0.0 : std::cos(relangle * kDegree);
    r.prismsub = prismat(relcos, r.diasag);

    int32_t P = r.power;
    if (r.lensform == '4' && r.power >= 0 && r.power <= 100 && angle >= 0 && angle <= 180) {
      P = angle >= 30 && angle <= 150 ? r.power + 25 : r.power + 50;
      if (angle >= 60 && angle <= 120) P -= 25;
    }

    r.reqdedge = findedge(P, r.diasag, r.refindex);
    int32_t J = r.reqdedge;
    int32_t K = r.reqdedge;
    if (lowindex && r.power <= 0) K = std::max(K, H);

    if (settings && settings->ThinnerEdge && r.reqdedge > 50) {
      r.reqdedge = roundtoint(r.reqdedge * 0.8);
      notes.thinner = true;
      notes.thinneredge = r.reqdedge;
      J = r.reqdedge;
    }

    if (r.reqdedge > 50) {
      int32_t L = prismsaving();
      if (r.reqdedge < L) L = r.reqdedge - 10;
      r.reqdedge -= L;
      if (r.reqdedge != J) {
        notes.optimised = true;
        J = r.reqdedge;
      }
    }

    // A request counts unless the frame is rimless and the point a regular one.
    auto requestrule = [&](int32_t computed, int32_t request) {
      if (request == 0 || (rimless && !extra)) return computed;
      if (request >= 0.75 * computed) return request;
      return roundtoint(0.75 * computed);
    };
    if (r.worktodia && r.requestedge != 0) r.reqdedge = r.requestedge;
    else r.reqdedge = requestrule(r.reqdedge, r.requestedge);
    if (r.reqdedge != J) notes.outsiderequest = true;
    K = requestrule(K, r.requestcent);
    if (lowindex && r.power <= 0) K = std::max(K, H);

    if (!r.worktodia) {
      int32_t M = E;
      if (rimless) M = extra ? T : StdEdgeMetal;
      if (settings && (settings->Enginecode == 9 || settings->Enginecode == 10)) r.reqdedge = M;
      if (r.reqdedge < M) {
        if (settings && settings->ThinnerEdge) {
          if (!(rimless && extra)) M -= 20;
          if (r.reqdedge < M) {
            r.reqdedge = M;
            notes.framedge = true;
          }
        } else {
          r.reqdedge = M;
          notes.framedge = true;
        }
        notes.framedgevalue = M;
      }
      if (r.requestedge != 0 && r.requestedge >= r.reqdedge - 50 && (!rimless || extra)) {
        r.reqdedge = r.requestedge;
        notes.askededge = true;
        notes.askededgevalue = r.reqdedge;
      }
    }

    if (settings && settings->Minedgesubs != 0 && settings->Minedgesubs > r.reqdedge) {
      r.reqdedge = settings->Minedgesubs;
      notes.durnevelmin = true;
      notes.durnevelminvalue = r.reqdedge;
    }

    if (r.PrismDecentfudge != 0) {
      r.x = roundtoint(cs * radius - (r.hmove + r.PrismDecentfudge));
      r.y = roundtoint(sn * radius - r.vmove);
      r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
    }
    if (r.TracedFrame && r.Fullrim) r.diasag -= F;
    const int32_t D = r.diasag;

    if (r.catdia != 0) {
      const int32_t C = r.catdia;
      const int32_t front = frontsagat(C);
      if (r.Lenticular) r.Carriersag = sagfrompower(r.carrier, C, kStdIndex, 100);
      const int32_t catprism = prismat(relcos, C);
      r.catsubchange[u] = front + backsagat(C) + r.prismcentsub - catprism;
      r.thisCatEdge = findedge(P, C, r.refindex);
      r.thisCatCentSub = std::max(r.catsubchange[u] + r.thisCatEdge, K);
      if (r.thisCatCentSub > r.catcentsub) {
        r.catcentsub = r.thisCatCentSub;
        r.catedge = r.thisCatEdge;
        r.Catf1 = r.f1;
        r.Catf2 = r.f2;
        r.CatAngle = angle;
        r.CatCalcPrismBase = r.calcprismbase;
        r.CatCalcPrism = r.calcprism;
        r.CatCalcPrismradius = r.calcprismradius;
        r.CatMinCentSub = K;
      }
    }

    r.frontsag = frontsagat(D);
    r.backsag = backsagat(D);
    r.prismsub = prismat(relcos, D);

    if (UsingChart) {
      r.subchange[u] =
          readcentrefromchart(r.diasag, r.power) + r.prismcentsub - r.prismsub - 100;
    } else {
      r.subchange[u] = r.frontsag + r.backsag + r.prismcentsub - r.prismsub;
    }
    r.CalculatedMSU[u] = r.diamsu;
    r.mincent[u] = K;
    r.calcedge[u] = r.reqdedge;
    r.edgesub[u] = r.reqdedge;

    int32_t c = r.subchange[u] + r.reqdedge;
    int32_t increase = 0;
    if (D < r.Mindiasag) {
      const int32_t R =
          frontsagat(r.Mindiasag) + backsagat(r.Mindiasag) + r.prismcentsub - r.prismsub;
      if (c - R < 10) {
        increase = 10 - (c - R);
        c = R + 10;
        r.calcedge[u] += increase;
      }
    }
    if (c < K) {
      increase = K - c;
      r.calcedge[u] += increase;
      c = K;
    }
    r.calccent[u] = c;

    if (c > r.centsub) {
      r.centsub = c;
      r.maxcentsubangle = angle;
      notes.angle = angle;
      notes.relangle = relangle;
      notes.diamsu = r.diamsu;
      notes.reqdedge = r.reqdedge;
      notes.requestedge = r.requestedge;
      notes.increase = increase;
      notes.D = D;
      notes.frontsag = r.frontsag;
      notes.f1 = r.f1;
      notes.backsag = r.backsag;
      notes.f2 = r.f2;
      notes.prismsub = r.prismsub;
      notes.prismcentsub = r.prismcentsub;
      notes.subchange = r.subchange[u];
      notes.centre = r.centsub;
      notes.lenticular = r.Lenticular;
      notes.bowldia = r.Bowldia;
      notes.bowlfsag = r.Bowlfsag;
      notes.bowlrsag = r.Bowlrsag;
      notes.carrier = r.carrier;
      notes.carriersag = r.Carriersag;
      kept = notes;
      haskept = true;
    }
  }

  debuglog.push_back("MSU calculation");
  for (std::string& line : msulines(msunotes)) debuglog.push_back(std::move(line));
  debuglog.push_back("Centre calculation");
  if (haskept)
    for (std::string& line : centrelines(kept)) debuglog.push_back(std::move(line));

  if (settings) {
    const int32_t c0 = r.centsub;
    if (settings->Mincentresubs != 0 && settings->Mincentresubs > r.centsub) {
      r.centsub = settings->Mincentresubs;
      addlog("Centre below minimum, increased to " + hundredthstostr(r.centsub));
    }
    if (settings->Forcecentre != 0 && settings->Forcecentre > r.centsub - 100) {
      r.centsub = settings->Forcecentre;
      addlog("Force centre=" + hundredthstostr(r.centsub));
    }
    if (r.Increaseforknife != 0 && settings->Forcecentre == 0) {
      r.centsub = r.Increaseforknife;
      addlog("Increased for knife to " + hundredthstostr(r.centsub));
    }
    const int32_t change = r.centsub - c0;
    if (std::abs(change) > 5)
      for (int32_t u = 1; u <= n; ++u) r.calcedge[u] += change;
  }
  r.f2 = r.power - r.front;
  r.exactb = r.Stdsph - r.front;
  r.exacta = r.exactb + r.Stdcyl;
}

}  // namespace brevanth
