/*
 * Builds and tears down the engine for one eye and turns a caller's raw inputs into the job record
 * that the calculation steps read. The setters round or cut values and store them in rxrec, while
 * the frame setter also fits the engine's own shape. Nothing is calculated or checked for range
 * here. Since initrxrec clears the record, it has to run before the setters, and loadconfig needs
 * the eye code already in place.
 */
#include "lenscalc/engine/calcengine.h"

#include <atomic>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "foundation/textfiles.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/labfiles/chartfile.h"
#include "lenscalc/labfiles/frontcurvefile.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderdb/vocabularies.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// A hundredths value rounded to a step given in whole units (0.25 D, 0.50 mm).
int32_t roundtostep(int32_t value, double step) {
  // The inner rounding picks the number of steps, the outer one returns to hundredths: 137 at 0.25
  // is 5.48 steps, so 5, giving 125.
  return roundtoint(roundtoint(value / 100.0 / step) * step * 100.0);
}

// Cut down to a multiple of 0.10 mm.
int32_t cuttotenth(int32_t value) { return value / 10 * 10; }

// The thickness pass compares this number with the one in its per-thread memory; an address would
// not do, as a later engine may reuse it. The atomic keeps numbers distinct across threads,
// starting at 1.
uint64_t nextserial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

Tcalcsi::Tcalcsi()
    : Radiilist(std::make_unique<tradiilist>()),
      Chartfiledata(std::make_unique<Chartfiledefn>()),
      CribShape(std::make_unique<tradiilist>()),
      serial(nextserial()) {
  // As initrxrec leaves it: the record and the shape are new, hence clear,
  // and the engine counts 360 shape points.
  initoldprog();
  // The copy is taken once, so a global file set later does not reach this engine.
  if (globalfrontcurvefile) {
    frontcurvefile = std::make_unique<tfrontcurvefiledefn>();
    frontcurvefile->copyover(*globalfrontcurvefile);
    frontcurvefileloaded = true;
  }
}

// Defined here because the owned types are only forward-declared in the header and must be
// complete to be deleted.
Tcalcsi::~Tcalcsi() { writedebuglog(); }

void Tcalcsi::writedebuglog() {
  if (debugfolder.empty()) return;
  const std::string name = (debugsource.empty() ? std::string("Last") : debugsource) + "-calc.log";
  // The source is a job's name: it may only name a file inside the folder.
  if (auto path = SafeChild(NativePath(debugfolder), name)) savelisttofile(debuglog, path->string());
}

void Tcalcsi::initrxrec() {
  rxrec.clear();
  Radiilist->init();
  ShapePoints = 360;
}

int32_t Tcalcsi::getsafetyallowance() const {
  if (rxrec.worktodia) return 0;
  // A stored 0 means "not given", so only worktodia yields no allowance.
  return rxrec.CalcSafetyAllowance != 0 ? rxrec.CalcSafetyAllowance : calcdefaults.DefSafetyAllowance;
}

void Tcalcsi::setrxcalculation(int32_t cdia, int32_t ceffdia, int32_t csph, int32_t ccyl,
                               int32_t caxis, int32_t cadd, int32_t cpd, int32_t cht,
                               int32_t chtdircode) {
  rxrec.nomdia = cdia;
  rxrec.effdia = ceffdia;
  rxrec.sph = roundtostep(csph, 0.25);
  rxrec.cyl = roundtostep(ccyl, 0.25);
  rxrec.add = roundtostep(cadd, 0.25);
  rxrec.axis = caxis;
  rxrec.farpd = roundtostep(cpd, 0.5);
  rxrec.nearpd = rxrec.farpd;
  rxrec.ht = roundtostep(cht, 0.5);
  // Keeps only the first character of the number: 2 gives '2', but 12 would give '1'.
  rxrec.htdir = std::to_string(chtdircode).front();
}

void Tcalcsi::setprism(int32_t ccalcprism, int32_t ccalcprismdir, int32_t chprism,
                       std::string_view chprismdir, int32_t cvprism,
                       std::string_view cvprismdir) {
  rxrec.prism = ccalcprism;
  rxrec.prismbase = ccalcprismdir;
  rxrec.hprism = chprism;
  rxrec.hpdir = std::string(chprismdir);
  rxrec.vprism = cvprism;
  rxrec.vpdir = std::string(cvprismdir);
}

void Tcalcsi::setframe(std::string_view cframea, std::string_view cframeb,
                       std::string_view cframedbl, int32_t cframetypecode,
                       const tradiilist* radlist) {
  // The order matters: the radii are copied first, then fitted to the cut A and B, and findabed
  // must run before ed is read below.
  Radiilist->copyradii(radlist);
  rxrec.shapea = cuttotenth(strtohundredths(cframea));
  rxrec.shapeb = cuttotenth(strtohundredths(cframeb));
  Radiilist->amendshape(rxrec.shapea, rxrec.shapeb);
  Radiilist->findabed();
  rxrec.shapedbl = cuttotenth(strtohundredths(cframedbl));
  rxrec.shapeed = cuttotenth(Radiilist->ed);
  Radiilist->dbl = rxrec.shapedbl;
  rxrec.frametype = frametypetostr(cframetypecode);
}

void Tcalcsi::setlensdata(int32_t clensform, int32_t clensindex) {
  rxrec.lensform = std::to_string(clensform).front();
  rxrec.refindex = clensindex;
}

void Tcalcsi::setrequest(int32_t cfront, int32_t ccent, int32_t cedge) {
  // Centre and edge need no such marker, since the thickness pass takes their 0 as no request.
  rxrec.requestfront = cfront == 0 ? -9999 : cfront;
  rxrec.requestcent = ccent;
  rxrec.requestedge = cedge;
}

void Tcalcsi::setblank(int32_t cblankh, int32_t cblankv) {
  rxrec.blankpositionspecified = true;
  rxrec.blankh = cblankh;
  rxrec.blankv = cblankv;
}

void Tcalcsi::loadradiilist(const StringList* t) {
  if (t) Radiilist->load(t);
}

void Tcalcsi::loadconfig(const tcalcresultsconfigdefn& aconfig) {
  RoundBlank = aconfig.fullsize;
  const std::string& stockcent = rxrec.eyecode == 0 ? aconfig.rstockcent : aconfig.lstockcent;
  // Any other eye code takes just the blank setting. An empty text also leaves earlier external
  // results as they were.
  if (rxrec.eyecode != 0 && rxrec.eyecode != 1) return;
  if (!stockcent.empty()) {
    ExternalResultsProvided = true;
    ExternalResultsdata.Cent_Subs = strtohundredths(stockcent);
  }
}

void Tcalcsi::addlog(std::string_view s) { debuglog.emplace_back(s); }

}  // namespace brevanth
