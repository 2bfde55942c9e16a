// The thickness pass: every point of the shape walked for its MSU
// diameter, the edge it needs and the centre that edge costs; the largest
// centre is the lens's. The walk's log names the point that set the MSU
// and the one that set the centre.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/engine/subsmemo.h"
#include "lenscalc/engine/subsnotes.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

namespace {

// The pass's memory of the thread.
tsubsmemo& passmemo() {
  thread_local tsubsmemo memo;
  return memo;
}

// The same double to the bit (so -0 is not 0), as a kept value's argument
// must be.
bool same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

// One run of the pass over an engine; its steps share the frame's figures
// and the notes of the points that set the MSU and the centre.
class SubsPass {
 public:
  explicit SubsPass(Tcalcsi& engine)
      : e(engine), r(engine.rxrec), settings(engine.Durneveldata) {}

  void run();

 private:
  Tcalcsi& e;
  rxrecdefn& r;
  const Durnevelcalcdefn* settings;
  tsubsmemo& memo = passmemo();

  // The frame's figures, settled before the walk.
  int32_t F = 0;          // full-rim allowance
  int32_t A = 0;          // safety allowance
  int32_t n = 0;          // points walked: the shape's, two more for rimless
  bool rimless = false;
  int32_t H = 100;        // the material's minimum centre
  int32_t T = 0;          // rimless edge
  int32_t E = 0;          // the frame type's edge
  bool lowindex = false;

  tsubsmsunotes msunotes;
  tsubscentrenotes kept;
  // The last back sag across the catalogue diameter.
  tsagmemo catback;
  bool haskept = false;

  // One point of the walk. Every step sets what it hands on before the next
  // reads it; only the notes start afresh at each point.
  struct Point {
    int32_t u = 0;
    bool extra = false;  // one of the two rimless points
    double angle = 0, cs = 0, sn = 0;
    int32_t radius = 0;
    double relangle = 0, relcos = 0;
    int32_t P = 0;  // the power the edge is looked up for
    int32_t K = 0;  // the point's minimum centre
    tsubspointnotes notes;
  };

  // Where the pass asks for the prism thickness of a point.
  enum prismsite { kPrismAtPoint, kPrismAtCatalogue, kPrismAtCentre };
  // Tcalcsi::prismat at the point, kept for the next pass.
  int32_t prismat(const Point& p, prismsite site, int32_t dia);
  // A sag at the standard index, kept for the next pass.
  static int32_t sag(tsagmemo& m, int32_t power, int32_t dia, int32_t asph);

  void setupframe();
  // The point's place from the optical centre and its MSU diameter; false
  // when the pass works out the MSU only.
  bool place(Point& p);
  void power(Point& p);
  void edge(Point& p);
  void frameedge(Point& p);
  void catalogue(Point& p);
  void centre(Point& p);
  void writenotes();
  // The per-lens settings' minimum, forced and knife centres.
  void overridecentre();
};

void SubsPass::run() {
  r.centsub = 0;
  r.msu = 0;
  r.msuangle = 0;
  r.maxcentsubangle = 0;
  setupframe();
  if (memo.engine != e.serial) {
    memo.forget();
    memo.engine = e.serial;
  }
  const size_t points = static_cast<size_t>(n) + 1;
  if (memo.points.size() < points) memo.points.resize(points);
  // Radii read from another shape are read again, and add shares from
  // another progressive table worked out again.
  if (!(memo.shape == e.Radiilist->radiilist)) {
    memo.shape = e.Radiilist->radiilist;
    for (tsubspointmemo& m : memo.points) m.hasradius = false;
  }
  if (memo.addpercent != e.oldprogrec.AddPerCent) {
    memo.addpercent = e.oldprogrec.AddPerCent;
    for (tsubspointmemo& m : memo.points) m.hasshare = false;
  }
  Point p;
  for (int32_t u = 1; u <= n; ++u) {
    p.u = u;
    p.notes = tsubspointnotes{};
    if (!place(p)) continue;
    power(p);
    edge(p);
    catalogue(p);
    centre(p);
  }
  writenotes();
  if (settings) overridecentre();
  r.f2 = r.power - r.front;
  r.exactb = r.Stdsph - r.front;
  r.exacta = r.exactb + r.Stdcyl;
}

int32_t SubsPass::prismat(const Point& p, prismsite site, int32_t dia) {
  if (r.calcprism == 0) return e.prismat(p.relcos, dia);
  tprismmemo& m = memo.points[static_cast<size_t>(p.u)].prisms[site];
  if (!m.set || m.prism != r.calcprism || m.radius != r.calcprismradius || m.dia != dia ||
      !same(m.relcos, p.relcos)) {
    m.set = true;
    m.prism = r.calcprism;
    m.radius = r.calcprismradius;
    m.dia = dia;
    m.relcos = p.relcos;
    m.thickness = e.prismat(p.relcos, dia);
  }
  return m.thickness;
}

int32_t SubsPass::sag(tsagmemo& m, int32_t power, int32_t dia, int32_t asph) {
  if (!m.set || m.power != power || m.dia != dia || m.asph != asph) {
    m.set = true;
    m.power = power;
    m.dia = dia;
    m.asph = asph;
    m.sag = sagfrompower(power, dia, kStdIndex, asph);
  }
  return m.sag;
}

void SubsPass::setupframe() {
  if (r.requestedge != 0) e.addlog("Request edge =" + hundredthstostrpadded(r.requestedge));
  if (r.requestcent != 0) e.addlog("Request centre =" + inttostrpadded6(r.requestcent));
  F = r.Fullrimallowance != 0 ? r.Fullrimallowance : calcdefaults.DefFullrimAllowance;
  e.addlog("Fullrim allowance =" + inttostrpadded6(r.Fullrimallowance));
  A = e.getsafetyallowance();
  r.CalcAllowance = A;
  r.Lenticular = false;
  e.addlog("Safety Allowance=" + hundredthstostr(r.CalcAllowance));
  n = e.ShapePoints;
  rimless = r.frametype == "Rimless";
  if (rimless) {
    n += 2;
    e.addlog("Rimless");
  }
  r.Fullrim = r.frametype == "Plastic" || r.frametype == "Metal";
  e.addlog("Full rim=" + booltotruefalse(r.Fullrim));
  if (r.catdia == 0) r.catdia = 70;
  if (r.catdia < 100) r.catdia *= 100;

  H = 100;
  if (r.refindex < 1530) {
    H = 200;
    if (r.startpower < -400) H = 150;
    else if (r.startpower < -300) H = 160;
    else if (r.startpower < -200) H = 170;
    else if (r.startpower < -100) H = 190;
  }
  e.addlog("Material Minimum Centre=" + hundredthstostr(H));

  T = calcdefaults.StdEdgeRimless;
  if (settings) {
    E = settings->FrameEdge;
    H = std::max(H, settings->Mincentresubs);
    if (rimless) T = settings->Rimlesssubs;
    if (r.frametype == "Thick Rimless") T = calcdefaults.StdEdgeThickRimless;
    r.Lenticular = settings->Lensform == 'L' || settings->Lensform == 'O';
    e.addlog("Lenticular = " + booltotruefalse(r.Lenticular));
  } else {
    E = calcdefaults.StdEdgePlastic;
    if (r.frametype == "Metal") E = calcdefaults.StdEdgeMetal;
    else if (r.frametype == "Supra") E = calcdefaults.StdEdgeSupra;
    else if (r.frametype == "Thick Supra") E = calcdefaults.StdEdgeThickSupra;
    else if (r.frametype == "Plastic Cold") E = calcdefaults.StdEdgePlastic;
    else if (r.frametype == "Plastic Safety") E = calcdefaults.StdEdgePlasticSafety;
    else if (r.frametype == "Metal Safety") E = calcdefaults.StdEdgeMetalSafety;
    if (r.frametype == "Thick Rimless") T = calcdefaults.StdEdgeThickRimless;
  }
  e.addlog("Edge for frame type " + r.frametype + " = " + hundredthstostr(E));
  if (rimless || r.frametype == "Thick Rimless")
    e.addlog("Rimless thickness =" + hundredthstostrpadded(T));

  lowindex = r.refindex < 1530;
}

bool SubsPass::place(Point& p) {
  const int32_t u = p.u;
  p.extra = u > e.ShapePoints;
  // u x 360 / 360 is u: the usual 360 points spare the division.
  double angle = e.ShapePoints == 360 ? double(u) : double(u) * 360.0 / e.ShapePoints;
  if (u == e.ShapePoints + 1) angle = 15;
  if (u == e.ShapePoints + 2) angle = 165;
  p.angle = angle;
  r.angle = angle;
  tsubspointmemo& m = memo.points[static_cast<size_t>(u)];
  if (!m.hasradius || !same(m.radiusangle, angle)) {
    m.hasradius = true;
    m.radiusangle = angle;
    m.shaperadius = e.findshaperadius(angle);
  }
  int32_t radius = m.shaperadius;
  if (p.extra) radius -= 150;
  p.radius = radius;
  r.radius = radius;
  r.shaperadius[u] = radius;
  if (!m.placed || !same(m.angle, angle) || m.radius != radius || m.hmove != r.hmove ||
      m.vmove != r.vmove) {
    m.cs = degcos(angle);
    m.sn = degsin(angle);
    const int32_t X = roundtoint(m.cs * radius), Y = roundtoint(m.sn * radius);
    const int32_t x = X - r.hmove, y = Y - r.vmove;
    int32_t diasag = 2 * roundtoint(std::sqrt(double(x) * x + double(y) * y));
    const int32_t whole = diasag / 100 * 100;
    if (diasag - whole >= 1 && diasag - whole <= 3) diasag = whole;
    m.placed = true;
    m.angle = angle;
    m.radius = radius;
    m.hmove = r.hmove;
    m.vmove = r.vmove;
    m.X = X;
    m.Y = Y;
    m.x = x;
    m.y = y;
    m.diasag = diasag;
  }
  p.cs = m.cs;
  p.sn = m.sn;
  const int32_t X = m.X, Y = m.Y;
  r.x = m.x;
  r.y = m.y;
  r.diasag = m.diasag;
  r.diamsu = r.diasag + 2 * A;
  if (!p.extra && r.diamsu > r.msu) {
    r.msu = r.diamsu;
    r.msuangle = angle;
    r.LongShapeRadius = radius;
    msunotes = {true, angle, radius, X, Y, r.hmove, r.vmove, A, r.msu, r.x, r.y};
  }
  r.calcradius[u] = r.diasag / 2;
  // Known here already, so an MSU-only pass leaves it filled too.
  r.CalculatedMSU[u] = r.diamsu;
  return !e.Msucalc;
}

void SubsPass::power(Point& p) {
  tsubspointnotes& notes = p.notes;
  const double angle = p.angle;
  const int32_t wholeangle = roundtoint(angle);
  r.power = e.poweratangle(wholeangle, r.startpower);
  r.f1 = r.front;
  r.f2 = r.power - r.f1;
  notes.wholeangle = wholeangle;
  notes.power = r.power;
  notes.startpower = r.startpower;
  notes.front = r.front;

  bool shared;
  if (r.lensform == '4') {
    // The progressive share as applyaddshare gives it, the point's direction
    // and share kept between passes.
    tsubspointmemo& m = memo.points[static_cast<size_t>(p.u)];
    const int32_t dy = r.y - r.blankv;
    if (!m.directed || m.dx != r.x || m.dy != dy) {
      m.directed = true;
      m.dx = r.x;
      m.dy = dy;
      m.direction = e.variangle(r.x, r.y);
    }
    const double constant = e.addconstant();
    if (!m.hasshare || !same(m.sharedirection, m.direction) || m.shareadd != r.add ||
        !same(m.shareconversion, e.Indexconversion) || !same(m.shareconstant, constant)) {
      m.hasshare = true;
      m.sharedirection = m.direction;
      m.shareadd = r.add;
      m.shareconversion = e.Indexconversion;
      m.shareconstant = constant;
      m.share = e.varishare(r.add, m.direction);
    }
    r.f1 += m.share;
    r.power += m.share;
    shared = true;
  } else {
    shared = e.applyaddshare(r.x, r.y, angle);
  }
  if (shared) {
    notes.addkind = r.lensform == '4' ? "Vari" : r.lensform == '5' ? "Degr" : "Exec";
    notes.addf1 = r.f1;
    notes.addpower = r.power;
    if (r.lensform == '3' && r.blankh != 0) {
      r.x = roundtoint(p.cs * p.radius - r.hmove - r.blankh);
      r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
      r.calcradius[p.u] = r.diasag / 2;
      notes.execinset = true;
      notes.execdia = r.diasag;
    }
  }

  p.relangle = e.prismrelangle(angle);
  p.relcos = r.calcprism == 0 ? 0.0 : degcos(p.relangle);
  r.prismsub = prismat(p, kPrismAtPoint, r.diasag);

  p.P = r.power;
  if (r.lensform == '4' && r.power >= 0 && r.power <= 100 && angle >= 0 && angle <= 180) {
    p.P = angle >= 30 && angle <= 150 ? r.power + 25 : r.power + 50;
    if (angle >= 60 && angle <= 120) p.P -= 25;
  }
}

void SubsPass::edge(Point& p) {
  tsubspointnotes& notes = p.notes;
  r.reqdedge = e.findedge(p.P, r.diasag, r.refindex);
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
    int32_t L = e.prismsaving();
    if (r.reqdedge < L) L = r.reqdedge - 10;
    r.reqdedge -= L;
    if (r.reqdedge != J) {
      notes.optimised = true;
      J = r.reqdedge;
    }
  }

  // A request counts unless the frame is rimless and the point a regular one.
  auto requestrule = [&](int32_t computed, int32_t request) {
    if (request == 0 || (rimless && !p.extra)) return computed;
    if (request >= 0.75 * computed) return request;
    return roundtoint(0.75 * computed);
  };
  if (r.worktodia && r.requestedge != 0) r.reqdedge = r.requestedge;
  else r.reqdedge = requestrule(r.reqdedge, r.requestedge);
  if (r.reqdedge != J) notes.outsiderequest = true;
  K = requestrule(K, r.requestcent);
  if (lowindex && r.power <= 0) K = std::max(K, H);
  p.K = K;

  if (!r.worktodia) frameedge(p);

  if (settings && settings->Minedgesubs != 0 && settings->Minedgesubs > r.reqdedge) {
    r.reqdedge = settings->Minedgesubs;
    notes.durnevelmin = true;
    notes.durnevelminvalue = r.reqdedge;
  }
}

void SubsPass::frameedge(Point& p) {
  tsubspointnotes& notes = p.notes;
  int32_t M = E;
  if (rimless) M = p.extra ? T : calcdefaults.StdEdgeMetal;
  if (settings && (settings->Enginecode == 9 || settings->Enginecode == 10)) r.reqdedge = M;
  if (r.reqdedge < M) {
    if (settings && settings->ThinnerEdge) {
      if (!(rimless && p.extra)) M -= 20;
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
  if (r.requestedge != 0 && r.requestedge >= r.reqdedge - 50 && (!rimless || p.extra)) {
    r.reqdedge = r.requestedge;
    notes.askededge = true;
    notes.askededgevalue = r.reqdedge;
  }
}

void SubsPass::catalogue(Point& p) {
  if (r.PrismDecentfudge != 0) {
    r.x = roundtoint(p.cs * p.radius - (r.hmove + r.PrismDecentfudge));
    r.y = roundtoint(p.sn * p.radius - r.vmove);
    r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
  }
  if (r.TracedFrame && r.Fullrim) r.diasag -= F;
  if (r.catdia == 0) return;
  const int32_t C = r.catdia;
  tsubspointmemo& m = memo.points[static_cast<size_t>(p.u)];
  // The front's power at a point is the same in every pass; the back's
  // changes with the pass, and is mostly the neighbouring point's.
  const int32_t front = r.Lenticular ? e.frontsagat(C) : sag(m.catfront, r.f1, C, r.Asphpercent);
  if (r.Lenticular) r.Carriersag = sagfrompower(r.carrier, C, kStdIndex, 100);
  const int32_t catprism = prismat(p, kPrismAtCatalogue, C);
  r.catsubchange[p.u] = front + sag(catback, r.f2, C, 100) + r.prismcentsub - catprism;
  r.thisCatEdge = e.findedge(p.P, C, r.refindex);
  r.thisCatCentSub = std::max(r.catsubchange[p.u] + r.thisCatEdge, p.K);
  if (r.thisCatCentSub > r.catcentsub) {
    r.catcentsub = r.thisCatCentSub;
    r.catedge = r.thisCatEdge;
    r.Catf1 = r.f1;
    r.Catf2 = r.f2;
    r.CatAngle = p.angle;
    r.CatCalcPrismBase = r.calcprismbase;
    r.CatCalcPrism = r.calcprism;
    r.CatCalcPrismradius = r.calcprismradius;
    r.CatMinCentSub = p.K;
  }
}

void SubsPass::centre(Point& p) {
  const int32_t u = p.u;
  const int32_t K = p.K;
  const int32_t D = r.diasag;
  tsubspointmemo& m = memo.points[static_cast<size_t>(u)];
  // A lenticular front is made of three sags and sets the bowl's: worked out each time.
  r.frontsag = r.Lenticular ? e.frontsagat(D) : sag(m.frontsag, r.f1, D, r.Asphpercent);
  r.backsag = sag(m.backsag, r.f2, D, 100);
  r.prismsub = prismat(p, kPrismAtCentre, D);

  if (e.UsingChart) {
    r.subchange[u] =
        e.readcentrefromchart(r.diasag, r.power) + r.prismcentsub - r.prismsub - 100;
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
        e.frontsagat(r.Mindiasag) + e.backsagat(r.Mindiasag) + r.prismcentsub - r.prismsub;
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
  if (c <= r.centsub) return;

  r.centsub = c;
  r.maxcentsubangle = p.angle;
  tsubscentrenotes& notes = kept;
  static_cast<tsubspointnotes&>(notes) = p.notes;
  notes.angle = p.angle;
  notes.relangle = p.relangle;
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
  haskept = true;
}

void SubsPass::writenotes() {
  e.debuglog.push_back("MSU calculation");
  for (std::string& line : subsmsulines(msunotes)) e.debuglog.push_back(std::move(line));
  e.debuglog.push_back("Centre calculation");
  if (haskept)
    for (std::string& line : subscentrelines(kept)) e.debuglog.push_back(std::move(line));
}

void SubsPass::overridecentre() {
  const int32_t c0 = r.centsub;
  if (settings->Mincentresubs != 0 && settings->Mincentresubs > r.centsub) {
    r.centsub = settings->Mincentresubs;
    e.addlog("Centre below minimum, increased to " + hundredthstostr(r.centsub));
  }
  if (settings->Forcecentre != 0 && settings->Forcecentre > r.centsub - 100) {
    r.centsub = settings->Forcecentre;
    e.addlog("Force centre=" + hundredthstostr(r.centsub));
  }
  if (r.Increaseforknife != 0 && settings->Forcecentre == 0) {
    r.centsub = r.Increaseforknife;
    e.addlog("Increased for knife to " + hundredthstostr(r.centsub));
  }
  const int32_t change = r.centsub - c0;
  if (std::abs(change) > 5)
    for (int32_t u = 1; u <= n; ++u) r.calcedge[u] += change;
}

void Tcalcsi::calculatesubs() { SubsPass(*this).run(); }

}  // namespace brevanth
