/*
 * Works out where a multifocal blank sits for one eye, how far the uncut size of a
 * design-decentred lens can shrink, and whether a semi-finished blank is big enough. The placing
 * functions run before the calculation and write blankh and blankv into the engine's job record.
 * reduceblankdiameter needs the calculated uncut size, and copyblankresults comes last because it
 * compares that size with the blank. They share the job record, the driver's range-line list,
 * which may be refilled here, and the flags in tblanksteps.
 */
#include "orderrules/calc/blankposition.h"

#include <algorithm>
#include <cmath>

#include "catalogue/dataobj.h"
#include "catalogue/lenstech.h"
#include "catalogue/rangegrid.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "orderrules/session/usersession.h"

namespace brevanth {

namespace {

bool segmentform(int lensform) { return lensform == 2 || lensform == 3; }

bool samecode(std::string_view a, std::string_view b) {
  return sametextignorecase(trimstr(a), trimstr(b));
}

void warn(Tcalcsi& engine, std::string_view text) { engine.warnlist.push_back(std::string(text)); }

}  // namespace

int glazeallowance(const usersessiondefn& settings, const lens_techdefn& technical,
                   bool squeezein) {
  int allowance = 0;
  if (!technical.d.inGlazeAllow.empty())
    allowance = strtohundredths(technical.d.inGlazeAllow);
  else
    allowance = settings.LabSafetyAllowance != 0 ? settings.LabSafetyAllowance : 50;
  // A value outside the limits falls back to 50 rather than to the nearer limit, so 350 gives 50
  // and not 300. The squeeze-in value is chosen after this check because 10 would not pass it.
  if (allowance < 50 || allowance > 300) allowance = 50;
  return squeezein ? 10 : allowance;
}

bool isroundsegment(std::string_view descrip) {
  for (std::string_view word : {"Round", "R24", "Rd24", "R38", "Rd38", "R22", "Rd22", "R28", "Rd28"})
    if (posignorecase(word, descrip) > 0) return true;
  return false;
}

void rangelinesoflens(tdataobj& catalogue, std::string_view lenscode, StringList& list) {
  if (catalogue.CurrentRangeDatafilename.empty()) catalogue.LoadRangelist();
  StringList lines;
  gethashlines(catalogue.rangehashedlist, catalogue.rangedatalist, uppercasestr(trimstr(lenscode)),
               lines, ';');
  list.clear();
  for (std::string& line : lines)
    if (!line.empty()) list.push_back(std::move(line));
}

void setblankfromranges(Tcalcsi& engine, StringList* rangelist, tdataobj& catalogue,
                        const usersessiondefn& settings, int lensform, std::string_view lenscode,
                        std::string_view descrip, tblanksteps& state) {
  if (lensform < 2 || lensform > 5 || !rangelist) return;
  // Only an empty list is filled here; a filled one may hold the other eye's lens, which
  // setfittingfromranges detects and replaces.
  if (rangelist->empty()) rangelinesoflens(catalogue, lenscode, *rangelist);
  rxrecdefn& r = engine.rxrec;
  if (!rangelist->empty()) {
    setfittingfromranges(engine, *rangelist, catalogue, settings, lensform, lenscode, descrip,
                         state);
    state.rangestep = true;
  } else if (segmentform(lensform) && r.blankh == 0 && r.blankv == 0) {
    // Reached only when no range line was found and the record has no position yet. A bifocal that
    // is not round goes 5.00 mm to the side and 5.00 mm down; a round segment or form 3 gets no
    // sideways offset.
    r.blankpositionspecified = true;
    r.blankh = isroundsegment(descrip) || lensform == 3 ? 0 : 500;
    r.blankv = -500;
  }
}

void setfittingfromranges(Tcalcsi& engine, StringList& rangelist, tdataobj& catalogue,
                          const usersessiondefn& settings, int lensform,
                          std::string_view lenscode, std::string_view descrip,
                          tblanksteps& state) {
  if (rangelist.empty()) return;
  rangesdetaildefn range;
  range.rangesdecode(rangelist.front());
  // One list serves both eyes, so its first line can belong to the other lens. The code is checked
  // again after the refill, and without a match the job record stays untouched.
  if (!samecode(range.incode, lenscode)) {
    rangelinesoflens(catalogue, lenscode, rangelist);
    if (rangelist.empty()) return;
    range.rangesdecode(rangelist.front());
  }
  if (!samecode(range.incode, lenscode)) return;
  rxrecdefn& r = engine.rxrec;
  if (range.indesigndecentre) state.designdecentred = true;
  r.blankpositionspecified = true;
  r.blankh = strtohundredths(range.infitth);
  r.blankv = strtohundredths(range.infittv);
  // A height beyond 10.00 mm either way is dropped to 0, which for a segment with no sideways
  // offset leads to the default position below.
  if (r.blankv < -1000 || r.blankv > 1000) r.blankv = 0;
  if (!segmentform(lensform)) return;
  // A segment lies below the centre unless the range says "+".
  if (r.blankv > 0 && trimstr(range.infittv).rfind('+', 0) != 0) r.blankv = -r.blankv;
  const bool centred = range.inprismfordecentration || isroundsegment(descrip);
  if (r.blankh == 0 && r.blankv == 0) {
    r.blankh = centred ? 0 : 500;
    r.blankv = -500;
  }
  if (settings.LabRotatesSeg && r.blankh == 0 && centred) r.rotatingseg = true;
}

void designdecentrecheck(const StringList& rangelist, std::string_view lenscode,
                         tblanksteps& state) {
  if (rangelist.empty()) return;
  rangesdetaildefn range;
  range.rangesdecode(rangelist.front());
  // Unlike setfittingfromranges this does not refill the list, so lines of another lens leave the
  // flag as it was.
  if (samecode(range.incode, lenscode) && range.indesigndecentre) state.designdecentred = true;
}

void reduceblankdiameter(Tcalcsi& engine, const StringList& rangelist) {
  if (rangelist.empty()) return;
  rxrecdefn& r = engine.rxrec;
  // The first pass looks for the largest blank among the ranges that hold this sphere and
  // cylinder; if none does, the uncut size stays as it is. india is in whole millimetres and msu
  // in hundredths, hence the factor of 100.
  int largest = 0;
  for (const std::string& line : rangelist) {
    rangesdetaildefn range;
    range.rangesdecode(line);
    rangedefn grid;
    splitdelimited(range.inrangestr, grid.rules, '|');
    grid.rulestodata(1);
    if (!grid.withinsetrange(r.sph, r.cyl) || grid.findsphcyldata(r.sph, r.cyl) != 1) continue;
    const int dia = strtointrounded(range.india);
    // A blank that already takes the uncut size needs no move.
    if (dia * 100 > r.msu) return;
    largest = std::max(largest, dia);
  }
  if (largest == 0) return;
  const int allowance = engine.getsafetyallowance();
  const int h0 = r.hmove;
  // A centre at 0 counts as positive, so its first try is -100. From 350 the tries run 250, 150,
  // 50, -50 and onward, so the centre can pass the box centre.
  const int sign = h0 < 0 ? -1 : 1;
  int best = r.msu;
  for (int step = 100; step <= 1000; step += 100) {
    r.hmove = h0 - step * sign;
    int needed = 0;
    for (int k = 1; k <= 360; ++k) {
      const double angle = double(k) * 360.0 / engine.ShapePoints;
      const int radius = engine.findshaperadius(angle);
      const int x = roundtoint(radius * std::cos(angle * kDegree));
      const int y = roundtoint(radius * std::sin(angle * kDegree));
      const double dx = double(x) - r.hmove, dy = double(y) - r.vmove;
      // The uncut diameter is twice the distance from the moved centre to the farthest edge point,
      // plus the allowance on both sides. A point at x 2500, y 0 with hmove -300 and vmove 0 gives
      // 5600, and an allowance of 50 makes it 5700.
      int d = 2 * roundtoint(std::sqrt(dx * dx + dy * dy));
      // Just over a whole millimetre counts as that millimetre.
      const int whole = d / 100 * 100;
      if (d - whole >= 1 && d - whole <= 3) d = whole;
      needed = std::max(needed, 2 * allowance + d);
    }
    best = std::min(best, needed);
    if (needed <= largest * 100) break;
  }
  r.msu = best;
}

void copyblankresults(teyeCalcresults& results, Tcalcsi& engine,
                      const Durnevelcalcdefn& settings) {
  rxrecdefn& r = engine.rxrec;
  results.SFManufname = settings.SFManufname;
  results.SFLensname = settings.SFLensname;
  results.SFInvencode = settings.Lenscode + settings.SFManufcode;
  results.SFManufcode = settings.SFManufcode;
  results.nominal = settings.nominalcurve;
  results.blankdia = settings.blankdia;

  const int blank = results.blankdia;
  // With a blank of 65 a size above 6520 is reported, and above 6700 it becomes an error unless
  // decentration by prism is allowed. A blank of 50 or less is not checked.
  if (r.msu > blank * 100 + 20 && blank > 50) {
    const std::string text =
        translatecalcmess(calcmesstext[cmSFDiaTooSmall]) + hundredthstostrpadded(r.msu);
    if (settings.AllowDecentrationbyPrism) {
      // Half a millimetre is suggested for each missing millimetre, plus 1.50 mm: msu 6830 on a
      // blank of 65 gives 3 * 50 + 150 = 300, added to the decentration already applied.
      results.SuggDecbyPrism =
          roundtoint(r.msu / 100.0 - blank) * 50 + 150 + r.decentrationbyprism;
      warn(engine, text);
    } else if (r.msu > blank * 100 + 200) {
      engine.errorlist.push_back(text);
    } else {
      warn(engine, text);
    }
  }

  if (settings.Blankedgesubs != 0 && settings.Blankcentresubs != 0) {
    const int back = backcurvefromthickness(1498, blank * 100, results.actual, settings.Blankcentresubs,
                                            settings.Blankedgesubs, r.Asphpercent);
    const bool onshape = r.thickedgeangle >= 1 && r.thickedgeangle <= Resultsdefn::kPoints;
    const int width = onshape ? 2 * r.shaperadius[r.thickedgeangle] : 0;
    // The blank's thickness at the lens's thickest edge point is its centre less both sags over
    // that width; a shortfall of up to 0.10 mm passes.
    const int blankedge = settings.Blankcentresubs - sagfrompower(r.front, width, 1498, 100) -
                          sagfrompower(back, width, 1498, 100);
    if (r.thickedge - blankedge > 10) {
      engine.addlog("WARN Blank has edge of " + hundredthstostr(blankedge) +
                    " thick edge of lens is " + hundredthstostr(r.thickedge));
      warn(engine, translatecalcmess(calcmesstext[cmSFEdgeTooThin]));
    }
  }
  if (settings.Blankcentresubs != 0 && r.centsub >= settings.Blankcentresubs) {
    engine.addlog("WARN Blank has centre of " + hundredthstostr(settings.Blankcentresubs) +
                  " centre of lens is " + hundredthstostr(r.centsub));
    warn(engine, translatecalcmess(calcmesstext[cmSFCentreTooThin]));
  }
  if (r.Minthkcdnotposs) {
    std::string suffix;
    // The suggested centre is given in steps of 0.10 mm: centsub 200 with an error of 34 makes
    // 244, which rounds to 240.
    if (r.Minthkcderror >= 10 && r.Minthkcderror != 9999)
      suffix = " (" +
               hundredthstostr(roundtoint((r.centsub + r.Minthkcderror + 10) / 10.0) * 10) + ")";
    warn(engine, translatecalcmess(calcmesstext[cmCribEdgeNotAchieved] + suffix));
  } else {
    if (r.Ovaledgeerror) warn(engine, translatecalcmess(calcmesstext[cmOvalNotAchieved]));
    if (r.Flakyedge) warn(engine, translatecalcmess(calcmesstext[cmKnifeAway]));
  }
  // Only the first message of each list reaches the results, so the order in which warnings are
  // pushed decides which one is shown.
  if (!engine.errorlist.empty()) results.errorstr = engine.errorlist.front();
  if (!engine.warnlist.empty()) results.warnstr = engine.warnlist.front();
}

}  // namespace brevanth
