// Frame, shape-source and diameter checks of the order input record.
#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/sessionview.h"
#include "orderrules/session/usersession.h"
#include "platform/asciicase.h"

namespace brevanth {

// Checks the frame sizes, frame type, shape source and blank diameter of the order record.
// calcframepd gives the distance in whole units that InpCheckFrame holds against the PDs, with 0
// for an unknown one. InpCheckShapeSource reports trace problems before anything else and may
// clear or set the order type label, which CheckOTandShapeSource reads in turn. The checks leave
// their findings in the record's labels, except CheckOTandShapeSource, which answers yes or no and
// leaves the message to its caller.
int tInputdefn::calcframepd() const {
  const int S = strtointsafe(shapesource);
  const int a = strtohundredths(framea);
  const int dbl = strtohundredths(framedbl);
  // A frame of 52 with a DBL of 18 is read as 5200 and 1800 and gives 70.
  const int boxpd = roundtoint((a + dbl) / 100.0);
  switch (S) {
    case 0:
      return a != 0 && dbl != 0 ? boxpd : 0;
    case 1:
    case 2:
    case 4:
    case 5:
      return boxpd;
    case 3:
      // Typed sizes win over the library's; the library texts are read as whole numbers, so their
      // sum is not divided by 100.
      if (a != 0 && dbl != 0) return boxpd;
      return strtointsafe(libframeeye) + strtointsafe(libframedbl);
    default:
      return 0;
  }
}

void tInputdefn::InpCheckFrame(bool Submitcheck, bool frameaentered, bool framebentered,
                               bool framedblentered, std::string_view LabRemindepth,
                               bool checksmallframe, std::string_view FrameAlab,
                               std::string_view Frameblab, std::string_view Framedbllab,
                               const userconstdefn& amess) {
  std::string msg;
  Smalldepthlab.clear();
  SmallWidthlab.clear();
  Smalldbllab.clear();
  Shapepdlab.clear();
  const int S = strtointsafe(shapesource);
  const tDefaultsdefn& d = Inpdefaults;
  // A library frame brings its own sizes: only what was typed is checked.
  if (Submitcheck && S == 3 && frameaentered && framebentered && framedblentered)
    Submitcheck = false;
  // Other sources and order type 41 skip the size and PD tests, but still go through the frame
  // type test below.
  const bool sized = ordertypecode != "41" && (S == 1 || S == 2 || S == 3 || S == 5);
  if (sized) {
    // All tests here share `msg`, and checkvalue leaves a filled one alone, so the first failure
    // is the one reported.
    if (frameaentered || Submitcheck)
      checkvalue(msg, framea, d.MinFrameWidth, d.MaxFrameWidth, 0.1, FrameAlab, amess);
    if (framebentered || Submitcheck) {
      // The depth may exceed the width by 12 at most: a width of 50 allows 62. A blank or tiny
      // width would give less than 15, under the lowest depth, so 60 is used instead.
      int upper = strtohundredths(framea) / 100 + 12;
      if (upper < 15) upper = 60;
      if (upper > d.MaxFrameDepth) upper = d.MaxFrameDepth;
      double lower = 15;
      const double remindepth = strtofloatsafe(LabRemindepth);
      // The lab's minimum depth can only raise the floor, and only for order type 11: 18 replaces
      // 15, while 12 changes nothing.
      if (!trimstr(LabRemindepth).empty() && ordertypecode == "11" && remindepth > 15)
        lower = remindepth;
      if (lower < d.MinFrameDepth) lower = d.MinFrameDepth;
      checkvalue(msg, frameb, lower, upper, 0.1, Frameblab, amess);
      if (checksmallframe) {
        // These are confirmations, kept apart from `msg`: depth below 20, width below 35, and DBL
        // of 12 or less, where the limit itself counts as small.
        if (!frameb.empty() && strtohundredths(frameb) < 2000) Smalldepthlab = amess.Smalldepthmess;
        if (!framea.empty() && strtohundredths(framea) < 3500) SmallWidthlab = amess.Smallwidthmess;
        if (!framedbl.empty() && strtohundredths(framedbl) <= 1200)
          Smalldbllab = amess.Smalldblmess;
      }
    }
    if (framedblentered || Submitcheck) {
      if (framedbl.empty()) {
        if (msg.empty()) msg = "Missing " + std::string(Framedbllab);
      } else {
        checkvalue(msg, framedbl, 1, d.MaxDBl, 0.1, Framedbllab, amess);
      }
    }
  }

  // The code is stored in the record on every run, and checkrestrictions reads it to recognise
  // safety frames; a negative one means no valid selection.
  frametypecode = strtoframetype(frametype);
  if (frametypecode < 0 && msg.empty() && S != 0) msg = "Frame type needs a selection";
  if (msg.empty() && framename.empty() && Shapeselected != 99 && S == 1)
    msg = amess.Selectshapemess;

  if (msg.empty() && sized && (!rpd.empty() || !lpd.empty())) {
    const int F = calcframepd();
    if (F != 0 && (F < 35 || F > 95)) {
      // An implausible distance is first blamed on a single field by testing each against its own
      // range; only when both fit is the pair reported together.
      checkvalue(msg, framedbl, 1, 35, 0.1, Framedbllab, amess);
      checkvalue(msg, framea, d.MinFrameWidth, d.MaxFrameWidth, 0.1, FrameAlab, amess);
      if (msg.empty())
        msg = amess.Invalidmess + " " + std::string(FrameAlab) + "/" + std::string(Framedbllab);
    } else if (F != 0) {
      const int r = makemonopd(strtohundredths(rpd));
      const int l = makemonopd(strtohundredths(lpd));
      // A missing PD is taken to equal the other: with only a right value of 3200, P is 6400.
      const int P = rpd.empty() ? 2 * l : lpd.empty() ? 2 * r : r + l;
      // The allowance grows with the frame: at F of 70 it is 800, so P may reach 7800 before the
      // frame counts as too small.
      const int allowance = F > 75 ? 1000 : F > 70 ? 900 : F > 65 ? 800 : F > 60 ? 700 : 500;
      // Like the height-over-PD check: a frame too small for the PDs is
      // reported unless the order lets unusual values pass.
      if (F * 100 < P - allowance && !PassUnusualvalues) msg = amess.Shapebelowpdmess;
      // The opposite limit, a frame too wide for the PDs, is not waived by PassUnusualvalues. With
      // F of 70 and a width up to 60, P below 4400 is refused.
      const int limit = strtointsafe(framea) > 60 ? 3500 : 2600;
      if (F * 100 - P > limit) msg = amess.Invalidmess + " PD";
    }
  }
  // Assigned even when empty, so a corrected frame loses its earlier error.
  Frameerrlab = msg;
}

void tInputdefn::InpCheckShapeSource(std::string_view Ordertypelab, std::string_view Sourcelab,
                                     const userconstdefn& amess, const tsessionview& session) {
  const userconstdefn& sm = session.inputmessages();
  if (Tracehasinsufficientpoints) {
    ShapeSourceerrlab = sm.InsufficientPointsmess;
    return;
  }
  if (Traceismissing) {
    ShapeSourceerrlab = sm.Missingtracemess;
    return;
  }
  if (!Traceerrlab.empty()) {
    ShapeSourceerrlab = Traceerrlab;
    return;
  }
  const int S = strtointsafe(shapesource);
  std::string text;
  if (ordertypecode == "21") {
    // Messages left by an earlier run are removed first, since the test below only runs with an
    // empty order type label. inpcheckreference writes the same incompatibility text, so its
    // message goes too.
    if (ShapeSourceerrlab == amess.Selectframemess) ShapeSourceerrlab.clear();
    if (asciicontainsnocase(oterrlab, amess.notcompatiblemess)) oterrlab.clear();
    if (S != 1 && S != 2 && S != 3 && oterrlab.empty()) {
      // An eye counts as made when its fin flag is off and it has a lens code or entered values.
      const bool rightmade = !(finright || (rlenscode.empty() && !rightentered()));
      const bool leftmade = !(finleft || (llenscode.empty() && !leftentered()));
      const bool supplywithdia =
          S == 0 && session.usersettings() && session.usersettings()->LabAllowSupplyFrameWithDia;
      if ((rightmade || leftmade) && !supplywithdia && !forcedia)
        oterrlab = std::string(Ordertypelab) + " / " + std::string(Sourcelab) + " " +
                   amess.notcompatiblemess;
    }
    if (libframecode.empty() && S == 3) text = amess.Selectframemess;
  }
  if (S >= 6 || S < 0) text = amess.Selectmess + " " + std::string(Sourcelab);
  // The message about too few trace points survives this check; any other earlier text is
  // replaced, by an empty one when nothing is wrong.
  if (ShapeSourceerrlab != sm.InsufficientPointsmess) ShapeSourceerrlab = text;
}

bool tInputdefn::CheckOTandShapeSource(bool edgedneedsashape, bool omaloaded) const {
  const int S = strtointsafe(shapesource);
  bool fits = true;
  // Type 11 needs source 2 or a loaded trace, but is only judged while the order type label is
  // empty. Type 21 needs source 3, or a library frame with source 0 or 1.
  if (oterrlab.empty() && ordertypecode == "11" && !(S == 2 || omaloaded)) fits = false;
  if (ordertypecode == "21" && S != 3 && !(!libframecode.empty() && (S == 0 || S == 1)))
    fits = false;
  if (fits && S == 0 && edgedneedsashape && Glazedorder()) fits = false;
  return fits;
}

void tInputdefn::InpCheckDia(std::string_view R3lab, std::string_view L3lab,
                             std::string_view DiaLab, bool checkright, bool checkleft,
                             const userconstdefn& amess) {
  std::string msg;
  const std::string dia(DiaLab);
  if (checkright) {
    if (strtointrounded(rphysicaldia) == 0)
      msg = dia + " Missing " + std::string(R3lab);
    else
      checkvalue(msg, rphysicaldia, 45, 85, 1, dia + " " + std::string(R3lab), amess);
  }
  if (checkleft) {
    // A missing left diameter is put in front of the right eye's message so both are shown; the
    // range check below instead does nothing when the right eye has already failed.
    if (strtointrounded(lphysicaldia) == 0)
      msg = dia + " Missing " + std::string(L3lab) + " " + msg;
    else
      checkvalue(msg, lphysicaldia, 45, 85, 1, dia + " " + std::string(L3lab), amess);
  }
  // The diameter counts only without a shape source; for other sources the findings are dropped
  // and an old error is cleared.
  if (strtointsafe(shapesource) == 0)
    Diaerrlab = trimstr(msg);
  else
    Diaerrlab.clear();
}

}  // namespace brevanth
