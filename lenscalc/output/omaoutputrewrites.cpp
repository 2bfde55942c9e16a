/*
 * Edits a nearly finished list of output lines in place, as a fixed sequence of steps in which
 * each one sees what the earlier ones left. Values are read and written through one small wrapper,
 * which splits them into right and left eye and joins them again. The source record is consulted
 * beside the list for building LTYPE, for the forced centres and for the material inputs, so those
 * do not depend on which lines the device receives. The type, prism, form and habit steps run
 * first, then the material number and the bevel.
 */
#include "lenscalc/output/omaoutputrewrites.h"

#include <string>

#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/output/omaoutput.h"
#include "lenscalc/shapes/vcavalues.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

// One eye's LTYPE from its LTYP items: main type, kind of bifocal, extra.
std::string buildltype(const std::string& ltyp) {
  // One item can fill two slots: FT sets both the main type BI and the kind, so "FT,AS" gives "BI
  // FT AS", and "LT" alone gives "SV LT". Items not listed here are passed over, and within a slot
  // the last item wins.
  std::string main, kind, extra;
  StringList items;
  splitdelimited(ltyp, items, ',');
  for (const std::string& item : items) {
    if (item == "SV" || item == "PS") {
      main = "SV";
    } else if (item == "BI") {
      main = "BI";
    } else if (item == "CT" || item == "EX" || item == "FT" || item == "RD") {
      main = "BI";
      kind = item;
    } else if (item == "LT") {
      main = "SV";
      extra = "LT";
    } else if (item == "AS" || item == "AT") {
      extra = item;
    }
  }
  std::string ltype = main;
  if (!kind.empty()) ltype += " " + kind;
  if (!extra.empty()) ltype += " " + extra;
  return ltype;
}

// Refers to the caller's list without copying it, so a value set here is what the next step reads;
// the list must outlive this object. Sums are done on whole hundredths, 1.25 being 125, which
// keeps binary fractions out of the comparisons.
class outputvalues {
 public:
  explicit outputvalues(StringList& out) : out_(out) {}

  std::string value(std::string_view tag) const { return vcavalue(out_, tag); }
  eyetexts parts(std::string_view tag) const { return vcaeyeparts(value(tag)); }
  eyevalues hundredths(std::string_view tag) const { return vcaeyehundredths(value(tag)); }
  eyevalues whole(std::string_view tag) const {
    const eyetexts p = parts(tag);
    return {strtointrounded(p.right), strtointrounded(p.left)};
  }
  void set(std::string_view tag, std::string_view v) { setvcavalue(out_, tag, v); }
  void setparts(std::string_view tag, const eyetexts& p) { set(tag, vcaeyetext(p.right, p.left)); }
  void setmillimetres(std::string_view tag, const eyevalues& v) {
    set(tag, vcaeyemillimetres(v.right, v.left));
  }
  void setwhole(std::string_view tag, const eyevalues& v) {
    set(tag, vcaeyetext(inttostrsafe(v.right), inttostrsafe(v.left)));
  }
  void removeall(std::string_view tag) { removeallvcatag(out_, tag); }

 private:
  StringList& out_;
};

// A substring test that ignores case, and one eye having the word is enough, so a single bifocal
// eye switches the value of both.
bool eithercontains(const eyetexts& p, std::string_view word) {
  return posignorecase(word, p.right) > 0 || posignorecase(word, p.left) > 0;
}

// The refractive index of a LIND text in thousandths: 1.498 and 1498 alike.
int32_t indexof(const std::string& lind) {
  const double v = strtofloatsafe(lind);
  // Below 2 the text is the index itself and is scaled; rounding is needed because 1.498 has no
  // exact binary form and the product could fall just short of 1498.
  return v < 2 ? roundtoint(v * 1000) : strtointsafe(lind);
}

// The result is negative when the table has no macro for this index, material and diameter;
// materialid tests for that before using it.
int32_t macrofor(const VCAMacroObj& macros, const std::string& lind, const std::string& lmattype,
                 const std::string& dia) {
  const char material = strtointsafe(lmattype) == 3 ? 'M' : 'O';
  return macros.findmacro(indexof(lind), material, strtointrounded(dia));
}

void materialid(const StringList& record, const tomaoutputobj& o, const deviceoutputjob& job,
                outputvalues& out) {
  const eyetexts lmattype = vcaeyeparts(vcavalue(record, "LMATTYPE"));
  if (o.UseDefaultLMatid) {
    // LMATTYPE replaces LMATID only when both eyes have a type other than "0"; otherwise the
    // LMATID already in the output stays as it is.
    if (!lmattype.right.empty() && !lmattype.left.empty() && lmattype.right != "0" &&
        lmattype.left != "0")
      out.set("LMATID", vcavalue(record, "LMATTYPE"));
    return;
  }
  const eyetexts lmatid = vcaeyeparts(vcavalue(record, "LMATID"));
  const eyetexts lind = vcaeyeparts(vcavalue(record, "LIND"));
  const eyetexts dia = vcaeyeparts(vcavalue(record, "DIA"));
  const eyetexts lentic = vcaeyeparts(vcavalue(record, "_LENTFRNT"));
  // Each eye starts from its own LMATID, or its LMATTYPE when that is empty. This is what goes out
  // if no macro is found below.
  eyetexts id = {lmatid.right.empty() ? lmattype.right : lmatid.right,
                 lmatid.left.empty() ? lmattype.left : lmatid.left};
  const VCAMacroObj empty;
  const VCAMacroObj& macros = o.UseMacroObj ? *o.UseMacroObj : empty;
  int32_t right = macrofor(macros, lind.right, lmattype.right, dia.right);
  // The left eye shares the right eye's macro unless its index, material or diameter text differs,
  // which saves a second search.
  int32_t left = right;
  if (lind.left != lind.right || lmattype.left != lmattype.right || dia.left != dia.right)
    left = macrofor(macros, lind.left, lmattype.left, dia.left);
  // The lenticular offset moves a macro found; it never makes one of "none".
  if (!lentic.right.empty() && right >= 0) right += o.LenticMacroOffset;
  // With an offset of 100, macro 12 becomes 112, while a result of -1 stays negative and so leaves
  // the fallback id in place.
  if (!lentic.left.empty() && left >= 0) left += o.LenticMacroOffset;
  if (right >= 0) id.right = inttostrsafe(right);
  if (left >= 0) id.left = inttostrsafe(left);
  // Done last, because the fallback and the macro search above fill both eyes even for a one-eye
  // job.
  if (job.rightonly) id.left.clear();
  if (job.leftonly) id.right.clear();
  out.setparts("LMATID", id);
}

// LTYPE, the PDs of bifocals and executives, PINB and LTYP as the device takes them.
void rewritetypes(const StringList& record, const tomaoutputobj& o, const deviceoutputjob& job,
                  outputvalues& out) {
  // 9. LTYPE from LTYP; a "?" the copying put there stands for no value.
  if (job.ltypealone) {
    const std::string held = trimstr(out.value("LTYPE"));
    if (held.empty() || held == "?") {
      const eyetexts ltyp = vcaeyeparts(vcavalue(record, "LTYP"));
      out.set("LTYPE", vcaeyetext(buildltype(ltyp.right), buildltype(ltyp.left)));
    }
  }

  // 10. Near PD for bifocals, distance PD for executives.
  const eyetexts ltyp = out.parts("LTYP");
  // Both tests use the LTYP read above, so they have to come before step 11 may remove the line
  // and before step 19 turns EX into SV. The NPD line reads IPD after the first copy, so it picks
  // up a near PD just placed there.
  if (o.SendNearasfar && eithercontains(ltyp, "BI")) out.set("IPD", trimstr(out.value("NPD")));
  if (eithercontains(ltyp, "EX")) out.set("NPD", trimstr(out.value("IPD")));

  // 11.
  if (!o.SendPinb) {
    out.removeall("PINB");
    out.removeall("FPINB");
  }
  if (!o.SendLtyp) out.removeall("LTYP");

}

// Prism and heights: withheld, capped or in excess, heights the other way,
// the apex angle.
void rewriteprism(const tomaoutputobj& o, outputvalues& out, const StringList& outputlist) {
  // 12. Prism.
  if (o.DoNotSendPrism) {
    // Only tags already in the list are zeroed, so withholding prism does not add lines the device
    // did not ask for.
    for (const char* tag : {"KPRVM", "KPRVA", "RPRVM", "RPRVA", "GPRVM", "GPRVA"})
      if (vcatagline(outputlist, tag) >= 0) out.set(tag, "0.00");
  } else {
    const int32_t most = o.MaxTransmitPrism;
    for (const char* tag : {"KPRVM", "RPRVM", "GPRVM"}) {
      // With neither switch on, the prism lines are not touched, not even to reformat their
      // numbers.
      if (!o.SendExcessPrism && !o.SendUptoMaxPrism) break;
      eyevalues v = out.hundredths(tag);
      for (int32_t* p : {&v.right, &v.left}) {
        // With a maximum of 300 (3.00), a prism of 500 becomes 200 as excess or 300 when capped.
        // With both switches on, the excess is taken first and then capped: 700 becomes 400, then
        // 300.
        if (o.SendExcessPrism && *p > most) *p -= most;
        if (o.SendUptoMaxPrism && *p > most) *p = most;
      }
      out.setmillimetres(tag, v);
    }
  }

  // 13. Segment and optical-centre heights measured the other way.
  if (o.SegVertRev) {
    for (const char* tag : {"SBSGUP", "SBOCUP"}) {
      eyetexts p = out.parts(tag);
      // "12.50" becomes "-12.50"; an eye without a height stays empty instead of turning into a
      // zero height.
      for (std::string* part : {&p.right, &p.left})
        if (!part->empty()) *part = vcamillimetres(-strtohundredths(*part));
      out.setparts(tag, p);
    }
  }

  // 14. Prism as the apex angle in degrees.
  if (o.PrisminRadians) {
    // Has to follow step 12, whose limit is in prism dioptres: after this loop the same tags hold
    // angles, which cannot be compared with it.
    for (const char* tag : {"KPRVM", "RPRVM"}) {
      if (std::string_view(tag) == "RPRVM" && trimstr(out.value(tag)).empty()) continue;
      eyetexts p = out.parts(tag);
      for (std::string* part : {&p.right, &p.left})
        if (!part->empty()) *part = vcamillimetres(prismapexangle(strtohundredths(*part), 1498));
      out.setparts(tag, p);
    }
    out.set("PIND", "0;0");
  }

}

// Thickness, axes, exact curves and the cylinder form the device takes.
void rewriteforms(const tomaoutputobj& o, outputvalues& out) {
  // 15.
  if (o.SendFinishedsubs) {
    out.set("GTHK", out.value("CTHICK"));
    out.set("FINCMP", "0;0");
  }

  // 16. Axes the device refuses.
  if (o.BanLohZeroAxis) {
    eyevalues gax = out.whole("GAX");
    // 0 and 180 name the same meridian, so each is moved one degree inwards, to 1 and 179, and the
    // cylinder turns by no more than that.
    for (int32_t* a : {&gax.right, &gax.left}) {
      if (*a == 0) *a = 1;
      if (*a == 180) *a = 179;
    }
    out.setwhole("GAX", gax);
  }

  // 17.
  if (o.SendExact) {
    out.set("GBASE", out.value("GBASEX"));
    out.set("GCROS", out.value("GCROSX"));
  }

  // 18. Minus-cylinder form.
  if (o.minuscyl) {
    eyevalues sph = out.hundredths("SPH"), cyl = out.hundredths("CYL"), ax = out.whole("AX");
    // One plus cylinder is enough to send both eyes through the transposition. As an example of
    // the two forms, +1.00 +2.00 x 30 is the same lens as +3.00 -2.00 x 120.
    if (cyl.right > 0 || cyl.left > 0) {
      transposecyl(sph.right, cyl.right, ax.right, '-');
      transposecyl(sph.left, cyl.left, ax.left, '-');
      out.setmillimetres("SPH", sph);
      out.setmillimetres("CYL", cyl);
      out.setwhole("AX", ax);
    }
  }

}

// The device's own habits: executives as single vision, forced centres,
// prism axes, name length, blocking heights.
void rewritehabits(const StringList& record, const tomaoutputobj& o, outputvalues& out) {
  // 19. Executive bifocals sent as single vision.
  if (o.SendExecasSV) {
    const std::string ltype = out.value("LTYPE");
    // The longer text is replaced first: "BI EX" becomes "SV", whereas replacing "EX" first would
    // leave "BI SV".
    const std::string sv = replaceallcopy(replaceallcopy(ltype, "BI EX", "SV"), "EX", "SV");
    if (sv != ltype) out.set("LTYPE", sv);
    const std::string ltypvalue = out.value("LTYP");
    const std::string ltypsv = replaceallcopy(ltypvalue, "EX", "SV");
    // Written only when something was replaced, so an LTYP line removed in step 11 is not brought
    // back.
    if (ltypsv != ltypvalue) out.set("LTYP", ltypsv);
    out.set("ADD", "0;0");
  }

  // 20.
  if (o.ForceActive) {
    out.set("FBFCIN", vcavalue(record, "FBOCIN"));
    out.set("FBFCUP", vcavalue(record, "FBOCUP"));
  }

  // 21. No prism, no prism axis.
  if (o.BriotAxcell) {
    const eyetexts prvm = out.parts("PRVM");
    eyetexts prva = out.parts("PRVA");
    // Only a prism stated as zero loses its axis; an eye with no prism value keeps the axis it
    // has.
    if (!prvm.right.empty() && strtohundredths(prvm.right) == 0) prva.right = "?";
    if (!prvm.left.empty() && strtohundredths(prvm.left) == 0) prva.left = "?";
    out.setparts("PRVA", prva);
    // Reading and writing back the same tag rounds the axis to whole degrees.
    out.setwhole("AX", out.whole("AX"));
  }

  // 22.
  if (o.LimitLnam) {
    eyetexts lnam = out.parts("LNAM");
    lnam.right = Utf8Left(lnam.right, 18);
    lnam.left = Utf8Left(lnam.left, 18);
    out.setparts("LNAM", lnam);
  }

  // 23.
  if (o.UsePalBlocking) {
    // Comes after step 13, so these heights replace the reversed ones and go out with the sign
    // they have in BCSGUP.
    out.setparts("SBSGUP", out.parts("BCSGUP"));
    out.setparts("SBSGUP-", out.parts("BCSGUP-"));
  }

}

}  // namespace

// The wrapper works on `outputlist` itself, so rewriteprism can look up a line in the list
// directly and see its current state. materialid takes its inputs from `record`, so none of the
// rewrites before it can change which macro is picked.
void rewritedeviceoutput(const StringList& record, const tomaoutputobj& o,
                         const deviceoutputjob& job, StringList& outputlist) {
  outputvalues out(outputlist);
  rewritetypes(record, o, job, out);
  rewriteprism(o, out, outputlist);
  rewriteforms(o, out);
  rewritehabits(record, o, out);
  // 24.
  materialid(record, o, job, out);
  // 25. Heights moved for the bevel.
  if (o.bevelcompensation != 0) {
    // Converted to hundredths once, so both tags and both eyes move by the same amount: 1.25 gives
    // 125, and a height of 20.00 goes out as 21.25.
    const int32_t bevel = roundtoint(o.bevelcompensation * 100);
    for (const char* tag : {"OCHT", "SEGHT"}) {
      const eyetexts p = out.parts(tag);
      // Without this, a device that gets no height would be sent the bevel alone as if it were
      // one.
      if (p.right.empty() && p.left.empty()) continue;
      out.setmillimetres(tag, {strtohundredths(p.right) + bevel, strtohundredths(p.left) + bevel});
    }
  }
}

}  // namespace brevanth
