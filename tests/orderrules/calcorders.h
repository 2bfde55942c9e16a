// The fixture orders of the calculation, shared by the order tests and the
// calculation benchmark: a files folder with a small lens catalogue, a
// session over it, and four orders for both eyes.
//
// - single vision: +4.00 both eyes, PDs 32/32, a 50 x 30 box frame (ED 52,
//   DBL 18) traced as the box shape, Plastic;
// - minus cylinder: -4.25 -1.75 x 15 / -4.00 -1.50 x 165 at 1.60, on a
//   traced 52 x 38 frame of 400 points, Metal;
// - progressive: +3.50 -0.50 x 90, add 2.00, at 1.60 on the same 400-point
//   trace, Plastic, heights 3.00 above the box centre;
// - blank with knife edge and oval: +4.00 at 1.60 on the same trace, cut
//   from a 70 mm semi-finished blank of the sibling product (a 0.50 mm knife
//   allowance, an oval cut of at least 53 mm) for both eyes.
//
// Nothing here needs a database. Helpers only: gtest-free, so the benchmark
// can use them.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/usersession.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

inline const char* kCalcLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "SV1,CR39,Clear,Std,Single,Single vision 1.498,0,0,0,0,1498,1,O,,SUP\n"
    "SV6,HI,Clear,Std,Single,Single vision 1.60,0,0,0,0,1600,1,O,,SUP\n"
    "BF1,CR39,Clear,Std,Bifocal,Flat top 28,0,0,0,0,1498,2,O,,SUP\n"
    "PC1,Polycarbonate,Clear,Std,Single,Polycarbonate,0,0,0,0,1586,1,O,,SUP\n"
    "PR6,HI,Clear,Std,Progressive,Progressive 1.60,0,0,0,0,1600,4,O,,SUP\n";

enum class calcorder { singlevision, minuscylinder, progressive, blankknifeoval };

inline const char* calcordername(calcorder order) {
  switch (order) {
    case calcorder::singlevision: return "single vision";
    case calcorder::minuscylinder: return "minus cylinder";
    case calcorder::progressive: return "progressive";
    case calcorder::blankknifeoval: return "blank with knife edge and oval";
  }
  return "";
}

inline constexpr calcorder kCalcOrders[] = {calcorder::singlevision, calcorder::minuscylinder,
                                            calcorder::progressive, calcorder::blankknifeoval};

// The files folder of the calculation: the lens catalogue and a logs folder.
inline void writecalcfiles(const TempDir& dir) {
  dir.write("logs/.keep", "");
  dir.write("Lenses.1", kCalcLenses);
}

// A session over the files folder, with the laboratory's allowance of 1.00 mm.
inline std::unique_ptr<tQVRDatadefn> makecalcsession(const TempDir& dir) {
  auto session = std::make_unique<tQVRDatadefn>(dir.path().string() + "/");
  session->Usersessiondata->LabSafetyAllowance = 100;
  return session;
}

// A rounded-rectangle frame, 52 x 38 mm, traced with 400 even points.
inline void settraced400(tradiilist& shape) {
  shape.clear();
  for (int i = 0; i < 400; ++i) {
    const double angle = i * 360.0 / 400.0;
    const double t = angle * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    // Superellipse |x/a|^4 + |y/b|^4 = 1.
    const double a = 2600, b = 1900;
    const double r =
        1.0 / std::pow(std::pow(std::abs(c) / a, 4) + std::pow(std::abs(s) / b, 4), 0.25);
    shape.addradiilist(angle, static_cast<int32_t>(std::lround(r)));
  }
}

// Per-lens settings of a 70 mm semi-finished blank with a 0.50 mm knife allowance.
inline std::unique_ptr<Durnevelcalcdefn> knifeblanksettings() {
  auto s = std::make_unique<Durnevelcalcdefn>();
  s->dataloaded = true;
  s->ClearForceValues();
  s->actualcurve = s->nominalcurve = 600;
  for (auto& row : s->EdgeSubsChart) row.fill(80);
  s->blankdia = 70;
  s->KnifeAllowance = 50;
  s->Mintrepandia = 5000;
  s->Minellhwithprism = s->Minellhwithoutprism = 53;
  return s;
}

// The single-vision order of a session just made: its input record and its trace.
inline void setsinglevisionorder(tQVRDatadefn& session) {
  tInputdefn& inp = session.inp;
  inp.rlenscode = inp.llenscode = "SV1";
  inp.rsph = inp.lsph = "+4.00";
  inp.rpd = inp.lpd = "32";
  inp.framea = "50";
  inp.frameb = "30";
  inp.framedbl = "18";
  inp.shapesource = "5";
  inp.frametypecode = 0;
  // The trace the engine would make of A, B and ED itself.
  Tcalcsi box;
  box.makeboxshape(50, 30, 52);
  session.inpshapelist = makeslot<tradiilist>();
  session.inpshapelist->copyradii(box.Radiilist.get());
}

// The order into a session just made: its input record and its trace.
inline void setcalcorder(tQVRDatadefn& session, calcorder order) {
  if (order == calcorder::singlevision) {
    setsinglevisionorder(session);
    return;
  }
  tInputdefn& inp = session.inp;
  inp.rlenscode = inp.llenscode = "SV6";
  inp.rpd = inp.lpd = "30";
  inp.rht = inp.lht = "3";
  inp.rhtdircode = inp.lhtdircode = 1;
  inp.framedbl = "18";
  inp.shapesource = "2";
  inp.frametypecode = 0;
  session.inpshapelist = makeslot<tradiilist>();
  settraced400(*session.inpshapelist);
  switch (order) {
    case calcorder::minuscylinder:
      inp.rsph = "-4.25";
      inp.rcyl = "-1.75";
      inp.raxis = "15";
      inp.lsph = "-4.00";
      inp.lcyl = "-1.50";
      inp.laxis = "165";
      inp.frametypecode = 1;
      break;
    case calcorder::progressive:
      inp.rlenscode = inp.llenscode = "PR6";
      inp.rsph = inp.lsph = "+3.50";
      inp.rcyl = inp.lcyl = "-0.50";
      inp.raxis = inp.laxis = "90";
      inp.radd = inp.ladd = "+2.00";
      inp.rnearpd = inp.lnearpd = "28.50";
      break;
    case calcorder::blankknifeoval:
      inp.rsph = inp.lsph = "+4.00";
      break;
    case calcorder::singlevision: break;
  }
}

// A new results pair for the order, with the per-lens settings it brings.
inline std::unique_ptr<tcalcresults> makecalcresults(calcorder order) {
  auto results = std::make_unique<tcalcresults>();
  if (order == calcorder::blankknifeoval) {
    results->rightDurneveldata = knifeblanksettings();
    results->leftDurneveldata = knifeblanksettings();
  }
  return results;
}

}  // namespace brevanth::test
