// rxrecdefn: one eye's calculation job record, with the small records it
// holds.
//
// The engine (lenscalc/engine/calcengine.h) keeps every input, intermediate and
// result of one eye here; callers fill the inputs directly or through the
// engine's setters and read the results back. Units: powers and prisms in
// 1/100 dioptre, lengths in 1/100 mm (except `nomdia`, `effdia` and the
// catalogue diameters, whole mm), index in 1/1000, angles in degrees, eye 0
// right and 1 left; -9999 means "none" where a field says so.
//
// Per-point values (Resultsdefn) are indexed 1 to 362 as the calculation
// counts its points: 1..360 are the shape points, 361 and 362 the two extra
// checks of a rimless frame. `clear` zeroes the whole record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "orderdb/calcresultsline.h"

namespace brevanth {

struct Resultsdefn {
  static constexpr int kPoints = 362;
  std::array<int32_t, kPoints> values{};

  // 1-based; an index outside 1..362 throws std::out_of_range.
  int32_t& operator[](int u) { return values.at(static_cast<size_t>(u - 1)); }
  int32_t operator[](int u) const { return values.at(static_cast<size_t>(u - 1)); }
};

struct xyzdefn {
  int32_t x = 0, y = 0, z = 0;
  // x, y and z as two-decimal texts separated by single blanks.
  std::string asstring() const;
};

// 128 angles of 37 points; point j of angle k is element 37k + j.
//
// Only a job asked for meshes fills them, so the points take memory from the
// first one written on: until then each reads as (0, 0, 0), and an engine
// (which holds two meshes) stays small to make and to clear.
struct twheeldefn {
  static constexpr int kAngles = 128;
  static constexpr int kRings = 37;

  class pointlist {
   public:
    static constexpr size_t kSize = size_t(kAngles) * kRings;
    pointlist() = default;
    pointlist(const pointlist& o)
        : stored_(o.stored_ ? std::make_unique<std::array<xyzdefn, kSize>>(*o.stored_) : nullptr) {}
    pointlist& operator=(const pointlist& o) {
      if (this != &o) *this = pointlist(o);
      return *this;
    }
    pointlist(pointlist&&) noexcept = default;
    pointlist& operator=(pointlist&&) noexcept = default;

    static constexpr size_t size() { return kSize; }
    const xyzdefn& operator[](size_t i) const { return stored_ ? (*stored_)[i] : kNone; }
    // Writing access: the points are made (all zero) when there are none yet.
    xyzdefn& operator[](size_t i) {
      if (!stored_) stored_ = std::make_unique<std::array<xyzdefn, kSize>>();
      return (*stored_)[i];
    }

   private:
    static constexpr xyzdefn kNone{};
    std::unique_ptr<std::array<xyzdefn, kSize>> stored_;
  };
  pointlist points;
};

// The other eye, as the prism-thinning check needs it.
struct Othereyedefn {
  int32_t lensform = 0;  // the lens-form code 1..5
  int32_t sph = 0, cyl = 0, axis = 0, add = 0;
};

// Progressive add table by 15-degree sector (1-based, 1..24).
struct OLDProgdefn {
  std::array<char, 8> Code{};
  int32_t Diameter = 0, Base = 0, Add = 0;
  std::array<int32_t, 24> DistPerCent{};
  std::array<int32_t, 24> AddPerCent{};
};

// Results worked out elsewhere that a caller lays over the engine's own.
struct CalcExternalResultsdefn {
  int32_t Cent_Subs = 0;
  std::array<int32_t, 360> Edge_Subs{};  // one per degree; Edge_Subs[0] is degree 1
  bool CurvesProvided = false;
  int32_t CurveA = 0, CurveB = 0;
  bool PrismProvided = false;
  int32_t Prismval = 0, PrismAng = 0;
  std::string BCERIN, BCERUP, Puckcode, Puckxcode, Blockcode, QASph, QACyl, QAAxis, QAAdd,
      QAprismin, QAPrismup, Gthk, BoxCthk, Thkp, Thka, Thnp, Thna, Kprvm, Kprva, Kprvmup,
      Kprvmin, Crib, Ellh;
};

struct rxrecdefn {
  int32_t eyecode = 0;
  int32_t sph = 0, cyl = 0;
  int32_t axis = 0;  // the driver mirrors it for the left eye
  int32_t add = 0;
  int32_t nomdia = 0;  // whole mm; 0 = work to the frame shape
  int32_t effdia = 0;  // whole mm; used instead of nomdia when smaller and not 0
  int32_t hprism = 0, hpbase = 0;
  int32_t vprism = 0, vpbase = 0;
  int32_t prismthinpercent = 0;
  int32_t prismthin = 0;  // positive base down, negative base up
  int32_t prism = 0, prismbase = 0;
  int32_t Deltafarx = 0, Deltafary = 0, Deltanearx = 0, Deltaneary = 0;
  int32_t farpd = 0, nearpd = 0;
  int32_t ht = 0;
  int32_t ocht = 0;
  int32_t shapea = 0, shapeb = 0, shapeed = 0, shapedbl = 0;
  int32_t framepd = 0;
  int32_t refindex = 0;
  int32_t ochtdir = 0;  // 1 above, 2 below, 9 from the blank's vertical position
  char htdir = 0;       // '0'..'4'
  char lensform = 0;    // '1' single vision .. '5' degressive
  std::string frametype;
  std::string corridor;
  std::string hpdir, vpdir;
  bool workprismfordecent = false;
  bool OCtobeondatum = false;
  bool BlockOffcentre = false;
  bool rotatingseg = false;
  bool worktodia = false;
  int32_t Prismthintobeappliedabove = 0;
  int32_t Segsize = 0;  // whole mm
  int32_t CalcSafetyAllowance = 0;
  int32_t Mindiasag = 0;
  bool FlexibleMaterial = false;
  int32_t sphminus = 0, cylminus = 0, axisminus = 0;
  int32_t sphplus = 0, cylplus = 0, axisplus = 0;
  int32_t Stdsph = 0, Stdcyl = 0;
  int32_t StdAxis = 0;
  int32_t StdShapeAxis = 0;
  int32_t ProdAxis = 0;
  int32_t decentprism = 0, decentprismbase = 0;
  int32_t calcprism = 0, calcprismbase = 0;
  int32_t calcprismradius = 0;
  int32_t front = 0;
  int32_t f1 = 0, f2 = 0;
  int32_t power = 0;
  int32_t startpower = 0;
  int32_t exacta = 0, exactb = 0;
  int32_t CurveA = 0, CurveB = 0;
  int32_t frontsag = 0, backsag = 0;
  int32_t prismsub = 0;
  int32_t efffront = 0;
  int32_t requestfront = 0;  // -9999 none
  int32_t requestcent = 0, requestedge = 0;
  int32_t Catf1 = 0, Catf2 = 0, CatCalcPrism = 0, CatCalcPrismBase = 0, CatCalcPrismradius = 0;
  int32_t catcentsub = 0;
  int32_t catdia = 0;  // under 100 whole mm; 0 means 70 mm
  int32_t catedge = 0;
  int32_t thisCatCentSub = 0, CatMinCentSub = 0, thisCatEdge = 0;
  int32_t reqdedge = 0;
  int32_t centsub = 0;
  int32_t prismcentsub = 0;
  int32_t thickedge = 0, thinedge = 0;
  int32_t thickedgeangle = 0, thinedgeangle = 0;
  int32_t decentrationbyprism = 0;
  int32_t msu = 0;
  int32_t calcmsu = 0;
  int32_t radius = 0;
  int32_t hmove = 0, vmove = 0;
  int32_t inset = 0;
  int32_t x = 0, y = 0;
  int32_t diasag = 0;
  int32_t diamsu = 0;
  double CatAngle = 0;
  bool blankpositionspecified = false;
  int32_t blankh = 0, blankv = 0;
  int32_t rotateup = 0;
  int32_t segtoppos = 0, OCpos = 0;
  int32_t SGOCUP = 0, SGOCIN = 0;
  int32_t Hdecmove = 0, Vdecmove = 0;
  int32_t Asphpercent = 0;
  double pdstep = 0;
  double maxcentsubangle = 0;
  double msuangle = 0;
  double angle = 0;
  std::string errormessage;
  Resultsdefn subchange;
  Resultsdefn calcedge;
  Resultsdefn mincent;
  Resultsdefn calccent;
  Resultsdefn catsubchange;
  Resultsdefn blankknifedia;
  Resultsdefn blankknifeedge;
  Resultsdefn CalculatedMSU;
  Resultsdefn edgesub;
  Resultsdefn shaperadius;
  Resultsdefn calcradius;
  int32_t minknifedia = 0, minknifeang = 0, minknifeedge = 0;
  int32_t zeroknifedia = 0;
  int32_t Ellh = 0, Ellw = 0;
  int32_t BetterPrismthin = 0;
  int32_t Minthkcderror = 0;
  bool Minthkcdnotposs = false;
  bool Ovaledgeerror = false;
  bool Flakyedge = false;
  int32_t Increaseforknife = 0;
  int32_t OvalIncrease = 0;
  int32_t PrismDecentfudge = 0;
  twheeldefn frontxyzdata, backxyzdata;
  int32_t CalcAllowance = 0;
  int32_t LongShapeRadius = 0;
  int32_t Reqx = 0, Reqy = 0;
  int32_t Boxht = 0, PDht = 0;
  int32_t PDHtAng = 0;
  int32_t Decx = 0, Decy = 0;
  bool TracedFrame = false;
  bool Fullrim = false;
  int32_t Fullrimallowance = 0;
  bool Lenticular = false;
  int32_t Bowldia = 0;
  int32_t carrier = 0;
  int32_t Bowlfsag = 0, Bowlrsag = 0, Carriersag = 0;
  Catresultsdefn Catsubs;
  bool KeepOrigsubs = false;
  bool Revformula = false;

  // Empties the texts and zeroes every other field. Made anew in place: the
  // record is large (its per-point lists), and a cleared copy assigned over
  // it would be made and written twice.
  void clear() {
    std::destroy_at(this);
    std::construct_at(this);
  }
};

}  // namespace brevanth
