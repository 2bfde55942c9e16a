// Input validation and the calculation driver: the checks of one eye's job
// and the fixed order of steps that takes it to its results.
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderdb/vocabularies.h"

namespace brevanth {

namespace {

// Takes one eye's job in rxrec from raw input to finished thicknesses. SimpleCalculate can first
// run validateinputs, then copies the Durnevel settings, builds the shape, prepares powers, prism
// and front curve, and repeats the thickness passes until the centre settles. Each outer round
// ends with the final edges and the knife check in finishround, which may ask for another round.
// The steps pass their results through rxrec, so their order is part of the calculation. An empty
// returned string means the calculation ran to its end.
constexpr const char* kFrameTypes[] = {"Plastic",      "Metal",         "Supra",
                                       "Rimless",      "Thick Supra",   "Thick Rimless",
                                       "Plastic Cold", "Plastic Safety", "Metal Safety"};

// The checks' messages, each once, in the order they were found.
class RangeChecks {
 public:
  explicit RangeChecks(StringList& errors) : errors_(errors) {}

  // The lower limit handed on lies one unit below the one named.
  void check(calcmessid label, double value, double minimum, double maximum, double step) {
    std::string message;
    // The value is checked as text with two decimals, so anything finer than a hundredth is not
    // seen.
    if (!validatenumber(translatecalcmess(calcmesstext[label]), floattostr2dp(value), message,
                        minimum - 1, maximum, step))
      errors_.push_back(message);
  }
  void add(const std::string& text) { errors_.push_back(translatecalcmess(text)); }

 private:
  StringList& errors_;
};

}  // namespace

// Gathers every message instead of stopping at the first, and returns true only when the list
// stays empty. Powers, prisms and lengths are stored in hundredths and divided by 100 here; axis,
// diameter and index are checked as stored.
bool Tcalcsi::validateinputs() {
  const rxrecdefn& r = rxrec;
  errorlist.clear();
  RangeChecks checks(errorlist);
  try {
    if (r.eyecode != 0 && r.eyecode != 1) checks.add(calcmesstext[cmInvalidEyecode]);
    checks.check(cmSph, r.sph / 100.0, -calcdefaults.MaxSphCheck, calcdefaults.MaxSphCheck, rxstep);
    checks.check(cmCyl, r.cyl / 100.0, -calcdefaults.MaxCylCheck, calcdefaults.MaxCylCheck, rxstep);
    checks.check(cmAxis, r.axis, 0, 180, 1);
    checks.check(cmAdd, r.add / 100.0, 0, 10, rxstep);
    // With both prism components present each is checked in steps of 0.01; a single one must keep
    // to the prescription step.
    const double prismstep = r.hprism != 0 && r.vprism != 0 ? 0.01 : rxstep;
    checks.check(cmHPrism, r.hprism / 100.0, 0, calcdefaults.MaxPrismCheck, prismstep);
    checks.check(cmVPrism, r.vprism / 100.0, 0, calcdefaults.MaxPrismCheck, prismstep);
    // A diameter of 0 marks a job with a frame, and only then are the PD, height and frame checks
    // further down made.
    if (r.nomdia != 0) checks.check(cmDiameter, r.nomdia, 40, 90, 1);
    checks.check(cmRefIndex, r.refindex, 1450, 1999, 1);

    if (lenstypeneedsnoadd(strtointsafe(std::string(1, r.lensform)))) {
      // An unneeded add is refused for form '1' only; other forms that need none pass with it.
      if (r.add != 0 && r.lensform == '1') checks.add(calcmesstext[cmAddNotNeededSV]);
    } else if (r.add == 0) {
      checks.add("lens needs an add value");
    }
    // Directions are compared exactly, capitals included, and are ignored while the prism is 0.
    if (r.hprism != 0 && r.hpdir != "IN" && r.hpdir != "OUT")
      checks.add(calcmesstext[cmInvalidHPrismDir]);
    if (r.vprism != 0 && r.vpdir != "UP" && r.vpdir != "DOWN")
      checks.add(calcmesstext[cmInvalidVPrismDir]);

    if (r.nomdia == 0) {
      // Validation writes here: the default step is stored in the job. It goes through rxrec
      // because r is const, yet r sees the new value, being the same object.
      if (rxrec.pdstep == 0) rxrec.pdstep = 0.5;
      checks.check(cmFarPD, r.farpd / 100.0, -20, 80, r.pdstep);
      checks.check(cmNearPD, r.nearpd / 100.0, -20, 80, r.pdstep);
      checks.check(cmHeight, r.ht / 100.0, 0, 40, r.pdstep);
      if (r.shapea != 0 && r.shapeb != 0) {
        checks.check(cmFrameWidth, r.shapea / 100.0, 30, 85, 0.1);
        // The depth limit follows the width: a 50 mm wide frame may be up to 65 mm deep.
        checks.check(cmFrameDepth, r.shapeb / 100.0, 10, r.shapea / 100.0 + 15, 0.1);
        checks.check(cmFrameDBL, r.shapedbl / 100.0, 1, 40, 0.1);
        if (r.shapeed != 0) {
          // Integer division drops the fraction: 5230 by 3890 gives 52 and 38, so the ED limits
          // named are 38 and 67. An ED of 0 counts as not given.
          const int32_t smaller = std::min(r.shapea, r.shapeb) / 100;
          const int32_t larger = std::max(r.shapea, r.shapeb) / 100;
          checks.check(cmFrameED, r.shapeed / 100.0, smaller, larger + 15, 0.1);
        }
        if (r.htdir < '0' || r.htdir > '4') checks.add(calcmesstext[cmInvalidHtDir]);
        if (r.lensform < '1' || r.lensform > '5') checks.add(calcmesstext[cmInvalidLensform]);
        bool known = false;
        for (const char* name : kFrameTypes) known = known || r.frametype == name;
        if (!known) checks.add(calcmesstext[cmInvalidFrametype]);
      } else {
        checks.add(calcmesstext[cmFrameShapeMissing]);
      }
    }
  } catch (const std::exception& ex) {
    // Messages found before the exception stay in the list, with its text added last.
    errorlist.push_back(ex.what());
    return false;
  }
  return errorlist.empty();
}

// Closes a round. Its result for the caller is Increaseforknife, where non-zero asks for a new
// round. With a chart the knife check is skipped, the increase is 0 and the MSU stands in for the
// knife diameter.
void Tcalcsi::finishround(StringList& knifelog, int32_t round) {
  rxrecdefn& r = rxrec;
  if (Durneveldata) {
    if (UsingChart) {
      r.Increaseforknife = 0;
      r.minknifedia = r.msu;
      r.minknifeang = roundtoint(r.msuangle);
    } else {
      calcknifeandoval(round, knifelog);
      for (const std::string& line : knifelog) debuglog.push_back(line);
    }
  }
  findbetterprismthin();
}

std::string Tcalcsi::SimpleCalculate(bool aCheckRanges) {
  rxrecdefn& r = rxrec;
  Durnevelcalcdefn* settings = Durneveldata;
  if (aCheckRanges && !validateinputs()) {
    // A message already in the job is kept; otherwise the first one found is returned.
    if (r.errormessage.empty() && !errorlist.empty()) r.errormessage = errorlist.front();
    return r.errormessage;
  }
  StringList knifelog;

  // One point per degree, so a point's index is also its angle. Set before any shape is built or
  // converted.
  ShapePoints = 360;
  addlog(std::string(Msucalc ? "Calculation for MSU only" : "Full calculation") +
         " Shape points to consider = " + inttostrsafe(ShapePoints));
  if (settings) {
    r.Revformula = settings->Revformula;
    r.blankh = settings->blankh;
    r.blankv = settings->blankv;
    r.Asphpercent = settings->AsphericPercentage;
    // Either the setting itself is on, or decentration by prism is both allowed and forced.
    r.workprismfordecent = settings->WorkPrismforDecentration ||
                           (settings->AllowDecentrationbyPrism &&
                            settings->ForceDecentrationbyPrism != 0);
    r.OCtobeondatum = settings->OConDatum;
    r.blankpositionspecified = true;
    // The job's own allowance wins; 0 means take the one from the settings.
    if (r.CalcSafetyAllowance == 0) r.CalcSafetyAllowance = settings->SafetyAllowance;
    addlog("Durnevel data present");
    addlog("Blank position H:" + hundredthstostr(r.blankh) + " V:" + hundredthstostr(r.blankv));
    if (settings->ForceDecentrationbyPrism != 0)
      addlog("Force decentration by prism=" + inttostrsafe(settings->ForceDecentrationbyPrism));
    if (settings->Lensform == 'L' || settings->Lensform == 'O') {
      // Millimetres to hundredths: a bowl of 40 becomes 4000.
      r.Bowldia = settings->Lenticbowl * 100;
      r.carrier = settings->Lenticcarrier;
    }
  } else {
    r.workprismfordecent = r.lensform == '2' || r.lensform == '3';
  }
  // 0 means not set and is taken as 100 percent.
  if (r.Asphpercent == 0) r.Asphpercent = 100;
  if (r.Asphpercent != 100) addlog("Apheric %=" + inttostrsafe(r.Asphpercent));
  if (r.workprismfordecent) addlog("Work prism for decentration");
  addlog("Safety Allowance=" + hundredthstostr(r.CalcSafetyAllowance));

  setprismbases();
  // This derived value lasts only when there are no settings; with them it is replaced just below.
  r.rotatingseg = r.blankpositionspecified && r.blankh == 0 && r.blankv < 0 &&
                  r.nearpd != r.farpd;
  r.BlockOffcentre = false;
  if (settings) {
    r.rotatingseg = settings->Rotatesegsetting;
    r.BlockOffcentre = settings->BlockOffcentresetting;
  }
  if (r.rotatingseg) addlog("Rotating Segment is set");
  if (r.BlockOffcentre) addlog("Block Off Centre is set");

  int32_t d = r.nomdia;
  // A smaller effective diameter takes over, and the full-size flag is written into the settings
  // object, where it stays after this call.
  if (r.effdia != 0 && r.effdia < r.nomdia) {
    d = r.effdia;
    if (settings) settings->FullSizeUncuts = true;
  }
  if (d != 0) {
    const int32_t width = d;
    int32_t height = d;
    if (!RoundBlank) {
      // A blank that is not round is made lower than wide: 70 gives 60, 55 gives 50, and 49 or
      // less keeps its full height. FullSizeUncuts then overrides this.
      if (d > 60) height = d - 10;
      else if (d > 49) height = 50;
    }
    if (settings && settings->FullSizeUncuts) height = d;
    makeboxshape(width, height, d);
    addlog("Use dia:" + inttostrsafe(d) + " Horiz:" + inttostrsafe(width) +
           " Vert:" + inttostrsafe(height));
    calchmovevmove();
    // An uncut lens stays centred on its shape, so the moves just calculated are cleared.
    r.hmove = 0;
    r.vmove = 0;
  } else {
    // Traced radii take precedence; the box sizes serve only when the list is empty.
    if (Radiilist->count() > 0) {
      Radiilist->convertshape(ShapePoints);
      Radiilist->findabed();
      if (!Radiilist->centred()) Radiilist->centreshape();
    } else {
      // Whole millimetres up to 100, hundredths above.
      auto mm = [](int32_t v) { return v <= 100 ? v : v / 100; };
      makeboxshape(mm(r.shapea), mm(r.shapeb), mm(r.shapeed));
      Radiilist->findabed();
      addlog("No radii - Make A/B/ED shape " + hundredthstostr(r.shapea) +
             hundredthstostrpadded(r.shapeb) + hundredthstostrpadded(r.shapeed));
    }
    calchmovevmove();
  }

  setprescriptionforms();
  addlog("");
  addlog("Power calculation");
  addlog("\tPower in standard index: Sph=" + hundredthstostrpadded(r.Stdsph) +
         " Cyl=" + hundredthstostrpadded(r.Stdcyl) + " Axis=" + inttostrsafe(r.StdAxis));
  // The axis is reflected for eyecode 1, as 30 becomes 150.
  r.StdShapeAxis = r.eyecode == 1 ? 180 - r.StdAxis : r.StdAxis;

  r.prismthin = 0;
  if (r.lensform == '3' || r.lensform == '4') {
    // Form '4' defaults to 65 percent, but settings replace it, even with 0.
    if (r.lensform == '4' && r.prismthinpercent == 0) r.prismthinpercent = 65;
    if (settings) {
      r.prismthinpercent = settings->prismthinpercent;
      r.Prismthintobeappliedabove = settings->prismthinappliedabove;
    }
    calcprismthin();
    // -1 means nothing is forced, so a forced 0 does switch thinning off.
    if (settings && settings->ForcePrismthin != -1) r.prismthin = settings->ForcePrismthin;
    // Less than 0.10 of prism is dropped, whether calculated or forced.
    if (std::abs(r.prismthin) < 10) r.prismthin = 0;
  }

  calcworkprism();
  findfrontcurve();
  r.startpower = r.Stdsph;

  if (Msucalc) {
    addlog("Calculating MSU");
    calculatesubs();
  } else {
    addlog("Full calculation");
    int32_t i = 0, round = 0, last = 0;
    // At most 11 passes a round and 4 rounds, then one more pass.
    for (;;) {
      for (;;) {
        // i and last carry on through later rounds, so a new round can settle in its first pass by
        // comparing with the centre before it.
        ++i;
        addlog("");
        addlog("Pass " + inttostrsafe(i));
        calculatesubs();
        compensatefront();
        const int32_t diff = std::abs(r.centsub - last);
        if (i > 1)
          addlog("Last centre=" + hundredthstostr(last) + " This centre=" +
                 hundredthstostr(r.centsub) + " Difference=" + hundredthstostr(diff));
        last = r.centsub;
        // Settled means under 0.05 mm of change, or under 0.15 mm after five passes. Centres of
        // 210, 204 and 202 differ by 6 and then 2, so the third pass is the last. A chart needs
        // only one pass.
        if ((i > 1 && diff < 5) || (i > 5 && diff < 15) || i > 10 || UsingChart) break;
      }
      // Comes after the loop because it trims and rounds centsub, which would disturb the
      // comparison with last.
      finaliseedges();
      finishround(knifelog, round);
      ++round;
      // round is already raised here, so 1, 2 and 3 go again and the fourth round is the last. A
      // negative increase also repeats, but then ends without the oval error.
      if (r.Increaseforknife != 0 && round <= 3) continue;
      if (r.Increaseforknife <= 0) break;
      r.Ovaledgeerror = true;
      addlog("Oval edge not obtained");
      // Set before the recalculation, with the increase cleared, so the last pass does not carry
      // the failed knife allowance. Its own outcome starts no further round.
      r.KeepOrigsubs = true;
      r.Increaseforknife = 0;
      addlog("Restore Original");
      calculatesubs();
      compensatefront();
      finaliseedges();
      finishround(knifelog, round);
      break;
    }
  }
  // Left until both branches are done, so that all the steps above see the unmirrored base.
  if (r.eyecode == 1) mirrorprismbase();
  return "";
}

}  // namespace brevanth
