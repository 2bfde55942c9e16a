// Prescription and prism checks of the order input record.
#include <cstdlib>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "orderrules/checks/fieldcheckinternal.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/labconfiglimits.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

std::string label(std::string_view eye, std::string_view field) {
  return std::string(eye) + " " + std::string(field);
}

// Two decimals with "." whatever the format settings: the record holds
// texts as typed, and the checks make the first comma a point.
std::string twodecimals(int hundredths) { return dotdecimal(hundredthstostr(hundredths)); }

// Empty after trimming, or a "." followed by exactly two characters.
bool twodecimalformat(const std::string& text) {
  // A blank text passes, so an optional field left empty isn't a format error; "1.25" passes,
  // while "1.5" and "125" don't.
  if (trimstr(text).empty()) return true;
  const size_t dot = text.find('.');
  return dot != std::string::npos && text.size() - dot - 1 == 2;
}

// Only a value that isn't zero has to carry its sign, so "0.00" and an empty text pass, and "1.25"
// needs to be "+1.25".
bool signedorzero(const std::string& text) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return true;
  return strtohundredths(text) == 0;
}

// One eye's texts for the loop in inpcheckrx. The string members are references into the record,
// so they show the points that checkcomma has already put in.
struct rxeye {
  std::string_view eye;
  const std::string& sph;
  const std::string& cyl;
  const std::string& axis;
  const std::string& add;
  const std::string& descrip;
  int lensform;
  bool left;
};

}  // namespace

// Checks the right eye, then the left, and leaves one message for each in rrxerrlab and lrxerrlab,
// empty when nothing was found. Most steps run only while errstr is empty, so an earlier message
// is usually the one kept. The record changes too: decimal commas become points, and the numeric
// powers and whole axes are refreshed.
void tInputdefn::inpcheckrx(std::string_view R1lab, std::string_view L1Lab,
                            std::string_view Sphlab, std::string_view cyllab,
                            std::string_view Axislab, std::string_view Addlab,
                            const userconstdefn& amess, double aStep) {
  std::string errstr = rsph.empty() && lsph.empty() ? amess.Pleaseenterspheremess : std::string();
  if (aStep == 0) aStep = 0.12;
  // This has to come before the conversions and the format checks, which look for a "." in the
  // text. The axis isn't in the list and keeps the separator it was typed with.
  for (std::string* t : {&rsph, &rcyl, &radd, &lsph, &lcyl, &ladd}) checkcomma(*t);
  rsphr = strtofloatsafe(rsph);
  rcylr = strtofloatsafe(rcyl);
  raddr = strtofloatsafe(radd);
  lsphr = strtofloatsafe(lsph);
  lcylr = strtofloatsafe(lcyl);
  laddr = strtofloatsafe(ladd);
  SetAxisint();
  rrxerrlab.clear();
  lrxerrlab.clear();
  const char separator = ProcessFormatSettings().DecimalSeparator;
  const tDefaultsdefn& d = Inpdefaults;

  for (const rxeye& e : {rxeye{R1lab, rsph, rcyl, raxis, radd, rlensdescrip, rlensform, false},
                         rxeye{L1Lab, lsph, lcyl, laxis, ladd, llensdescrip, llensform, true}}) {
    // The message for two empty spheres goes into the right eye's pass only; the left eye starts
    // afresh, so an error of the right eye isn't shown against it.
    if (e.left) errstr.clear();
    checkvalue(errstr, e.sph, d.Minsph, d.Maxsph, aStep, label(e.eye, Sphlab), amess);
    const int cyl = strtohundredths(e.cyl);
    const int axis = strtohundredths(e.axis);
    if (!e.cyl.empty()) {
      checkvalue(errstr, e.cyl, -d.Maxcyl, d.Maxcyl, aStep, label(e.eye, cyllab), amess);
      if (cyl == 0) {
        if (!e.axis.empty() && axis != 0)
          errstr = std::string(cyllab) + " " + amess.Axiswithzerocylmess;
      } else {
        // The axis is in degrees: its limits are not hundredths.
        checkvaluelimits(errstr, e.axis, 0, 180, labconfiglimits().AxisRounding,
                         label(e.eye, Axislab), amess, false);
        // One digit after the separator is accepted and two or more are refused: with "." as the
        // separator "90.5" passes and "90.25" doesn't. The separator comes from the format
        // settings because the axis text is still as typed.
        const size_t sep = e.axis.find(separator);
        if (errstr.empty() && sep != std::string::npos && e.axis.size() - sep - 1 >= 2)
          errstr = label(e.eye, Axislab) + " " + amess.errInvalidformatmess;
      }
      if (errstr.empty() && cyl != 0 && e.axis.empty()) errstr = amess.Axisrequiredmess;
      // Reached with an axis text that reads as zero, such as "0". Axis 180 isn't affected.
      if (errstr.empty() && cyl != 0 && axis == 0 && !inpallow0axis)
        errstr = amess.ZeroAxisNotAllowedMess;
      if (errstr.empty() && cyl != 0) {
        // The power in the second meridian has limits of its own: sphere -2.00 with cylinder -1.50
        // gives -350, checked as "-3.50" against MinPower and MaxPower. Rounding to whole
        // hundredths removes the floating-point remainder of the sum.
        const int total = roundtoint((strtofloatsafe(e.sph) + strtofloatsafe(e.cyl)) * 100);
        checkvalue(errstr, twodecimals(total), d.MinPower, d.MaxPower, aStep,
                   label(e.eye, Sphlab) + "+" + std::string(cyllab), amess);
      }
    } else if (!e.axis.empty() && !e.sph.empty()) {
      // The left axis counts in whole degrees here.
      const bool nonzero = e.left ? strtointrounded(e.axis) != 0 : axis != 0;
      if (nonzero) errstr = std::string(cyllab) + " " + amess.Axiswithzerocylmess;
    }
    if (errstr.empty() && !e.cyl.empty() && e.sph.empty()) errstr = amess.Pleaseenterspheremess;

    const int add = strtohundredths(e.add);
    if (add != 0) {
      // With lensform 1 an addition is either refused or accepted whole, according to
      // AllowAddonSV; the range checks below are for the other forms.
      if (e.lensform == 1) {
        if (!AllowAddonSV) errstr = label(e.eye, amess.Invalidmess) + " " + std::string(Addlab);
      } else if (errstr.empty()) {
        // Unless an addition is required the lower limit is 0, so MinAdd doesn't apply to an
        // optional one.
        double minadd = inpaddisneeded ? d.MinAdd : 0;
        double maxadd = d.MaxAdd;
        // Here the range lies evenly about zero and MinAdd is not used: a MaxAdd of 4 allows -2 to
        // 2.
        if (e.lensform == 5) {
          maxadd = d.MaxAdd / 2;
          minadd = -maxadd;
        }
        const double addvalue = strtofloatsafe(e.add);
        // An addition whose exact text occurs in the lens description skips the range check, so
        // "2.00" passes with a description containing "2.00". The test for small additions below
        // still applies to it.
        if (addvalue != 0 && e.descrip.find(e.add) == std::string::npos)
          checkvalue(errstr, e.add, minadd, maxadd, aStep, label(e.eye, Addlab), amess);
        // Catches small positive additions whatever the configured minimum: 0.25 is refused, 0.50
        // isn't, and negative values pass by.
        if (errstr.empty() && addvalue >= 0.01 && addvalue < 0.49)
          errstr = label(e.eye, Addlab) + " " + amess.errbelowminvalmess;
      }
    }
    if (add == 0 && errstr.empty() && inpaddisneeded) errstr = amess.Addrequiredmess;

    if (inpcheckformatdecpts) {
      if (errstr.empty() && !twodecimalformat(e.sph))
        errstr = label(e.eye, Sphlab) + " " + amess.errInvalidformatmess;
      if (errstr.empty() && !twodecimalformat(e.cyl))
        errstr = label(e.eye, cyllab) + " " + amess.errInvalidformatmess;
      if (errstr.empty() && add != 0 && !twodecimalformat(e.add))
        errstr = label(e.eye, Addlab) + " " + amess.errInvalidformatmess;
    }
    if (inprxNeedsaSign) {
      if (errstr.empty() && !signedorzero(e.sph))
        errstr = label(e.eye, Sphlab) + " " + amess.Needsasignmess;
      if (errstr.empty() && !signedorzero(e.cyl))
        errstr = label(e.eye, cyllab) + " " + amess.Needsasignmess;
    }
    if (inprxminuscyl && errstr.empty() && cyl > 0)
      errstr = label(e.eye, cyllab) + " " + amess.Minuscylmess;
    (e.left ? lrxerrlab : rrxerrlab) = errstr;
  }
}

// Checks both eyes' prism fields and leaves a message, or an empty text, in rprismerrlab and
// lprismerrlab. The four flags tell whether a direction has been selected; the direction texts in
// the record aren't read here.
void tInputdefn::inpcheckprism(std::string_view R2Lab, std::string_view L2Lab,
                               std::string_view Horizlab, std::string_view Vertlab,
                               std::string_view decentrationlab, bool RHPDirselected,
                               bool RVPDirselected, bool LHPDirselected, bool LVPDirselected,
                               const userconstdefn& amess) {
  rprismerrlab.clear();
  lprismerrlab.clear();
  for (std::string* t : {&rhprism, &rvprism, &lhprism, &lvprism, &rsprism, &lsprism})
    checkcomma(*t);
  const double maxprism = labconfiglimits().MaxPrism;
  // errlab refers to the record's own error text, so assigning to it at the end of the loop stores
  // that eye's result.
  struct prismeye {
    std::string_view eye;
    const std::string &h, &v, &s, &base, &dec;
    bool hdir, vdir;
    std::string& errlab;
  };
  for (const prismeye& e :
       {prismeye{R2Lab, rhprism, rvprism, rsprism, rsprismbase, rdecbyprism, RHPDirselected,
                 RVPDirselected, rprismerrlab},
        prismeye{L2Lab, lhprism, lvprism, lsprism, lsprismbase, ldecbyprism, LHPDirselected,
                 LVPDirselected, lprismerrlab}}) {
    std::string errstr;
    // With both components filled in, steps of 0.01 are needed: checksingleprism splits a single
    // prism into two-decimal components that need not be quarters. A lone component is held to
    // quarter steps.
    const double step = !e.h.empty() && !e.v.empty() ? 0.01 : 0.25;
    checkvalue(errstr, e.h, 0, maxprism, step, label(e.eye, Horizlab), amess);
    checkvalue(errstr, e.v, 0, maxprism, step, label(e.eye, Vertlab), amess);
    checkvalue(errstr, e.s, 0, maxprism, step, e.eye, amess);
    checkvalue(errstr, e.base, 0, 360, 1, e.eye, amess);
    checkvalue(errstr, e.dec, -maxprism, maxprism, 0.5, label(e.eye, decentrationlab), amess);
    // Directions are asked for only once the values themselves pass, and a zero component needs
    // none. If both are missing, the vertical message replaces the horizontal one.
    if (errstr.empty()) {
      if (strtohundredths(e.h) != 0 && !e.hdir) errstr = amess.Horizontalprismdirectionneededmess;
      if (strtohundredths(e.v) != 0 && !e.vdir) errstr = amess.Verticalprismdirectionneededmess;
    }
    e.errlab = errstr;
  }
}

// Brings the two ways of giving a prism into line for each eye, writing into the record. A single
// prism with a base fills empty horizontal and vertical fields; otherwise the components decide,
// and the single prism and base are rebuilt from them. A single prism without a base and without
// components is therefore cleared.
void tInputdefn::checksingleprism() {
  struct prismfields {
    std::string &h, &v, &hdir, &vdir, &s, &base;
  };
  prismfields eyes[2] = {{rhprism, rvprism, rhprismdir, rvprismdir, rsprism, rsprismbase},
                         {lhprism, lvprism, lhprismdir, lvprismdir, lsprism, lsprismbase}};
  for (int eye = 0; eye < 2; ++eye) {
    prismfields& p = eyes[eye];
    if (!p.s.empty() && !p.base.empty() && p.h.empty() && p.v.empty()) {
      int h = 0, v = 0;
      std::string hword, vword;
      splitprismhv(eye, strtohundredths(p.s), strtointrounded(p.base), h, v, hword, vword, 5);
      // Both components are written if either exceeds 0.05. Otherwise they stay empty and the
      // single prism is kept as given.
      if (std::abs(h) > 5 || std::abs(v) > 5) {
        p.h = twodecimals(h);
        p.hdir = hword;
        p.v = twodecimals(v);
        p.vdir = vword;
      }
    } else {
      int h = strtohundredths(p.h);
      int v = strtohundredths(p.v);
      std::string hdir = p.hdir, vdir = p.vdir;
      // Typed degrees are turned into words before combineprismhv reads the directions below.
      if ((isnumericstr(hdir) || isnumericstr(vdir)) && (h != 0 || v != 0)) {
        int hdeg = strtointsafe(hdir);
        int vdeg = strtointsafe(vdir);
        bool changed = false;
        // Only a prism that is there moves: an empty direction reads as 0
        // degrees and must not pull a horizontal prism into the vertical.
        if (h != 0 && (hdeg == 90 || hdeg == 270)) {
          // Value, degrees and text move together. For the right eye, horizontal "2.00" at "90"
          // with no vertical prism becomes horizontal "0.00" IN and vertical "2.00" UP.
          std::swap(h, v);
          std::swap(hdeg, vdeg);
          std::swap(hdir, vdir);
          changed = true;
        }
        if (v != 0 && (vdeg == 0 || vdeg == 180 || vdeg == 360)) {
          std::swap(h, v);
          std::swap(hdeg, vdeg);
          std::swap(hdir, vdir);
          changed = true;
        }
        // Only a direction typed as degrees (or none) becomes a word; a
        // word the user chose stays as it is.
        auto inwords = [](const std::string& text) { return !text.empty() && !isnumericstr(text); };
        if (!inwords(hdir)) {
          // The eyes mirror each other because the nose is on opposite sides: 0 degrees is IN for
          // the right eye and OUT for the left. Other angles, such as 45, give no word and leave
          // the text alone.
          const char* word = hdeg == 0 || hdeg == 360 ? (eye == 0 ? "IN" : "OUT")
                             : hdeg == 180            ? (eye == 0 ? "OUT" : "IN")
                                                      : nullptr;
          if (word && hdir != word) {
            hdir = word;
            changed = true;
          }
        }
        if (!inwords(vdir)) {
          // 0 counts as UP because an empty direction reads as 0 degrees.
          const char* word = vdeg == 90 || vdeg == 0 ? "UP" : vdeg == 270 ? "DOWN" : nullptr;
          if (word && vdir != word) {
            vdir = word;
            changed = true;
          }
        }
        // Fields are rewritten only after a change, so texts that needed none keep the form they
        // were typed in. After a change an empty component becomes "0.00".
        if (changed) {
          p.h = twodecimals(h);
          p.v = twodecimals(v);
          p.hdir = hdir;
          p.vdir = vdir;
        }
      }
      if (h == 0 && v == 0) {
        p.s.clear();
        p.base.clear();
      } else {
        int prism = 0, base = 0;
        // Takes the directions from the record, so the corrected words must be stored before this
        // call.
        combineprismhv(prism, base, h, v, p.hdir, p.vdir, eye);
        p.s = twodecimals(prism);
        p.base = inttostrsafe(base);
      }
    }
    // A direction isn't kept without a prism text. "0.00" counts as a text, so its direction
    // stays.
    if (p.h.empty()) p.hdir.clear();
    if (p.v.empty()) p.vdir.clear();
  }
}

}  // namespace brevanth
