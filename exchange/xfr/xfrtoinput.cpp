/*
 * Fills the session's order record from a list of NAME=value lines. The head comes first, then the
 * frame, whose sizes must be in place before the session is asked for the frame PD that both eyes
 * need. The right eye is loaded before the left because the left may look at the right eye's
 * height. Wrap distance, shape and trace follow, and the last two may change the shape source
 * chosen with the frame. Lookups go through one small functor, for which a missing name is the
 * same as an empty value.
 */
#include "exchange/xfr/xfrtoinput.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

// Holds a reference, so the list must outlive it. The first line with the name wins, and the value
// is returned trimmed as a copy.
struct names {
  const StringList& list;
  std::string operator()(std::string_view name) const {
    for (const std::string& line : list)
      if (asciiequalnocase(getnamepart(line), name)) return trimstr(getvaluepartraw(line));
    return {};
  }
};

// The fields of one eye in the order input record.
struct eyefields {
  // References into the order record let one loader serve both eyes. A copy of this struct still
  // writes to the same record.
  std::string &lenscode, &lensdescrip, &ht, &add, &physicaldia, &pd, &nearpd;
  std::string &coatcode, &coatdescrip, &tintcode, &tintdescrip, &uvcode, &uvdescrip;
  std::string &sph, &cyl, &axis, &hprism, &hprismdir, &vprism, &vprismdir;
  std::string &edge, &cent, &base;
  int &htdircode, &refindex;
};

// The list is matched to the members by position. Nearly all are strings, so two entries swapped
// here would compile and put values in the wrong fields; keep the order equal to the struct and to
// lefteye.
eyefields righteye(tInputdefn& i) {
  return {i.rlenscode, i.rlensdescrip, i.rht, i.radd, i.rphysicaldia, i.rpd, i.rnearpd,
          i.rcoatcode, i.rcoatdescrip, i.rtintcode, i.rtintdescrip, i.ruvcode, i.ruvdescrip,
          i.rsph, i.rcyl, i.raxis, i.rhprism, i.rhprismdir, i.rvprism, i.rvprismdir,
          i.redge, i.rcent, i.rbase, i.rhtdircode, i.rrefindex};
}

eyefields lefteye(tInputdefn& i) {
  return {i.llenscode, i.llensdescrip, i.lht, i.ladd, i.lphysicaldia, i.lpd, i.lnearpd,
          i.lcoatcode, i.lcoatdescrip, i.ltintcode, i.ltintdescrip, i.luvcode, i.luvdescrip,
          i.lsph, i.lcyl, i.laxis, i.lhprism, i.lhprismdir, i.lvprism, i.lvprismdir,
          i.ledge, i.lcent, i.lbase, i.lhtdircode, i.lrefindex};
}

std::string hundredths(int value) { return hundredthstostr(value); }

// A height under 11.01 mm is the segment top's distance from the centre line.
void heightfromsegtop(eyefields& e, int segtop) {
  // The height read is kept from 11.01 upwards and otherwise replaced by the size of segtop, whose
  // sign and range choose the code. A segtop of -250 gives 2.50 with code 1, 400 gives 4.00 with
  // code 2, 1800 gives 18.00 with code 3, and zero gives code 0.
  int ht = strtohundredths(e.ht);
  if (ht >= 1101) {
    e.htdircode = 3;
    return;
  }
  e.ht = hundredths(std::abs(segtop));
  e.htdircode = segtop < 0 ? 1 : segtop > 1100 ? 3 : segtop > 0 ? 2 : 0;
}

// A value from 8.00 upwards is handled as a PD and made monocular; a smaller one is an inset taken
// off the distance PD, so 2.50 against 32.00 gives 29.50. The caller must pass a distance PD that
// is already monocular. The frame PD is in whole millimetres, hence the factor of 100.
std::string convertnearpd(std::string_view value, int framepd, int distpd) {
  int v = strtohundredths(value);
  if (framepd == 0 || v == 0) return std::string(value);
  if (v >= 800) return hundredths(findmonopd(v, framepd * 100));
  return hundredths(distpd - v);
}

// The result is -1 for an empty code, a missing catalogue or an unknown treatment. No swap rule
// matches -1, so such a treatment does not trigger a move itself.
int treattype(tQVRDatadefn& s, const std::string& code) {
  treatdetaildefn t;
  if (code.empty() || !s.dataobj || !s.dataobj->Readtreatdata(code, t)) return -1;
  return strtointsafe(t.intype);
}

// Each treatment into the slot its catalogue type belongs to.
void ordertreatments(tQVRDatadefn& s, eyefields& e) {
  auto swap = [](std::string& c1, std::string& d1, std::string& c2, std::string& d2) {
    std::swap(c1, c2);
    std::swap(d1, d2);
  };
  // Types 0 and 1 belong in the coat slot, 2 in the tint slot and 3 in the UV slot. Each pass
  // makes one swap and then looks the types up again, since the slots have changed. The limit ends
  // the case where two treatments claim one slot: with type 2 in both coat and tint they would
  // change places forever, and after ten swaps they stand where they began.
  for (int pass = 0; pass < 10; ++pass) {
    int c = treattype(s, e.coatcode), t = treattype(s, e.tintcode), u = treattype(s, e.uvcode);
    if (c == 2) swap(e.coatcode, e.coatdescrip, e.tintcode, e.tintdescrip);
    else if (c == 3) swap(e.coatcode, e.coatdescrip, e.uvcode, e.uvdescrip);
    else if (t == 0 || t == 1) swap(e.tintcode, e.tintdescrip, e.coatcode, e.coatdescrip);
    else if (t == 3) swap(e.tintcode, e.tintdescrip, e.uvcode, e.uvdescrip);
    else if (u == 0 || u == 1) swap(e.uvcode, e.uvdescrip, e.coatcode, e.coatdescrip);
    else if (u == 2) swap(e.uvcode, e.uvdescrip, e.tintcode, e.tintdescrip);
    else return;
  }
}

// A lens code carrying "+" and a coating.
void splitpluscode(eyefields& e) {
  // "AB+HC" becomes lens AB with coating HC. If a coating is already there it moves to the tint
  // slot to make room; when that slot is taken, or nothing follows the plus, the code stays whole.
  // With no coating yet, "AB+None" just loses its suffix.
  size_t plus = e.lenscode.find('+');
  if (plus == std::string::npos) return;
  std::string asread = e.lenscode;
  std::string after = e.lenscode.substr(plus + 1, 20);
  if (after == "None") after.clear();
  if (!e.coatcode.empty()) {
    if (after.empty() || !e.tintcode.empty()) return;
    e.tintcode = e.coatcode;
    e.tintdescrip = e.coatdescrip;
    e.coatcode = e.coatdescrip = after;
  } else {
    e.coatcode = after;
  }
  e.lenscode = asread.substr(0, plus);
  // A code that begins with the plus would leave no lens code at all, so the full text is put
  // back.
  if (e.lenscode.empty()) e.lenscode = asread;
}

void loadeye(tQVRDatadefn& s, const names& v, eyefields e, char eye, int framepd) {
  std::string E(1, eye);
  e.lensdescrip = v(E + "DESC1");
  if (e.lensdescrip.empty()) e.lensdescrip = v(E + "LENSDESC");
  e.lenscode = v(E + "LENSCODE");
  e.ht = v(E + "INPHT");
  e.add = v(E + "ADD");
  int segtop = strtohundredths(v(E + "SEGTOP"));
  // A left eye without a height takes its own vertical decentration as segtop, provided both eyes
  // have one and the right eye has a height. That height is read from the order record, so the
  // right eye must have been loaded already.
  if (eye == 'L' && strtohundredths(e.ht) == 0 && strtohundredths(s.inp.rht) != 0 &&
      strtohundredths(v("RVDEC")) != 0 && strtohundredths(v("LVDEC")) != 0)
    segtop = strtohundredths(v("LVDEC"));
  // Direction "B" keeps a height that is not zero, even one below 11.01 that heightfromsegtop
  // would replace.
  if (v(E + "HTDIR") == "B" && strtohundredths(e.ht) != 0) e.htdircode = 3;
  else heightfromsegtop(e, segtop);
  e.physicaldia = v(E + "DIA");
  e.pd = v(E + "PD");
  // Must come before the near PD below, which subtracts its inset from this value.
  if (framepd != 0 && strtohundredths(e.pd) != 0)
    e.pd = hundredths(findmonopd(strtohundredths(e.pd), framepd * 100));
  e.coatcode = v(E + "TREATCODE1");
  e.coatdescrip = v(E + "TREATDESC1");
  e.tintcode = v(E + "TREATCODE2");
  e.tintdescrip = v(E + "TREATDESC2");
  e.uvcode = e.uvdescrip = v(E + "UV");
  // The slots are sorted before the plus code is split, because the split decides by whether the
  // coat and tint slots are filled.
  ordertreatments(s, e);
  splitpluscode(e);
  e.sph = v(E + "SPH");
  e.cyl = v(E + "CYL");
  e.axis = v(E + "AXIS");
  e.hprism = v(E + "HPRISM");
  e.hprismdir = v(E + "HPRISMDIR");
  e.vprism = v(E + "VPRISM");
  e.vprismdir = v(E + "VPRISMDIR");
  // A zero prism loses its direction too, so no direction is left without an amount.
  if (strtohundredths(e.hprism) == 0) e.hprism.clear(), e.hprismdir.clear();
  if (strtohundredths(e.vprism) == 0) e.vprism.clear(), e.vprismdir.clear();
  e.nearpd = convertnearpd(v(E + "SEGINS"), framepd, strtohundredths(e.pd));
  e.edge = v(E + "EDGE");
  e.cent = v(E + "CENT");
  e.base = v(E + "BASE");
  if (asciicontainsnocase(v("SPECINS"), "THINNER EDGE")) s.inp.Knifeedge = true;
  e.refindex = strtointsafe(v(E + "INDEX"));
  // Clears the powers and the lens of a deleted eye; fields such as axis, addition and PD keep
  // what was read.
  if (e.lensdescrip == "DELETED") e.sph.clear(), e.cyl.clear(), e.lenscode.clear(), e.lensdescrip.clear();
}

void loadframe(tQVRDatadefn& s, const names& v) {
  tInputdefn& i = s.inp;
  i.framename = v("FRAMEDESC");
  std::string sup = v("FRAMESUP");
  // A blank supply counts as "S", the library frame. That branch also sets the order type code to
  // "21", replacing the one the caller has just derived from ORDTYPE.
  if (sup.empty()) sup = "S";
  if (sup == "S") {
    i.shapesource = "3";
    i.ordertypecode = "21";
    i.libframecode = v("FRAMENAME");
    i.libframedescrip = v("FRAMEDESC");
    i.libframeeye = v("EYE");
    i.libframedbl = v("DBL");
    i.libframecolourcode = v("COLOURCODE");
    i.libframecolourdescrip = v("COLOURDESC");
    i.framea = v("EYE");
  } else {
    i.sendinframe = v("FRAMEDESC") + " " + v("COLOURCODE") + " " + v("COLOURDESC");
    i.framea = v("EYE");
    // "0" means that nothing describes the frame; loadshapeandtrace raises it to "1" if the lines
    // bring a shape.
    i.shapesource = v("FRAMEDESC").empty() ? "0" : "1";
  }
  i.framedbl = v("DBL");
  i.frameb = v("DEPTH");
  i.frametype = v("FRAMETYPE");
  i.frametypecode = codetoframetype(i.frametype);
}

// The wrap distance at `pos` of the text: "nncm", "nnmm" or a "|" value.
int extractwrapdistance(const std::string& text, size_t pos) {
  std::string rest = text.substr(pos);
  size_t cm = rest.find("cm"), mm = rest.find("mm"), bar = rest.find('|');
  // The unit is searched for from the marker onwards and the two characters before it must be
  // numeric: "WKD 40cm" gives 400. Centimetres are tried before millimetres. In the last form four
  // characters are skipped for "WKD=", so "WKD=400|" also gives 400.
  if (cm != std::string::npos && cm >= 2 && isnumericstr(rest.substr(cm - 2, 2)))
    return strtointsafe(rest.substr(cm - 2, 2)) * 10;
  if (mm != std::string::npos && mm >= 2 && isnumericstr(rest.substr(mm - 2, 2)))
    return strtointsafe(rest.substr(mm - 2, 2));
  if (bar != std::string::npos && bar > 4)
    return static_cast<int>(std::lround(strtohundredths(rest.substr(4, bar - 4)) / 100.0));
  return 0;
}

void loadwrapdistance(tInputdefn& i, const names& v) {
  std::string specins = v("SPECINS"), oadd = v("OADD");
  size_t p = asciifindnocase(specins, "W.DIST");
  const std::string* text = &specins;
  if (p == std::string::npos) p = asciifindnocase(specins, "WKD");
  // The position belongs to one particular text, so the pointer has to change together with it.
  // The additional data is searched only when the remarks hold neither word.
  if (p == std::string::npos) {
    p = asciifindnocase(oadd, "WKD");
    text = &oadd;
  }
  if (p == std::string::npos) return;
  int d = extractwrapdistance(*text, p);
  // A distance of zero means nothing usable was found, and no answer is added.
  if (d == 0) return;
  if (!i.freeformanswerstr.empty()) i.freeformanswerstr += "|";
  i.freeformanswerstr += "WKD=" + std::to_string(d);
}

void loadshapeandtrace(tQVRDatadefn& s, const names& v) {
  tInputdefn& i = s.inp;
  std::string shape = v("SHAPE");
  if (!shape.empty() && shape != "LIBRARY") {
    // The slot may already be filled from earlier use of the session, so it is created only when
    // empty.
    if (!s.inpshapelist) {
      s.inpshapelist = makeslot<tradiilist>();
      s.inpshapelist->init();
    }
    s.inpshapelist->loadfromradiistr(shape);
    i.Shapeselected = 99;
    if (i.shapesource == "0") i.shapesource = "1";
    if (strtohundredths(i.framea) == 0) {
      s.inpshapelist->findabed();
      i.framea = hundredths(s.inpshapelist->a);
      // The file gives the frame PD in hundredths.
      int framepd = strtointsafe(v("FRAMEPD"));
      // From 1000 upwards the frame PD is hundredths and is rounded to whole millimetres: 6800
      // becomes 68. With a shape 50.00 wide and no bridge given, the bridge becomes 68 - 50 = 18.
      // This step is reached only when the frame width was missing as well.
      if (framepd >= 1000) framepd = (framepd + 50) / 100;
      if (strtohundredths(i.framedbl) == 0)
        i.framedbl = std::to_string(framepd - (s.inpshapelist->a + 50) / 100);
    }
  }
  std::string trace = v("TRACE");
  if (trace.empty()) return;
  // A trace overrides any shape source set before. The text has to be stored before it is decoded,
  // and decoded before it is split into the list.
  i.shapesource = "2";
  if (!s.omafile) s.omafile = makeslot<tomafileobj>();
  s.omafile->omastrasbase64 = trace;
  s.omafile->decodebase64();
  s.omafile->omastrtolist();
}

}  // namespace

void namevaluestoinput(tQVRDatadefn& session, const StringList& list) {
  names v{list};
  tInputdefn& i = session.inp;
  // The treatment list has to be loaded before the eyes, as ordertreatments looks up types in the
  // catalogue. A blank folder is filled in first because loading follows at once.
  if (session.dataobj && session.dataobj->TreatDatalist.empty()) {
    if (session.dataobj->options.filesfolder.empty())
      session.dataobj->options.filesfolder = session.filesfolder();
    session.dataobj->LoadTreatlist();
  }
  i.jobnum = v("ORDNO");
  i.cusno = v("CUSNO");
  i.specins = trimstr(v("SPECINS") + v("SPECINS2"));
  std::string ordtype = v("ORDTYPE");
  char t = ordtype.empty() ? 0 : ordtype[0];
  if (t == 'G') i.ordertypecode = "1";
  else if (t == 'R') i.ordertypecode = "11";
  else if (t == 'U') i.ordertypecode = "0";
  std::string ref = v("REFER1") + v("REFER2");
  // The job number is not put in front when the reference already carries it, at the start or from
  // the second character: "A123456" with job 123456 stays as it is, while "SMITH" becomes
  // "123456-SMITH".
  bool hasjob = asciistartsnocase(ref, i.jobnum) || asciistartsnocase(i.jobnum, ref) ||
                (ref.size() > 1 && ref.substr(1, 6) == i.jobnum);
  i.jobreference = hasjob ? ref : i.jobnum + "-" + ref;
  if (cmdlineparampresent("DEBUG")) i.jobreference += "-" + FormatDateTime("hhnn", Now());
  loadframe(session, v);
  int framepd = session.calcframepd();
  loadeye(session, v, righteye(i), 'R', framepd);
  loadeye(session, v, lefteye(i), 'L', framepd);
  i.fcase[0] = v("CASE");
  if (v("SPECINS").find("USEFIN") != std::string::npos) i.labsupplyformcode = "1";
  loadwrapdistance(i, v);
  loadshapeandtrace(session, v);
  i.WantedDate = v("WANT");
}

}  // namespace brevanth
