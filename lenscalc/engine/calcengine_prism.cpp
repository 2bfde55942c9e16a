// Prism and decentration: where the optical centre lies in the frame, the
// prism that decentration and a blank position produce, the working prism
// with its centre thickness, and the prism thinning that best balances the
// top and bottom edges.
#include <cmath>
#include <cstdlib>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"

namespace brevanth {

// In and out are relative to the nose, so their bases swap between the eyes, while up and down do
// not. An unknown or empty direction leaves the base as it was.
void Tcalcsi::setprismbases() {
  rxrecdefn& r = rxrec;
  const bool right = r.eyecode != 1;
  if (r.hpdir == "IN") r.hpbase = right ? 0 : 180;
  else if (r.hpdir == "OUT") r.hpbase = right ? 180 : 0;
  if (r.vpdir == "DOWN") r.vpbase = 270;
  else if (r.vpdir == "UP") r.vpbase = 90;
}

// Finds the displacement from the shape's centre, keeps it in the Req and Delta fields, and only
// then shifts hmove and vmove for the blank. calcdecentprism and the mesh use the results, so this
// goes first.
void Tcalcsi::calchmovevmove() {
  rxrecdefn& r = rxrec;
  const Durnevelcalcdefn* settings = Durneveldata;
  // The frame PD goes to the nearest 0.50 mm here (the order's own frame PD
  // is cut down instead); hmove depends on which.
  r.framepd = roundtoint((r.shapea + r.shapedbl) / 50.0) * 50;

  const int32_t pf = r.farpd != 0 ? r.farpd : r.nearpd;
  const int32_t df = pdtodecentration(pf, r.framepd);
  const int32_t dn = pdtodecentration(r.nearpd, r.framepd);
  r.Decx = df;
  if (r.lensform >= '2' && r.lensform <= '5') {
    // A near value of 1500 or more is a pupil distance and gives the inset by difference; a
    // smaller one is the inset itself, so 250 means 2.50.
    r.inset = r.nearpd >= 1500 ? dn - df : r.nearpd;
    r.Decx += r.inset;
  } else {
    r.inset = 0;
  }
  if (r.farpd == 0) r.farpd = r.nearpd;
  if (r.nearpd == 0) r.nearpd = r.farpd;

  int32_t pv = r.farpd;
  if (r.lensform == '2' && !r.rotatingseg) pv = r.nearpd >= 1500 ? r.nearpd : r.inset + df;
  r.hmove = pdtodecentration(pv, r.framepd);
  // '3' and '4' measure from opposite edges of the box: with shapeb 4000, a height of 2200 gives
  // +200 or -200. The others take the height as a signed distance from the centre.
  switch (r.htdir) {
    case '3': r.vmove = r.ht - r.shapeb / 2; break;
    case '4': r.vmove = r.shapeb / 2 - r.ht; break;
    case '2': r.vmove = -r.ht; break;
    default: r.vmove = r.ht; break;
  }

  addlog("");
  addlog("Calculate Centre Displacement");
  addlog("\tFrame PD" + hundredthstostr(r.framepd) + " Far=" + hundredthstostr(r.farpd) +
         " Near=" + hundredthstostr(r.nearpd) + " ShapeA=" + hundredthstostr(r.shapea) +
         " ShapeB=" + hundredthstostr(r.shapeb) + " ShapeDBL=" + hundredthstostr(r.shapedbl));
  addlog("\tHeight=" + hundredthstostr(r.ht) + " " + std::string(1, r.htdir));
  addlog("\tLens form=" + std::string(1, r.lensform));
  addlog("\tPosition to consider. H= " + hundredthstostr(r.hmove) + " V=" +
         hundredthstostr(r.vmove));

  // Copied before the blank shift below, so these keep the position in the frame.
  r.Decy = r.Reqy = r.Deltafary = r.Deltaneary = r.vmove;
  r.Reqx = r.Deltafarx = r.Deltanearx = r.hmove;

  const bool bifocal = r.lensform == '2';
  if (bifocal) {
    if (settings && r.inset == 0 && r.worktodia) r.inset = settings->definset;
    // For a rotating segment hmove stands for distance, so near is found by adding the inset;
    // otherwise it stands for near and distance is found by subtracting.
    if (r.rotatingseg) r.Deltanearx += r.inset;
    else r.Deltafarx = r.Deltanearx - r.inset;
    r.Deltafary = r.blankpositionspecified ? r.Deltaneary - r.blankv : r.Deltaneary + 400;
  }

  if (r.blankpositionspecified) {
    addlog("\tBlank position is specified in the data");
    // A lens blocked off centre keeps its horizontal position; the vertical blank offset is still
    // taken off.
    const bool blockedoff = (r.lensform == '4' || r.lensform == '5') && r.BlockOffcentre;
    if (!blockedoff) r.hmove = r.rotatingseg ? r.Deltafarx : r.hmove - r.blankh;
    if (bifocal || r.lensform == '3') {
      r.rotateup = r.rotatingseg ? calcrotateup(r.Segsize, r.blankv, r.inset) : 0;
      r.vmove -= r.blankv + r.rotateup;
    } else {
      r.vmove -= r.blankv;
    }
  } else if (bifocal) {
    if (!r.rotatingseg) r.hmove -= 500;
    r.vmove -= r.blankv;
  }
  addlog("\tCalculated Centre Displacement: H=" + hundredthstostr(r.hmove) + " V=" +
         hundredthstostr(r.vmove));
}

void Tcalcsi::calcprismthin() {
  rxrecdefn& r = rxrec;
  // Below the threshold nothing is written, so prismthin keeps its earlier value and the forced
  // setting is not consulted either.
  if (!(r.Prismthintobeappliedabove < r.sphminus + r.add)) return;
  // An addition of 200 at 60 percent gives 120.
  r.prismthin = roundtoint(r.add * r.prismthinpercent / 100.0);
  if (r.prismthin > 0) addlog("\tPrism thin=" + hundredthstostrpadded(r.prismthin));
  if (othereyerec.lensform == 3 || othereyerec.lensform == 4) {
    int32_t sph = othereyerec.sph, cyl = othereyerec.cyl, axis = othereyerec.axis;
    transposecyl(sph, cyl, axis, '-');
    if (r.Prismthintobeappliedabove >= sph + othereyerec.add) {
      r.prismthin = 0;
      addlog("\tOther eye disallows prism thin");
    }
  }
  // Overrides the figure worked out above. Negative means not forced, and 0 to 9 switches thinning
  // off.
  if (Durneveldata && Durneveldata->ForcePrismthin >= 0) {
    r.prismthin = Durneveldata->ForcePrismthin < 10 ? 0 : Durneveldata->ForcePrismthin;
    addlog("\tForce prism thin=" + inttostrpadded6(r.prismthin));
  }
}

// Sets the segment top and optical centre heights, the moves from them, and the prism those moves
// cause. It needs vmove and rotateup from calchmovevmove and the plus form from
// setprescriptionforms.
void Tcalcsi::calcdecentprism() {
  rxrecdefn& r = rxrec;
  const Durnevelcalcdefn* settings = Durneveldata;
  const int32_t eye = r.eyecode;
  r.SGOCUP = -r.blankv;
  r.SGOCIN = -r.blankh;
  r.decentprism = 0;
  const bool segmented = r.lensform == '2' || r.lensform == '3';

  if (r.workprismfordecent && segmented) {
    r.Hdecmove = (r.lensform == '3' || r.rotatingseg) ? 0 : r.blankh - r.inset;
    if (r.OCtobeondatum) {
      r.segtoppos = r.blankv + r.rotateup + r.vmove;
      int32_t forced = 0;
      // The forced setting comes before the ordered height, with -999 meaning not set. A result of
      // 0 counts as no instruction, which is why 1 is needed to ask for 0.
      if (settings && settings->ForceHCLOC != -999) forced = settings->ForceHCLOC;
      else if (r.ochtdir == 1) forced = r.ocht;
      else if (r.ochtdir == 2) forced = -r.ocht;
      else if (r.ochtdir == 9 && settings) forced = r.ocht + settings->blankv;
      if (forced != 0) r.OCpos = forced == 1 ? 0 : forced;  // 1 stands for "at 0"
      else r.OCpos = r.segtoppos < -150 ? 0 : r.segtoppos + 150;
      r.Vdecmove = r.OCpos - r.vmove;
      // 7.50 or more above the segment is reported as an error, yet the calculation goes on with
      // it.
      if (r.OCpos - r.segtoppos >= 750)
        errorlist.push_back(translatecalcmess(calcmesstext[cmInvalidOCaboveSeg]));
    } else {
      r.OCpos = 0;
      if (settings)
        r.OCpos = r.worktodia ? settings->deftop + settings->blankv
                              : r.vmove + settings->blankv + settings->deftop;
      if (r.ochtdir == 1) r.OCpos = r.ocht;
      else if (r.ochtdir == 2) r.OCpos = -r.ocht;
      if (r.ochtdir == 9) {
        r.OCpos = r.rotateup + r.ocht + (settings ? settings->blankv : r.blankv);
        // This height is already the vertical move, so vmove is not taken off as in the other
        // cases.
        r.Vdecmove = r.OCpos;
      } else {
        r.Vdecmove = r.OCpos - r.vmove;
      }
      // OCpos less Vdecmove is normally vmove, so the top is vmove + blankv + rotateup as in the
      // datum branch; for direction 9 the vmove part drops out.
      r.segtoppos = r.OCpos + r.blankv + r.rotateup - r.Vdecmove;
    }
    r.SGOCUP = r.Vdecmove - r.blankv - r.rotateup;
    r.SGOCIN = -r.inset;
    calcdecentrationprism(r.Hdecmove, r.Vdecmove, r.sphplus, r.cylplus, r.axisplus,
                          r.decentprism, r.decentprismbase, eye);
  } else if (!r.workprismfordecent && !segmented) {
    r.Vdecmove = 0;
    r.OCpos = 0;
    if (settings)
      r.OCpos = r.worktodia ? settings->deftop + settings->blankv
                            : htdirtovdec(r.ht, r.htdir, r.shapeb);
    r.segtoppos = r.OCpos + r.blankv + r.rotateup;
    r.SGOCUP = -r.blankv - r.rotateup;
    r.SGOCIN = -r.inset;
  } else if (!r.workprismfordecent) {
    r.segtoppos = r.blankv + r.rotateup + r.vmove;
    r.OCpos = r.segtoppos - r.blankv;
    r.Vdecmove = 0;
    r.SGOCUP = -r.blankv;
  }

  // These forms get horizontal decentration prism whether or not workprismfordecent is set,
  // replacing the vertical move left by the branches above.
  if (r.lensform == '4' || r.lensform == '5') {
    r.Hdecmove = r.blankh - r.inset;
    r.Vdecmove = 0;
    calcdecentrationprism(r.Hdecmove, 0, r.sphplus, r.cylplus, r.axisplus, r.decentprism,
                          r.decentprismbase, eye);
  }

  r.PrismDecentfudge = 0;
  // A forced decentration takes the place of the horizontal move, and the prism is worked out
  // again with it.
  if (settings && settings->AllowDecentrationbyPrism && settings->ForceDecentrationbyPrism != 0) {
    const int32_t F = settings->ForceDecentrationbyPrism;
    r.Hdecmove = F;
    calcdecentrationprism(F, r.Vdecmove, r.sphplus, r.cylplus, r.axisplus, r.decentprism,
                          r.decentprismbase, eye);
    r.decentrationbyprism = F;
    // hmove gives up the amount now achieved by prism, and PrismDecentfudge records how much was
    // taken off. The Delta positions below shift in either case.
    if ((settings->AddDecentforPrismtoHmove || settings->Enginecode != 0) && !r.worktodia) {
      r.hmove -= F;
      r.PrismDecentfudge = F;
    }
    r.Deltafarx -= F;
    r.Deltanearx -= F;
  }
  addlog("\tCalculate Decent by Prism =" + inttostrpadded6(r.decentrationbyprism));
}

// Adds the ordered, decentration and thinning prisms, converts the sum to the standard index, then
// finds the centre thickness it needs. prismthin must be settled first, as calcprismthin does.
void Tcalcsi::calcworkprism() {
  rxrecdefn& r = rxrec;
  const int32_t eye = r.eyecode;
  // A single prism value takes precedence; the horizontal and vertical pair is combined only when
  // it is zero.
  if (r.prism != 0) {
    r.calcprism = r.prism;
    r.calcprismbase = r.prismbase;
  } else {
    combineprismhv(r.calcprism, r.calcprismbase, r.hprism, r.vprism, r.hpdir, r.vpdir, eye);
  }
  addlog("\tCalculate Prism=" + hundredthstostrpadded(r.calcprism) +
         " Base=" + inttostrpadded6(r.calcprismbase));

  // Must run before the sum, because it fills decentprism and its base.
  calcdecentprism();
  if (r.decentprism != 0) {
    addprisms(eye, r.calcprism, r.calcprismbase, r.decentprism, r.decentprismbase, 'A');
    addlog("\tAdding prism for decentration of " + hundredthstostr(r.decentprism) + " @ " +
           inttostrsafe(r.decentprismbase) + " gives prism of " +
           hundredthstostrpadded(r.calcprism) + " @ " + inttostrsafe(r.calcprismbase));
  }
  // The sign chooses the direction: negative thinning is added base up at 90 with its size made
  // positive, the rest base down at 270.
  if (r.prismthin < 0) addprisms(eye, r.calcprism, r.calcprismbase, -r.prismthin, 90, 'A');
  else addprisms(eye, r.calcprism, r.calcprismbase, r.prismthin, 270, 'A');
  if (r.prismthin != 0) {
    addlog("\tAdding prism thin " + hundredthstostr(r.prismthin) + " gives prism of " +
           hundredthstostr(r.calcprism) + " @ " + inttostrsafe(r.calcprismbase));
  }

  // Converted once, after all parts are added, since they were still in the lens's own index.
  r.calcprism = calcstdpower(r.calcprism, r.refindex, Indexconversion);
  r.calcprismradius = findshaperadius(r.calcprismbase);
  int32_t opposite = r.calcprismbase + 180;
  if (opposite > 360) opposite -= 360;
  // The full width along the prism in millimetres: radii of 3000 and 2800 give 58. A base of 200
  // has its opposite at 20.
  const int32_t width = roundtoint((findshaperadius(opposite) + r.calcprismradius) / 100.0);
  r.prismcentsub = prismthickness(r.calcprism, width, kStdIndex);
  if (r.prismcentsub != 0) {
    addlog("\tPrism in standard index = " + hundredthstostr(r.calcprism));
    addlog("\tPrism radius = " + hundredthstostr(r.calcprismradius) + " @ " +
           inttostrsafe(opposite));
  }
  // Mirrored last, because the radii above are looked up with the unmirrored base.
  if (eye == 1) mirrorprismbase();
}

void Tcalcsi::mirrorprismbase() {
  rxrecdefn& r = rxrec;
  // 0 becomes 180, 200 becomes 340, and the vertical bases 90 and 270 come back unchanged.
  r.calcprismbase = 180 - r.calcprismbase;
  if (r.calcprismbase < 0) r.calcprismbase += 360;
  addlog("Considering Left eye so prism base = " + inttostrsafe(r.calcprismbase));
}

// Searches for the thinning that would bring top and bottom edges closest, and only stores it in
// BetterPrismthin. The edges must come from a calculation with the present prismthin, whose share
// is taken off before each trial.
void Tcalcsi::findbetterprismthin() {
  rxrecdefn& r = rxrec;
  if (r.prismthin == 0) return;
  const int32_t a = r.edgesub[90], b = r.edgesub[270];
  const int32_t r90 = findshaperadius(90), r270 = findshaperadius(270);
  // The prism thickness at the top (90) or bottom (270) for a thinning p.
  auto thickness = [this](int32_t p, double angle, int32_t radius) {
    const int32_t rb = findshaperadius(p < 0 ? 90 : 270);
    const double turn = angle + (p < 0 ? 180.0 : 0.0) - 90.0;
    // The distance is measured from the thin end. For a positive p it is twice the lower radius at
    // 270, and zero at 90 when both radii are equal.
    const int32_t e = roundtoint(rb - std::cos(turn * kDegree) * radius);
    return prismthickness(std::abs(p), roundtoint(e / 50.0), kStdIndex);
  };
  const int32_t t0 = thickness(r.prismthin, 90, r90);
  const int32_t b0 = thickness(r.prismthin, 270, r270);
  const int32_t spread = std::abs(b - a);
  int32_t best = -1, bestimbalance = 99990, previous = 9999;
  // p rises by at least 0.10 each round, so at most 81 rounds.
  for (int32_t p = -400; std::abs(p) <= 400;) {
    // Removes the present thinning from both edges and puts p in. Edges of 300 and 200 with t0 0
    // and b0 80 are 300 and 120 when bare, so a trial adding nothing scores 180.
    const int32_t imbalance =
        std::abs(thickness(p, 270, r270) + (b - a) + t0 - b0 - thickness(p, 90, r90));
    if (imbalance < bestimbalance) {
      best = p;
      bestimbalance = imbalance;
    }
    int32_t step = 30;
    // Steps shrink near balance. With a spread of 40, an imbalance up to 20 steps by 10, up to 40
    // by 30, up to 80 by 50, and beyond that by 100.
    if (imbalance <= spread / 2.0) step = 10;
    else if (imbalance > 2 * spread) step = 100;
    else if (imbalance > spread) step = 50;
    // The search stops at the first rise, so it returns the first minimum met coming up from
    // -4.00.
    if (imbalance > previous) break;
    previous = imbalance;
    p += step;
  }
  r.BetterPrismthin = best;
}

}  // namespace brevanth
