// The Rx range check: whether each eye's prescription and diameter can be
// supplied from its lens's ranges, and from which range.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "catalogue/dataobj.h"
#include "catalogue/lenstech.h"
#include "catalogue/rangegrid.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/vcablankchecks.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/calc/blankposition.h"
#include "orderrules/session/labconfiglimits.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// Frame types whose finished stock is held to the supra power limits or, with IntelligentSupra on,
// to a blank thickness check. The safety types 6 and 7 are among them.
bool limitedframe(int frametype) {
  return frametype == 2 || frametype == 3 || frametype == 4 || frametype == 6 || frametype == 7 ||
         frametype == 8;
}
bool safetyframe(int frametype) { return frametype == 6 || frametype == 7; }

std::string twodecimals(int hundredths) { return dotdecimal(hundredthstostr(hundredths)); }

// A value rounded to the nearest multiple of 0.50 mm (hundredths).
int tohalfmm(double hundredths) { return roundtoint(hundredths / 50.0) * 50; }

// Grid of a range line's rules.
void loadgrid(rangedefn& grid, const rangesdetaildefn& range, bool highcyl) {
  // The flag and the rules must be in the grid before `rulestodata` runs, since the call passes it
  // nothing else of the range.
  grid.highcyl = highcyl;
  splitdelimited(range.inrangestr, grid.rules, '|');
  grid.rulestodata(1);
}

// A power has to lie inside the grid's bounds and also have a cell value of 1. The cell is looked
// up only once the bounds hold.
bool gridholds(const rangedefn& grid, int sph, int cyl) {
  return grid.withinsetrange(sph, cyl) && grid.findsphcyldata(sph, cyl) == 1;
}

// The fields of one eye the check reads and writes.
struct rangeeye {
  // 0 is the right eye and 1 the left.
  int eyecode;
  const char* word;  // "Right" or "Left", translated when used
  // These are references into the order input, so a write here changes the order at once.
  std::string &lenscode, &manuf, &sph, &cyl, &add, &axis, &physicaldia, &decbyprism, &maxpossdia;
  std::string &hprism, &hprismdir, &vprism, &vprismdir, &sprism;
  std::string &pd, &nearpd, &ht, &boxht;
  int &catdia, &orddia, &lensform, &refindex, &labsupplyformcode, &htdircode;
  std::string& catsupp;
  bool &couldbefinished, &availableonlyinfinished;
  int wantedcentre;
  Rangecheckfaildefn& copy;
};

}  // namespace

bool tQVRDatadefn::leftpowerspecified() const { return !inp.lsph.empty() || !inp.lcyl.empty(); }

// A lens code alone makes the left eye entered, but `checkranges` tests an eye's ranges only when
// it also has a power.
bool tQVRDatadefn::leftentered() const { return !inp.llenscode.empty() || leftpowerspecified(); }

// Both short forms check finished and Rx ranges; this one also fixes the labels used in the
// messages.
void tQVRDatadefn::checkranges(StringList& errorlist) {
  checkranges(errorlist, true, true, "Sph", "Cyl", false, false);
}

void tQVRDatadefn::checkranges(StringList& errorlist, std::string_view sphlab,
                               std::string_view cyllab, bool assume_surface, bool apref70) {
  checkranges(errorlist, true, true, sphlab, cyllab, assume_surface, apref70);
}

namespace {

// The decentration (hundredths of a mm) to make by prism so that a blank of
// `catdia` covers the shape; 999999 when none up to `maxdec` does.
int decentrationbyprismsearch(tQVRDatadefn& session, int eyecode, int maxdec, int catdia,
                              int neededdia) {
  const tInputdefn& inp = session.inp;
  tdataobj* dataobj = session.dataobj.get();
  const tradiilist* shape = session.inpshapelist.get();
  // 999999 lies above every decentration tried, so callers can treat it as not found or simply
  // compare it with their limit.
  if (!shape) return 999999;
  const bool left = eyecode == 1;
  // The frame's own centre distance, taken to the nearest half millimetre: 6530 becomes 6550.
  const int framepd = tohalfmm(shape->a + shape->dbl);
  int pd = strtohundredths(left ? inp.lpd : inp.rpd);
  // A distance PD that reads as zero gives way to the near PD.
  if (pd == 0) pd = strtohundredths(left ? inp.lnearpd : inp.rnearpd);
  const int hdec = pdtodecentration(pd, framepd);
  const std::string& boxht = left ? inp.lboxht : inp.rboxht;
  const int height = strtohundredths(boxht.empty() ? (left ? inp.lht : inp.rht) : boxht);
  const int code = left ? inp.lhtdircode : inp.rhtdircode;
  // The height becomes a signed vertical decentration according to its direction code. With b 4000
  // and height 2200, code 3 gives 200, code 4 gives -200 and code 2 gives -2200; other codes keep
  // 2200.
  double v = height;
  if (code == 3) v = height - shape->b / 2.0;
  else if (code == 4) v = shape->b / 2.0 - height;
  else if (code == 2) v = -height;
  const int vdec = tohalfmm(v);
  lens_techdefn technical;
  if (dataobj) dataobj->ReadTechnicaldata(left ? inp.llenscode : inp.rlenscode, technical);
  const int allowance = glazeallowance(*session.Usersessiondata, technical, inp.squeezein == "1");
  // The gap between the size computed here at full decentration and the diameter the order asks
  // for. Adding it to the limit below puts both on the same footing: 7000 computed against 68 mm
  // needed gives 200.
  const int excess = shape->calcmsu(allowance, hdec, vdec) - neededdia * 100;
  // The sign makes each step reduce the decentration, whether it runs inwards or outwards.
  const int sign = hdec < 0 ? -1 : 1;
  // Steps of half a millimetre from zero return the smallest decentration that works. The blank
  // counts 1 mm less than its size: for 65 mm and an excess of 200, the computed size must fall
  // below 6600.
  for (int step = 0; step <= maxdec; step += 50) {
    if ((catdia - 1) * 100 + excess > shape->calcmsu(allowance, hdec - step * sign, vdec))
      return step;
  }
  return 999999;
}


// Finished stock only: finished ranges and no range that is made to order.
bool finishedonlylens(const tQVRDatadefn& session, const StringList& lines) {
  const usersessiondefn& u = *session.Usersessiondata;
  if (u.Labwithoutglazing && session.inp.ordertypecode == "11") return false;
  bool finished = false;
  for (const std::string& line : lines) {
    rangesdetaildefn range;
    range.simplerangesdecode(line);
    // One "V" line settles it, even after an "F" line has been seen.
    if (range.inrangetype == "V") return false;
    if (range.inrangetype == "F") finished = true;
  }
  return finished && !u.LabusesSamecodeforFinandRx;
}

// The smaller blank kept for later: decentred by prism, or 65 mm stock.
struct fallbackrange {
  // A `prism` of 0 means the blank is used without decentration, and `settle` then skips its
  // search.
  bool exists = false;
  int dia = 0;
  std::string supplier;
  int prism = 0;
};

// One eye against the session's range lines; every failure becomes one
// line of the error list. May switch `checkfinished` off for the rest of
// the call.
class eyerangecheck {
 public:
  // One object serves one eye, so the results of the walk start empty each time. The session, the
  // log, the error list and `checkfinished` are shared with the caller.
  eyerangecheck(tQVRDatadefn& session, rangeeye& e, StringList& errorlist, StringList& log,
                bool& checkfinished, bool finishedonentry, bool checkrx, std::string_view Sphlab,
                std::string_view Cyllab, bool apref70, int prism)
      : session(session), e(e), errorlist(errorlist), log(log), checkfinished(checkfinished),
        finishedonentry(finishedonentry), checkrx(checkrx), Sphlab(Sphlab), Cyllab(Cyllab),
        apref70(apref70), prism(prism), inp(session.inp), u(*session.Usersessiondata),
        limits(labconfiglimits()), mess(session.messdata.inpmess), lines(session.inprangedatalist) {}

  void run();

 private:
  tQVRDatadefn& session;
  rangeeye& e;
  StringList& errorlist;
  StringList& log;
  bool& checkfinished;
  const bool finishedonentry, checkrx;
  const std::string_view Sphlab, Cyllab;
  const bool apref70;
  const int prism;
  tInputdefn& inp;
  const usersessiondefn& u;
  const tlabconfiglimits& limits;
  const userconstdefn& mess;
  const StringList& lines;

  // The eye's order.
  int frametype = 0;
  bool hasshape = false;
  // Powers, add and decentration are in hundredths, while `needed` is in whole millimetres.
  // Comparing the two takes a factor of 100.
  int sph = 0, cyl = 0, add = 0, needed = 0, axis = 0, askeddec = 0;
  bool plus = false, safetybroken = false;
  std::string invalidpowerhead;

  // What the walk over the range lines found.
  bool seenF = false, seenV = false, powerknown = false;
  bool anyadd = false, anyprism = false, anypower = false, thicknessfailed = false;
  // `largest` is the biggest usable blank seen, whatever its power. `fittingdia` is the last blank
  // too small for the eye whose grid holds the power.
  int largest = 0, fittingdia = 0;
  std::string largestsupplier, keptmaxprism, neededtext;
  StringList usable;
  fallbackrange fallback;
  bool taken = false;
  int prismdec = 0;

  // One range line; true when the eye takes it.
  bool tryrange(const std::string& line);
  // A range smaller than the eye needs: the decentration by prism it allows,
  // or the allowance a finished lens may fall short by.
  void shortrange(const rangesdetaildefn& range, int rangedia, int neededhere, int maxprism,
                  int& rangeprismdec, int& finallowance);
  bool addpasses(const rangesdetaildefn& range) const;
  bool powerpasses(const rangesdetaildefn& range, bool knownbefore);
  // The decentration by prism and the smaller blank settled; true when failed.
  bool settle();
  // The error line of a failed eye.
  std::string failureline();
};

// The steps depend on each other: the order is read, the range lines are walked, `settle` picks
// the blank, and only then can `failureline` explain a failure.
void eyerangecheck::run() {
  frametype = inp.frametypecode;
  hasshape = strtointsafe(inp.shapesource) != 0;
  sph = strtohundredths(e.sph);
  cyl = strtohundredths(e.cyl);
  const std::string cylpart = e.cyl.empty() ? std::string() : std::string(Cyllab) + ":" + e.cyl;
  // Both sph and sph + cyl must lie within the safety limits: sph 400 with cyl -200 tests 400 and
  // 200, and the cylinder's size on its own. A break skips the walk over the ranges altogether.
  safetybroken =
      safetyframe(frametype) &&
      (sph > limits.SafetyMaxPower || sph + cyl > limits.SafetyMaxPower ||
       sph < limits.SafetyMinPower || sph + cyl < limits.SafetyMinPower ||
       std::abs(cyl) > limits.SafetyMaxCyl);
  // The bracket is left open on purpose; whoever uses this head adds the rest and closes it.
  invalidpowerhead =
      session.getmess("Invalid Power") + " (" + std::string(Sphlab) + ":" + e.sph + " " + cylpart + " ";

  // Without range lines only the safety limits can fail the eye. The return comes before the
  // resets below, so the catalogue diameter and supplier already in the order stay as they were.
  if (lines.empty()) {
    log.push_back("No range data");
    if (safetybroken) {
      const std::string diapart =
          e.physicaldia.empty() ? std::string() : mess.Diametermess + ":" + e.physicaldia;
      errorlist.push_back(invalidpowerhead + diapart + ")");
    }
    return;
  }

  e.catdia = 0;
  e.catsupp.clear();
  e.couldbefinished = false;
  add = strtohundredths(e.add);
  needed = strtointrounded(e.physicaldia);
  axis = strtointrounded(e.axis);
  askeddec = strtohundredths(e.decbyprism);
  plus = sph > 0 || sph + cyl > 0;

  // Finished stock is considered only for an eye without add or prism.
  bool finishedpossible = add == 0 && prism == 0;
  // With IntelligentSupra on, the power limits are passed over and `tryrange` checks the blank's
  // thickness instead.
  if (limitedframe(frametype) && !session.SupraData.IntelligentSupra) {
    const bool breaks = sph - cyl > limits.SupraLimitMax || sph + cyl > limits.SupraLimitMax ||
                        sph - cyl < limits.SupraLimitMin || sph + cyl < limits.SupraLimitMin;
    if (breaks && !inp.NoRangecheck) finishedpossible = false;
  }
  // This switches off the caller's flag as well, which is why `checkranges` sets it again before
  // the left eye.
  if (!finishedpossible) checkfinished = false;

  const bool examine = (checkfinished || checkrx) && !safetybroken;
  // The first line that `tryrange` takes ends the walk, so the order of the range lines decides
  // which blank is chosen.
  for (size_t index = 0; examine && index < lines.size(); ++index)
    if (tryrange(lines[index])) break;

  e.maxpossdia = inttostrsafe(largest);
  // An eye with a blank settled adds no error, nor does one for which neither kind of range is
  // being checked any more.
  if (!settle() || !(checkrx || checkfinished)) return;

  // The largest blank is recorded for an eye outside the ranges, but the error line below is still
  // added.
  if (u.AllowOutsiderange && e.catdia == 0 && largest != 0) {
    e.catdia = largest;
    e.catsupp = largestsupplier;
  }
  errorlist.push_back(session.getmess(e.word) + " " + failureline());
}

bool eyerangecheck::tryrange(const std::string& rangeline) {
  rangesdetaildefn range;
  range.rangesdecode(rangeline);
  const std::string& type = range.inrangetype;
  // Noted before the usable test, because the later steps need to know that such a line exists
  // even when it is not tried.
  if (type == "F") seenF = true;
  if (type == "V") seenV = true;
  // Type "S" is never used and type "O" only when ordering ranges are considered. "F" and "V"
  // follow their own switches.
  const bool isusable = !(type == "F" && !checkfinished) && !(type == "V" && !checkrx) &&
                        type != "S" && !(type == "O" && !session.ConsiderOrderingRange);
  const int allow65 = u.LabpicksSmallestdia ? 0 : session.Subs_Saving;
  if (!isusable) return false;
  const int rangedia = strtointrounded(range.india);
  // Counted before add, prism and power are tested, so the maximum named in a message may belong
  // to a range that fails them. On equal sizes the first supplier stays.
  if (rangedia > largest) {
    largest = rangedia;
    largestsupplier = range.insupplier;
  }
  // The fitting allowance comes off both sides and loses its fraction: 70 needed with 1.5 gives 70
  // - 2 * 1 = 68.
  const int neededhere =
      u.UserCheckOpticalDia ? needed - 2 * static_cast<int>(strtofloatsafe(range.infitth)) : needed;
  int rangeprismdec = askeddec;
  int finallowance = 0;
  const int maxprism = strtohundredths(range.inprism);

  if (rangedia < neededhere)
    shortrange(range, rangedia, neededhere, maxprism, rangeprismdec, finallowance);
  // Stored even when the blank turns out too small, so that `powerpasses` can later tell which
  // diameter holds the power.
  usable.push_back(range.india + "=" + range.inrangestr);
  if (rangedia < neededhere) {
    // Decentration counts twice, once for each side: a 65 mm blank moved by 300 reaches 6500 + 600
    // = 7100 and so covers 70 mm.
    const bool reach = range.inprismfordecentration && hasshape &&
                       rangedia * 100 + 2 * std::max(rangeprismdec, askeddec) >= neededhere * 100;
    if (!reach && finallowance == 0) return false;
  }
  // Kept so that `powerpasses` can put the old value back when the power lies outside this range.
  const bool knownbefore = powerknown;
  powerknown = true;

  const bool addpassed = addpasses(range);
  anyadd = anyadd || addpassed;

  // A maximum of 0 sets no limit.
  const bool prismpassed = maxprism == 0 || maxprism >= prism;
  if (!prismpassed) keptmaxprism = range.inprism;
  anyprism = anyprism || prismpassed;

  bool powerpassed = true;
  if (addpassed && prismpassed) powerpassed = powerpasses(range, knownbefore);
  // A power not tested because the add or prism failed counts as passed.
  anypower = anypower || powerpassed;
  bool serves = addpassed && prismpassed && powerpassed;

  bool thicknessran = false;
  // A finished blank for a limited frame must also pass the thickness check. Its outcome goes to
  // the log either way, and a failure is remembered for the error text.
  if (serves && hasshape && limitedframe(frametype) && session.SupraData.IntelligentSupra &&
      type == "F") {
    int catalogue = 0;
    const bool ok = blankthicknesscheck(sph, cyl, 0, 0, prism != 0, rangedia, e.refindex,
                                        e.wantedcentre,
                                        session.SupraData.IntelligentSupraAllow, catalogue);
    log.push_back(inttostrsafe(rangedia) + "=" + (ok ? "TRUE" : "FALSE") + "Rx=" +
                  twodecimals(e.wantedcentre) + " Cat=" + twodecimals(catalogue));
    thicknessran = true;
    if (!ok) thicknessfailed = true;
    serves = ok;
  }
  // A plus finished blank under 65 mm is set aside when the substance check allows it, and the
  // walk goes on to later lines. An earlier thickness pass stands in for that check. The first
  // blank set aside here is kept.
  if (serves && hasshape && rangedia < 65 && plus && !u.LabpicksSmallestdia && type == "F" &&
      allow65 != 0) {
    int stock = 0, blank = 0, saving = 0;
    if (thicknessran || edgesubstancecheck(sph, cyl, 0, 0, prism != 0, 65, rangedia,
                                           e.refindex, allow65, stock, blank, saving)) {
      if (!fallback.exists) fallback = {true, rangedia, range.insupplier, 0};
      log.push_back(inttostrsafe(rangedia) + " Can use 65 stock instead");
      return false;
    }
  }
  if (!serves) return false;
  // A blank of up to 70 mm that needs decentration waits as the fallback, so a later line that is
  // large enough can still be taken. Each new one replaces the last.
  if (rangedia < neededhere && rangedia <= 70 && rangeprismdec != 0) {
    fallback = {true, rangedia, range.insupplier, type == "F" ? 0 : rangeprismdec};
    return false;
  }
  // Still too small after the finished allowance: needed 72, allowance 2 and a 70 mm blank gives
  // 70 > 70, which is false, so that blank is taken. With `apref70`, a blank above 70 mm does not
  // displace a fallback already held.
  if (neededhere - finallowance > rangedia) {
    if (rangeprismdec != 0 && (!apref70 || !fallback.exists || rangedia <= 70))
      fallback = {true, rangedia, range.insupplier, rangeprismdec};
    return false;
  }
  e.catdia = rangedia;
  e.catsupp = range.insupplier;
  taken = true;
  if (type == "F" && add == 0 && prism == 0) e.couldbefinished = true;
  return true;
}

void eyerangecheck::shortrange(const rangesdetaildefn& range, int rangedia, int neededhere,
                               int maxprism, int& rangeprismdec, int& finallowance) {
  rangedefn grid;
  loadgrid(grid, range, false);
  if (gridholds(grid, sph, cyl)) fittingdia = rangedia;
  // Decentration is worked out here only if the line permits it and the order names none. Without
  // `apref70` this grid must also hold the power.
  const bool bydecentration = (apref70 || fittingdia == rangedia) &&
                              range.inprismfordecentration && askeddec == 0;
  if (bydecentration) {
    // The search starts from 10.00 mm, which stands when the range sets no maximum prism.
    rangeprismdec = 1000;
    if (maxprism != 0 && maxprism > prism) {
      // Going down in half millimetres, the first value that keeps ordered plus induced prism
      // strictly below the maximum is the largest allowed. With a maximum of 300 and 100 ordered,
      // the induced prism must be under 200.
      for (int dec = 1000; dec >= 0; dec -= 50) {
        int induced = 0, inducedbase = 0;
        calcdecentrationprism(dec, 0, sph, cyl, axis, induced, inducedbase, e.eyecode);
        if (prism + induced < maxprism) {
          rangeprismdec = dec;
          break;
        }
      }
    }
  } else if (u.FinishedWigglelimit != 0 && range.inrangetype == "F" &&
             neededhere - u.FinishedWigglelimit <= rangedia) {
    // The allowance is exactly the shortfall: needed 70, limit 2 and a 68 mm blank give 2.
    finallowance = neededhere - rangedia;
  }
}

bool eyerangecheck::addpasses(const rangesdetaildefn& range) const {
  bool addpassed = false;
  if (!range.inlowadd1.empty() && !range.inuppadd1.empty()) {
    const int low = strtohundredths(range.inlowadd1), upp = strtohundredths(range.inuppadd1);
    addpassed = add >= low && add <= upp;
    // A zero add outside the band can still pass, for lens form 1, for form 5 when the band is a
    // single value, or when no sphere is given.
    if (!addpassed && add == 0)
      addpassed = e.lensform == 1 || (e.lensform == 5 && range.inlowadd1 == range.inuppadd1) ||
                  e.sph.empty();
  } else {
    // Without a complete first band, only a zero add passes at this point.
    addpassed = add == 0;
  }
  // The second band can only turn a failure into a pass. Unless it is narrower than 0.50, the add
  // must lie a whole number of half dioptres above its low end: from 100 to 300, 150 passes but
  // 175 does not.
  if (!range.inlowadd2.empty() && !range.inuppadd2.empty()) {
    const int low = strtohundredths(range.inlowadd2), upp = strtohundredths(range.inuppadd2);
    if (add != 0 && add >= low && add <= upp && low > 0 &&
        (upp - low < 50 || (add - low) % 50 == 0))
      addpassed = true;
  }
  return addpassed;
}

bool eyerangecheck::powerpasses(const rangesdetaildefn& range, bool knownbefore) {
  rangedefn grid;
  // The division drops the remainder, so the high cylinder rules start at 825, where 825 / 25 =
  // 33.
  loadgrid(grid, range, u.LabRespectMaxCyl && std::abs(cyl) / 25 > 32);
  // Inside the bounds the cell alone decides, and `powerknown` stays true even when it refuses the
  // power.
  if (grid.withinsetrange(sph, cyl)) return grid.findsphcyldata(sph, cyl) == 1;
  powerknown = knownbefore;
  // A smaller range that holds the power tells what diameter it needs.
  for (size_t k = 0; k + 1 < usable.size(); ++k) {
    const std::string& item = usable[k];
    const size_t eq = item.find('=');
    rangesdetaildefn earlier;
    earlier.inrangestr = item.substr(eq + 1);
    rangedefn earliergrid;
    loadgrid(earliergrid, earlier, false);
    if (gridholds(earliergrid, sph, cyl)) {
      powerknown = true;
      neededtext = item.substr(0, eq);
    }
  }
  return false;
}

bool eyerangecheck::settle() {
  // The fallback counts only when the walk took no line outright.
  if (!taken && fallback.exists) {
    e.catdia = fallback.dia;
    e.catsupp = fallback.supplier;
    prismdec = fallback.prism;
    taken = true;
  }
  // This summary belongs to the session and is rewritten for each eye; `checkranges` copies what
  // it needs before the next one.
  Rangecheckfaildefn& summary = session.Rangecheck;
  summary.Rangecheckpdia = needed;
  summary.Rangechecklargestdia = largest;
  summary.Rangecheckdiafail = false;
  // The log runs on across both eyes, so after the left eye this text includes the right eye's
  // entries too.
  summary.Supracheckstr = joindelimited(log, '|');

  bool failed = !taken;
  if (taken && e.catdia < needed && prismdec != 0 && (!apref70 || e.catdia >= 70)) {
    // A first estimate of half the shortfall plus 1 mm: 74 needed on a 70 mm blank gives 4 * 50 +
    // 100 = 300. It stays in the order if the search below finds nothing.
    if (apref70) e.decbyprism = twodecimals((needed - e.catdia) * 50 + 100);
    const int found = decentrationbyprismsearch(session, e.eyecode, prismdec, e.catdia, needed);
    if (found == 999999)
      failed = true;
    else
      e.decbyprism = twodecimals(found);
  }
  // With `apref70`, a blank above 70 mm gives way to a fallback of at most 70 mm, provided the
  // search finds a decentration within the fallback's limit. A result of 999999 exceeds that limit
  // and leaves the larger blank in place.
  if (apref70 && taken && e.catdia > 70 && fallback.exists && fallback.dia <= 70 &&
      fallback.prism != 0) {
    const int found = decentrationbyprismsearch(session, e.eyecode, fallback.prism, fallback.dia,
                                                needed);
    if (found <= fallback.prism) {
      e.catdia = fallback.dia;
      e.catsupp = fallback.supplier;
      e.decbyprism = twodecimals(found);
    }
  }
  // Where finished and Rx lenses share a code, a lens with only finished lines and no known power
  // passes without a blank, and its catalogue diameter stays 0.
  if (!taken && !powerknown && u.LabusesSamecodeforFinandRx && seenF && !seenV) failed = false;
  return failed;
}

// The causes are tried in order and the first to fill the line wins, so moving a test changes
// which message the user sees. It must follow `settle`, which clears the diameter flag that may be
// set here.
std::string eyerangecheck::failureline() {
  Rangecheckfaildefn& summary = session.Rangecheck;
  std::string line;
  // `anypower` also counts powers left untested because the add or prism failed, so such a failure
  // is named as its own cause.
  if (!anyadd && anypower && !e.add.empty()) {
    line = session.getmess("Invalid Add") + " " + e.add;
  } else if (!anyprism && anypower && prism > 0) {
    line = session.getmess("Invalid Prism") + " " + twodecimals(prism);
    if (!keptmaxprism.empty()) line += "(Max:" + keptmaxprism + ")";
  }
  // The switch was on at entry and is off now, so this eye lost its finished ranges.
  if (line.empty() && limitedframe(frametype) && add == 0 && prism == 0 && finishedonentry &&
      !checkfinished && seenF && !powerknown)
    line = session.getmess("Power greater than Frame type limit");
  if (line.empty() && !powerknown) {
    const std::string addpart = e.add.empty() ? std::string() : "Add:" + e.add;
    // If a larger blank than needed exists, size is not the obstacle and the power is named;
    // otherwise the diameter is. The flag below is set in both cases.
    if (needed < largest)
      line = invalidpowerhead + addpart + " " + mess.Diametermess + ":" + e.physicaldia + ")";
    else
      line = session.getmess("Invalid Diameter") + " " + e.physicaldia;
    summary.Rangecheckdiafail = true;
    if (largest != 0 && needed > largest) {
      // A blank that holds the power makes the better limit to quote: with 80 needed, largest 75
      // and fitting 70, the text names 70.
      if (fittingdia == 0)
        line += " (" + mess.errabovemaxvalmess + ":" + inttostrsafe(largest) + ")";
      else
        line = invalidpowerhead + ")" + " " + translatecalcmess(calcmesstext[cmDiameter]) + " " +
               e.physicaldia + " " + mess.errabovemaxvalmess + " " + inttostrsafe(fittingdia);
    } else if (fittingdia != 0 && needed > fittingdia) {
      line += " (" + mess.errabovemaxvalmess + ":" + inttostrsafe(fittingdia) + ")";
    }
  }
  if (line.empty() && thicknessfailed) line = session.getmess("Finished lens thickness is not suitable");
  if (line.empty()) {
    if (!anyadd && !e.add.empty())
      line = session.getmess("Invalid Add") + " (" + "Add" + ":" + e.add + " " + mess.Diametermess +
             ":" + e.physicaldia + ")";
    else
      line = invalidpowerhead + mess.Diametermess + ":" + e.physicaldia + ")";
    // The diameter found by `powerpasses` comes first, then the too small blank that holds the
    // power. With neither, no size is suggested.
    const std::string need =
        !neededtext.empty() ? neededtext : fittingdia != 0 ? inttostrsafe(fittingdia) : "";
    if (!need.empty()) line += " " + session.getmess("is needed") + " " + need;
  }
  return line;
}

}  // namespace

void tQVRDatadefn::checkranges(StringList& errorlist, bool checkfinished, bool checkrx,
                               std::string_view Sphlab, std::string_view Cyllab,
                               bool assume_surface, bool apref70) {
  StringList log;
  const bool finishedonentry = checkfinished;
  // The limits are shared configuration changed in place during the call. Both values are saved
  // here and put back near the end, so any new early return has to restore them too.
  tlabconfiglimits& limits = labconfiglimits();
  const int supramin = limits.SupraLimitMin, supramax = limits.SupraLimitMax;
  RRangecheck.Rangecheckdiafail = false;
  LRangecheck.Rangecheckdiafail = false;
  const usersessiondefn& u = *Usersessiondata;
  const bool hasshape = strtointsafe(inp.shapesource) != 0;
  bool finonly = false;

  // The values are matched to the fields of `rangeeye` by position, so both lists must change
  // together with that struct. The right eye has to come first, as the left may reuse its range
  // lines.
  rangeeye eyes[2] = {
      {0, "Right", inp.rlenscode, inp.rmanuf, inp.rsph, inp.rcyl, inp.radd, inp.raxis,
       inp.rphysicaldia, inp.rdecbyprism, inp.rmaxpossdia, inp.rhprism, inp.rhprismdir,
       inp.rvprism, inp.rvprismdir, inp.rsprism, inp.rpd, inp.rnearpd, inp.rht, inp.rboxht,
       inp.rcatdia, inp.rorddia, inp.rlensform, inp.rrefindex, inp.rlabsupplyformcode,
       inp.rhtdircode, inp.rcatsupp, inp.rcouldbefinished, inp.ravailableonlyinfinished,
       SupraData.RRxcent, RRangecheck},
      {1, "Left", inp.llenscode, inp.lmanuf, inp.lsph, inp.lcyl, inp.ladd, inp.laxis,
       inp.lphysicaldia, inp.ldecbyprism, inp.lmaxpossdia, inp.lhprism, inp.lhprismdir,
       inp.lvprism, inp.lvprismdir, inp.lsprism, inp.lpd, inp.lnearpd, inp.lht, inp.lboxht,
       inp.lcatdia, inp.lorddia, inp.llensform, inp.lrefindex, inp.llabsupplyformcode,
       inp.lhtdircode, inp.lcatsupp, inp.lcouldbefinished, inp.lavailableonlyinfinished,
       SupraData.LRxcent, LRangecheck}};

  for (rangeeye& e : eyes) {
    const bool left = e.eyecode == 1;
    if (left ? !leftpowerspecified() : !rightpowerspecified()) continue;
    // The right eye may have switched finished ranges off for reasons of its own.
    if (left) checkfinished = finishedonentry;
    if (limitedframe(inp.frametypecode) &&
        (e.labsupplyformcode == 1 || e.labsupplyformcode == 2)) {
      limits.SupraLimitMin = -9999;
      limits.SupraLimitMax = 9999;
    }
    // When both eyes have the same lens code and the right is entered, the left works from the
    // list already loaded.
    if (!left || inp.llenscode != inp.rlenscode || !inp.rightentered()) {
      const std::string code =
          dataobj ? dataobj->checkrangesubstcode(e.lenscode, finonly) : e.lenscode;
      Makerangedatalist(code, inprangedatalist);
    }
    int prism = 0, base = 0;
    // A single prism value takes precedence; otherwise the horizontal and vertical parts are
    // combined into one amount.
    if (!e.sprism.empty())
      prism = strtohundredths(e.sprism);
    else
      combineprismhv(prism, base, strtohundredths(e.hprism), strtohundredths(e.vprism),
                     e.hprismdir, e.vprismdir, e.eyecode);
    // An eye with an add is never finished only, whatever its range lines say.
    e.availableonlyinfinished =
        strtohundredths(e.add) == 0 && (finonly || finishedonlylens(*this, inprangedatalist));
    // A finished only lens with supply form 1 gets the normal limits back. This has to happen
    // before the check below, which reads them.
    if (e.availableonlyinfinished && e.labsupplyformcode == 1 && limits.SupraLimitMax == 9999) {
      limits.SupraLimitMin = supramin;
      limits.SupraLimitMax = supramax;
    }
    eyerangecheck(*this, e, errorlist, log, checkfinished, finishedonentry, checkrx, Sphlab,
                  Cyllab, apref70, prism)
        .run();
    // The session summary is about to be reused for the other eye, so a diameter failure is saved
    // in this eye's own copy.
    if (Rangecheck.Rangecheckdiafail) {
      e.copy.Rangecheckdiafail = true;
      e.copy.Rangecheckpdia = Rangecheck.Rangecheckpdia;
      e.copy.Rangechecklargestdia = Rangecheck.Rangechecklargestdia;
    }
    const std::string word = getmess(e.word);
    const std::string invalidprism = getmess("Invalid Prism");
    // The check knows only the combined prism. When both parts were entered, this eye's prism
    // errors are rewritten with them as typed, keeping up to 30 characters from "(Max" onwards.
    if (!e.hprism.empty() && !e.vprism.empty()) {
      for (std::string& line : errorlist) {
        if (!asciistartsnocase(line, word) || line.find(invalidprism) == std::string::npos)
          continue;
        const size_t max = line.find("(Max");
        const std::string kept = max == std::string::npos ? std::string() : line.substr(max, 30);
        line = word + " " + invalidprism + " " + e.hprism + " " + e.hprismdir + " " + e.vprism +
               " " + e.vprismdir + " " + kept;
      }
    }
    // For a lens with no maker or a "General" one, an invalid power error for this eye is dropped
    // if it heads the list.
    if (assume_surface && (e.manuf.empty() || sametextignorecase(e.manuf, "General"))) {
      const std::string invalidpower = word + " " + getmess("Invalid Power");
      if (!errorlist.empty() && asciistartsnocase(errorlist.front(), invalidpower))
        errorlist.erase(errorlist.begin());
      e.availableonlyinfinished = false;
    }
    // With no shape, or with a forced diameter, a finished only lens takes the catalogue diameter
    // if none was given. A different one is an error unless the lab allows any diameter on stock.
    if ((!hasshape || inp.forcedia) && e.availableonlyinfinished) {
      if (e.physicaldia.empty()) e.physicaldia = inttostrsafe(e.catdia);
      if (strtointsafe(e.physicaldia) != e.catdia && !u.AllowAnyDiaonStk) {
        std::string text = messdata.inpmess.InvalidCatalogueDiametermess;
        text = asciireplaceallnocase(text, "(xx)", e.physicaldia);
        errorlist.push_back(asciireplaceallnocase(text, "(yy)", inttostrsafe(e.catdia)));
      }
    }
  }
  if (u.WSCheckDia) {
    for (const rangeeye& e : eyes) {
      const bool entered = e.eyecode == 1 ? leftentered() : rightentered();
      // An order diameter of 0 means none was given and is not compared.
      if (entered && e.orddia != 0 && e.orddia < strtointsafe(e.physicaldia))
        errorlist.push_back(getmess(e.word) + " " + messdata.inpmess.OrderDiatoosmallmess);
    }
  }
  // Puts back the limits saved at the start, so that widening them for this order does not affect
  // the next.
  limits.SupraLimitMin = supramin;
  limits.SupraLimitMax = supramax;
  Externalloglist.insert(Externalloglist.end(), log.begin(), log.end());
}

}  // namespace brevanth
