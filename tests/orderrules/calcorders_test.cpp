// Both eyes of each fixture order (calcorders.h) through the per-eye driver,
// every figure the calculation gives held to the last digit: the results
// pair, the engines' job records, lists and logs, the shapes they worked on,
// and what the driver settles in the order and its trace. The expected
// figures were taken from the driver before its speed work.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/listfiles.h"
#include "foundation/qvrhash.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "orderrules/calc/calculateeyes.h"
#include "tests/orderrules/calcorders.h"
#include "tests/orderrules/calcordersexpected.h"

namespace brevanth {
namespace {

// One "name=value" line per figure. A list (per-point figures, shape points)
// is written as its values with runs of equal ones counted ("0*360") when
// that is short, else as the SHA-256 of that text, so the expected figures
// stay readable; `full` keeps every list written out, for a failure message.
class dump {
 public:
  void section(const std::string& name) {
    text_ += "[" + name + "]\n";
    full_ += "[" + name + "]\n";
  }
  void add(const char* name, int32_t v) { line(name, std::to_string(v)); }
  void add(const char* name, double v) { line(name, fmt::format("{:.17g}", v)); }
  void add(const char* name, bool v) { line(name, v ? "true" : "false"); }
  void add(const char* name, char v) { line(name, v == 0 ? std::string("#0") : std::string(1, v)); }
  void add(const char* name, const std::string& v) { line(name, v); }
  void add(const char* name, const Resultsdefn& v) {
    list(name, runs(v.values.begin(), v.values.end()));
  }
  void add(const char* name, const Catresultsdefn& v) {
    line(name, runs(v.Catdia.begin(), v.Catdia.end()) + " edge " + std::to_string(v.Catedge));
  }
  void add(const char* name, const twheeldefn& v) {
    std::string out;
    size_t i = 0;
    while (i < v.points.size()) {
      size_t j = i;
      while (j < v.points.size() && same(v.points[j], v.points[i])) ++j;
      out += fmt::format("{}{},{},{}*{}", out.empty() ? "" : " ", v.points[i].x, v.points[i].y,
                         v.points[i].z, j - i);
      i = j;
    }
    list(name, out);
  }
  // The lines of a list of texts, each written out.
  void add(const char* name, const StringList& v) {
    line(name, std::to_string(v.size()) + " lines");
    for (const std::string& s : v) {
      text_ += "  " + s + "\n";
      full_ += "  " + s + "\n";
    }
  }
  // The items of a list of texts as one list.
  void items(const char* name, const StringList& v) {
    std::string out;
    for (const std::string& s : v) out += s + "|";
    list(name, std::to_string(v.size()) + " items " + out);
  }
  const std::string& text() const { return text_; }
  const std::string& full() const { return full_; }

 private:
  static bool same(const xyzdefn& a, const xyzdefn& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  template <typename It>
  static std::string runs(It begin, It end) {
    std::string out;
    for (It i = begin; i != end;) {
      It j = i;
      while (j != end && *j == *i) ++j;
      out += (out.empty() ? "" : " ") + std::to_string(*i);
      if (j - i > 1) out += "*" + std::to_string(j - i);
      i = j;
    }
    return out;
  }
  void line(const char* name, const std::string& value) {
    text_ += std::string(name) + "=" + value + "\n";
    full_ += std::string(name) + "=" + value + "\n";
  }
  void list(const char* name, const std::string& values) {
    full_ += std::string(name) + "=" + values + "\n";
    if (values.size() <= 100) {
      text_ += std::string(name) + "=" + values + "\n";
    } else {
      text_ += std::string(name) + "=sha256 " + TQVRHash::MakeSHA2(values).substr(0, 16) + " of " +
               std::to_string(values.size()) + " characters\n";
    }
  }
  std::string text_, full_;
};

void addeye(dump& d, const teyeCalcresults& e) {
#define F(f) d.add(#f, e.f);
  F(errorstr) F(warnstr) F(centstr) F(thinstr) F(thickstr) F(thinanglestr) F(thickanglestr)
  F(msustr) F(msuimagefilename) F(xsectimagefilename) F(SFInvencode) F(SFManufname)
  F(SFLensname) F(SFManufcode) F(nominal) F(actual) F(effactual) F(blankdia) F(curve1)
  F(curve2) F(knifesat) F(zerosat) F(stdcyldiff) F(BlankHpos) F(BlankVpos) F(ProductionAxis)
  F(WorkedInset) F(Vmove) F(Hmove) F(sgocin) F(sgocup) F(PD) F(WorkPrism) F(WorkPrismAngle)
  F(HCLOC) F(OCAboveseg) F(SuggDecbyPrism) F(SuggPrismthin) F(Ringdia) F(Ringht) F(Ringsubs)
  F(Ringname) F(Ringseq) F(Ringtype) F(SFInventorycode) F(Reqx) F(Reqy) F(CalcAllowance)
  F(LongShapeRadius) F(LongShapeAngle) F(CatResults) F(Decentredinthedesign) F(DesignMSU)
  F(MSUResults) F(CribAxis)
#undef F
}

void addresults(dump& d, const tcalcresults& results) {
  d.section("right eye");
  addeye(d, *results.righteye);
  d.section("left eye");
  addeye(d, *results.lefteye);
  d.section("pair");
  d.add("WorkedtoDia", results.WorkedtoDia);
}

void addshape(dump& d, const tradiilist& s) {
#define F(f) d.add(#f, s.f);
  F(a) F(b) F(dbl) F(ed) F(fcirc) F(omacirc) F(edangle) F(longestradius) F(longestradiusangle)
  F(upper) F(lower) F(nasal) F(temporal) F(maxradius) F(maxradiusangle) F(invalidradiifound)
#undef F
  d.items("radiilist", StringList(s.radiilist));
  d.items("xlist", StringList(s.xlist));
  d.items("ylist", StringList(s.ylist));
}

void addengine(dump& d, const Tcalcsi& e) {
  const rxrecdefn& r = e.rxrec;
#define F(f) d.add(#f, r.f);
  F(eyecode) F(sph) F(cyl) F(axis) F(add) F(nomdia) F(effdia) F(hprism) F(hpbase) F(vprism) \
  F(vpbase) F(prismthinpercent) F(prismthin) F(prism) F(prismbase) F(Deltafarx) F(Deltafary) \
  F(Deltanearx) F(Deltaneary) F(farpd) F(nearpd) F(ht) F(ocht) F(shapea) F(shapeb) F(shapeed) \
  F(shapedbl) F(framepd) F(refindex) F(ochtdir) F(htdir) F(lensform) F(frametype) F(corridor) \
  F(hpdir) F(vpdir) F(workprismfordecent) F(OCtobeondatum) F(BlockOffcentre) F(rotatingseg) \
  F(worktodia) F(Prismthintobeappliedabove) F(Segsize) F(CalcSafetyAllowance) F(Mindiasag) \
  F(FlexibleMaterial) F(sphminus) F(cylminus) F(axisminus) F(sphplus) F(cylplus) F(axisplus) \
  F(Stdsph) F(Stdcyl) F(StdAxis) F(StdShapeAxis) F(ProdAxis) F(decentprism) F(decentprismbase) \
  F(calcprism) F(calcprismbase) F(calcprismradius) F(front) F(f1) F(f2) F(power) F(startpower) \
  F(exacta) F(exactb) F(CurveA) F(CurveB) F(frontsag) F(backsag) F(prismsub) F(efffront) \
  F(requestfront) F(requestcent) F(requestedge) F(Catf1) F(Catf2) F(CatCalcPrism) \
  F(CatCalcPrismBase) F(CatCalcPrismradius) F(catcentsub) F(catdia) F(catedge) F(thisCatCentSub) \
  F(CatMinCentSub) F(thisCatEdge) F(reqdedge) F(centsub) F(prismcentsub) F(thickedge) F(thinedge) \
  F(thickedgeangle) F(thinedgeangle) F(decentrationbyprism) F(msu) F(calcmsu) F(radius) F(hmove) \
  F(vmove) F(inset) F(x) F(y) F(diasag) F(diamsu) F(CatAngle) F(blankpositionspecified) F(blankh) \
  F(blankv) F(rotateup) F(segtoppos) F(OCpos) F(SGOCUP) F(SGOCIN) F(Hdecmove) F(Vdecmove) \
  F(Asphpercent) F(pdstep) F(maxcentsubangle) F(msuangle) F(angle) F(errormessage) F(subchange) \
  F(calcedge) F(mincent) F(calccent) F(catsubchange) F(blankknifedia) F(blankknifeedge) \
  F(CalculatedMSU) F(edgesub) F(shaperadius) F(calcradius) F(minknifedia) F(minknifeang) \
  F(minknifeedge) F(zeroknifedia) F(Ellh) F(Ellw) F(BetterPrismthin) F(Minthkcderror) \
  F(Minthkcdnotposs) F(Ovaledgeerror) F(Flakyedge) F(Increaseforknife) F(OvalIncrease) \
  F(PrismDecentfudge) F(frontxyzdata) F(backxyzdata) F(CalcAllowance) F(LongShapeRadius) F(Reqx) \
  F(Reqy) F(Boxht) F(PDht) F(PDHtAng) F(Decx) F(Decy) F(TracedFrame) F(Fullrim) \
  F(Fullrimallowance) F(Lenticular) F(Bowldia) F(carrier) F(Bowlfsag) F(Bowlrsag) F(Carriersag) \
  F(Catsubs) F(KeepOrigsubs) F(Revformula)
#undef F
#define F(f) d.add(#f, e.f);
  F(Indexconversion) F(ShapePoints) F(UsingChart) F(ExternalCurvesProvided)
  F(ExternalPrismProvided) F(ExternalResultsProvided) F(RoundBlank) F(rxstep) F(debugsource)
  F(warnlist) F(errorlist) F(debuglog)
#undef F
#define F(f) d.add(#f, e.DrawMSUSettings.f);
  F(DrawOval) F(DrawKnife) F(ConventionalEdge) F(DrawShapeCent) F(DrawPD) F(DrawPDht)
  F(DrawCribShape) F(ShowDims) F(Decx) F(Decy) F(corridor)
#undef F
  d.section("engine shape");
  addshape(d, *e.Radiilist);
  d.section("crib shape");
  addshape(d, *e.CribShape);
}

// What the driver settles in the order and its trace.
void addorder(dump& d, const tInputdefn& inp, const tradiilist& trace) {
#define F(f) d.add(#f, inp.f);
  F(framea) F(frameb) F(shapesource) F(framedbl) F(rhtdircode) F(lhtdircode) F(rrefindex)
  F(lrefindex) F(rlensform) F(llensform)
#undef F
  d.section("trace");
  addshape(d, trace);
}

class CalcOrders : public ::testing::Test {
 protected:
  void TearDown() override {
    // The language screen, labels and base-selection file are the process's:
    // the next test starts as the first call does.
    endcalcmessages();
    globalfrontcurvefile.reset();
  }
};

TEST_F(CalcOrders, EveryFigureOfBothEyesHeld) {
  for (test::calcorder order : test::kCalcOrders) {
    SCOPED_TRACE(test::calcordername(order));
    test::TempDir dir;
    test::writecalcfiles(dir);

    // As the session's calculation request runs it: engines of the driver's
    // own, which write their logs into the debug folder as they go.
    const std::unique_ptr<tQVRDatadefn> own = test::makecalcsession(dir);
    test::setcalcorder(*own, order);
    own->Makedebugfolder = dir.path().string() + "/debug";
    std::filesystem::create_directories(own->Makedebugfolder);
    const std::unique_ptr<tcalcresults> ownresults = test::makecalcresults(order);
    calculateeyes(own->inp, *own->inpshapelist, &own->inprangedatalist, *own, *ownresults, false);

    // With engines the caller supplies, so their records can be read.
    const std::unique_ptr<tQVRDatadefn> session = test::makecalcsession(dir);
    test::setcalcorder(*session, order);
    const std::unique_ptr<tcalcresults> results = test::makecalcresults(order);
    results->rightcalc = std::make_unique<Tcalcsi>();
    results->leftcalc = std::make_unique<Tcalcsi>();
    calculateeyes(session->inp, *session->inpshapelist, &session->inprangedatalist, *session,
                  *results, false);

    dump ownfigures, figures;
    addresults(ownfigures, *ownresults);
    addresults(figures, *results);
    EXPECT_EQ(ownfigures.text(), figures.text());
    dump ownorder, ordertext;
    addorder(ownorder, own->inp, *own->inpshapelist);
    addorder(ordertext, session->inp, *session->inpshapelist);
    EXPECT_EQ(ownorder.text(), ordertext.text());
    // The log files of the driver's own engines are the supplied engines' logs.
    for (const Tcalcsi* engine : {results->rightcalc.get(), results->leftcalc.get()}) {
      const std::string prefix = engine == results->rightcalc.get() ? "R_" : "L_";
      StringList logged;
      bool found = false;
      for (const auto& entry : std::filesystem::directory_iterator(own->Makedebugfolder)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        found = loadlistfromfile(logged, entry.path().string());
      }
      EXPECT_TRUE(found) << prefix;
      EXPECT_EQ(logged, engine->debuglog) << prefix;
    }

    addorder(figures, session->inp, *session->inpshapelist);
    figures.section("right engine");
    addengine(figures, *results->rightcalc);
    figures.section("left engine");
    addengine(figures, *results->leftcalc);
    EXPECT_EQ(figures.text(), test::calcordersexpected(order))
        << "every figure:\n" << figures.full();
    TearDown();
  }
}

}  // namespace
}  // namespace brevanth
