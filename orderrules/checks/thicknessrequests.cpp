// Centre, edge and base-curve requests of the order input record: whether
// each eye's request suits its lens and frame, and the laboratory's standard
// edge filled in where the order asked for none.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/optics/vcaoptics.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/usersession.h"

namespace brevanth {

namespace {

// The standard edge a frame type reads in the edge rule; unknown types read
// the metal edge.
int32_t stdframeedge(int frametype) {
  switch (frametype) {
    case 0:
    case 5:
      return calcdefaults.StdEdgePlastic;
    case 2:
      return calcdefaults.StdEdgeSupra;
    case 3:
      return calcdefaults.StdEdgeRimless;
    case 4:
      return calcdefaults.StdEdgeThickSupra;
    case 6:
      return calcdefaults.StdEdgePlasticSafety;
    case 7:
      return calcdefaults.StdEdgeMetalSafety;
    case 8:
      return calcdefaults.StdEdgeThickRimless;
    default:
      return calcdefaults.StdEdgeMetal;
  }
}

// Every meridian below the minus limit (hundredths of a dioptre).
bool everymeridianbelow(int sph, int cyl, int limit) {
  return sph + cyl < limit && sph - cyl < limit;
}

// One eye's request as the rules read it.
struct thicknessrequest {
  std::string_view sph, cyl, cent, edge, base;
  int refindex;
  std::string_view eyelab;
};

// The edge and centre an eye's lens and frame need at least; empty when the
// request meets them.
std::string minimumrules(const tInputdefn& inp, const thicknessrequest& r,
                         std::string_view centrelab, std::string_view edgelab,
                         const userconstdefn& amess) {
  const bool bydiameter = strtointsafe(inp.shapesource) == 0;
  const int type = inp.frametypecode;
  std::string msg;
  if (!r.edge.empty() && !inp.Inpdefaults.LabUsesMinEdge) {
    const int s = strtohundredths(r.sph);
    const int c = strtohundredths(r.cyl);
    const bool minus = everymeridianbelow(s, c, inp.MinMinusEdge) && s <= inp.MinMinusEdge;
    int required;
    if (!minus) {
      required = bydiameter ? 0 : std::max(stdframeedge(type) - 30, calcdefaults.StdEdgeMetal);
    } else {
      // A minus lens reads the metal edge in a plastic frame, and never
      // less than 2.00 mm.
      required = bydiameter || type == 0 || type == 5 ? calcdefaults.StdEdgeMetal : stdframeedge(type);
      required = std::max(required, 200);
    }
    if (strtohundredths(r.edge) < required)
      msg = std::string(edgelab) + " " + amess.Inappropriatemess;
  }
  if (msg.empty() && !r.cent.empty()) {
    int required = 140;
    if (bydiameter && type == 6) required = calcdefaults.StdEdgePlasticSafety;
    if (bydiameter && type == 7) required = calcdefaults.StdEdgeMetalSafety;
    if (required < 200 && r.refindex < 1510) required = 200;
    if (strtohundredths(r.cent) < required)
      msg =
          std::string(centrelab) + " " + amess.Inappropriatemess + "(" + std::string(r.cent) + ")";
  }
  return msg;
}

// Whether the requested base curve suits the power at the standard index.
std::string baserule(const thicknessrequest& r, std::string_view baselab,
                     const userconstdefn& amess) {
  double factor = 1;
  const int s = calcstdpower(strtohundredths(r.sph), r.refindex, factor);
  const int c = calcstdpower(strtohundredths(r.cyl), r.refindex, factor);
  const int D = finddefaultbase(s, c, 90);
  const int b = strtohundredths(r.base);
  const int P = c < 0 ? s : s + c;
  const bool unsuitable =
      std::abs(b - D) > 400 || (P > 0 && b + 50 < P) || (P <= 0 && b - P < -1000);
  if (!unsuitable) return {};
  return std::string(r.eyelab) + " " + std::string(baselab) + "(" + std::string(r.base) + ") " +
         amess.Inappropriatemess;
}

}  // namespace

std::string tInputdefn::Inpcheckspecins(bool /*submitcheck*/, std::string_view rsplab,
                                        std::string_view lsplab, std::string_view centrelab,
                                        std::string_view edgelab, std::string_view baselab,
                                        const userconstdefn& amess, bool relaxed) {
  const std::string sp = " ";
  std::string msg;
  for (const auto& [eyelab, cent, edge, base] :
       {std::tuple{rsplab, &rcent, &redge, &rbase}, std::tuple{lsplab, &lcent, &ledge, &lbase}}) {
    const std::string eye = std::string(eyelab) + sp;
    checkvalue(msg, *cent, 0, 10, 0.1, eye + std::string(centrelab), amess);
    checkvalue(msg, *edge, 0, 10, 0.1, eye + std::string(edgelab), amess);
    checkvalue(msg, *base, 0, 20, 0.05, eye + std::string(baselab), amess);
  }
  const thicknessrequest right{rsph, rcyl, rcent, redge, rbase, rrefindex, rsplab};
  const thicknessrequest left{lsph, lcyl, lcent, ledge, lbase, lrefindex, lsplab};
  for (const thicknessrequest* r : {&right, &left}) {
    const bool isright = r == &right;
    if (msg.empty() && !r->cent.empty() && !r->edge.empty())
      msg = std::string(centrelab) + (isright ? " and " : " & ") + std::string(edgelab) + sp +
            amess.Centreandedgebothcannotbesetmess;
    // The left eye skips the minimum rules when the laboratory keeps its own
    // minimum edges; the right eye still applies its centre rule then.
    if (msg.empty() && (!r->cent.empty() || !r->edge.empty()) && !relaxed &&
        (isright || !Inpdefaults.LabUsesMinEdge))
      msg = minimumrules(*this, *r, centrelab, edgelab, amess);
    if (msg.empty() && !r->base.empty() && !relaxed) msg = baserule(*r, baselab, amess);
  }
  Specinserrlab = msg;
  return msg;
}

void tInputdefn::setreqedges(std::string& aRedge, std::string& aLedge, bool& setright,
                             bool& setleft, const usersessiondefn& usersessiondata, bool autoset) {
  const usersessiondefn& u = usersessiondata;
  const bool standardindex = rrefindex <= 1530 && lrefindex <= 1530;
  int E;
  switch (frametypecode) {
    case 0:
    case 1:
    case 5:
      E = 0;
      break;
    case 2:
      E = standardindex ? u.NSStdEdge : u.NSHighEdge;
      break;
    case 3:
      E = standardindex ? u.RLStdEdge : u.RLHighEdge;
      break;
    case 4:
      E = standardindex ? u.NDStdEdge : u.NDHighEdge;
      break;
    case 6:
      E = u.PSStdEdge;
      break;
    case 7:
      E = u.MSStdEdge;
      break;
    case 8:
      E = standardindex ? u.ATStdedge : u.ATHighEdge;
      break;
    default:
      return;
  }
  auto toset = [&](std::string_view cent, bool finished, std::string_view sph, std::string_view cyl,
                   std::string_view reqedge) {
    if (!trimstr(cent).empty() || finished) return false;
    const bool minus = !Inpdefaults.LabUsesMinEdge &&
                       everymeridianbelow(strtohundredths(sph), strtohundredths(cyl), MinMinusEdge);
    if (reqedge.empty()) return !(E == 0 && !autoset) && !minus;
    return strtohundredths(reqedge) + 50 < E && E != 0 && !minus;
  };
  const std::string standard = E == 0 ? std::string() : hundredthstostr(E);
  setright = toset(rcent, finright, rsph, rcyl, rreqedge);
  setleft = toset(lcent, finleft, lsph, lcyl, lreqedge);
  if (setright) aRedge = standard;
  if (setleft) aLedge = standard;
  redge = aRedge;
  ledge = aLedge;
}

}  // namespace brevanth
