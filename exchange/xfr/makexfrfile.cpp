/*
 * Builds an exchange record from the session's order and hands it to the writer. `MakeXFRFile`
 * checks the settings, then has `recordbuilder` fill the record in a fixed order: header, supplier
 * codes, right eye, left eye, frame, VCA text. Later steps read what earlier ones left in the
 * record or in the builder's flags, so the order of calls matters. Both eyes run through the same
 * code by way of `ordereye`, a view onto the left or right fields of the input record. A step
 * letter, held by the caller, moves along with the work so that an error message can say how far
 * it got.
 */
#include "exchange/xfr/makexfrfile.h"

#include <algorithm>
#include <exception>

#include "catalogue/dataobj.h"
#include "exchange/jobdata/jobdatalist.h"
#include "exchange/xfr/edidefn.h"
#include "exchange/xfr/suppliercodes.h"
#include "exchange/xfr/xfrwriter.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/namevaluelist.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// One eye of the order input record.
struct ordereye {
  // Not const, unlike the other strings, because `fileeye` clears the code in the order itself.
  std::string& lenscode;
  const std::string &lensdescrip, &sph, &cyl, &add, &hprism, &hprismdir, &vprism, &vprismdir;
  const std::string &pd, &nearpd, &ht, &boxht, &base, &edge, &cent, &ocht, &estcentre;
  const std::string &coatcode, &coatdescrip, &tintcode, &tintdescrip, &usertintdescrip;
  const std::string &uvcode, &uvdescrip, &physicaldia;
  // These are copies taken when the view is made, so the order's axis has to be refreshed before
  // that.
  int axis, htdircode, lensform, refindex, catdia;
  char lensmat;
};

// The values are matched to the members of `ordereye` by position. Most are strings, so two
// swapped entries would still compile; keep this list, the one in `lefteye` and the struct in
// step.
ordereye righteye(tInputdefn& i) {
  return {i.rlenscode, i.rlensdescrip, i.rsph, i.rcyl, i.radd, i.rhprism, i.rhprismdir,
          i.rvprism, i.rvprismdir, i.rpd, i.rnearpd, i.rht, i.rboxht, i.rbase, i.redge, i.rcent,
          i.rocht, i.r_estcentre, i.rcoatcode, i.rcoatdescrip, i.rtintcode, i.rtintdescrip,
          i.rusertintdescrip, i.ruvcode, i.ruvdescrip, i.rphysicaldia, i.raxisint, i.rhtdircode,
          i.rlensform, i.rrefindex, i.rcatdia, i.rlensmat};
}

ordereye lefteye(tInputdefn& i) {
  return {i.llenscode, i.llensdescrip, i.lsph, i.lcyl, i.ladd, i.lhprism, i.lhprismdir,
          i.lvprism, i.lvprismdir, i.lpd, i.lnearpd, i.lht, i.lboxht, i.lbase, i.ledge, i.lcent,
          i.locht, i.l_estcentre, i.lcoatcode, i.lcoatdescrip, i.ltintcode, i.ltintdescrip,
          i.lusertintdescrip, i.luvcode, i.luvdescrip, i.lphysicaldia, i.laxisint, i.lhtdircode,
          i.llensform, i.lrefindex, i.lcatdia, i.llensmat};
}

int h(std::string_view text) { return strtohundredths(text); }

// Gives the first letter of a known direction word, whatever its case or outer blanks: " down "
// becomes 'D'. Other text, blank included, gives a space.
char basechar(const std::string& word) {
  std::string w = asciiuppercase(trimstr(word));
  if (w == "IN" || w == "OUT" || w == "UP" || w == "DOWN") return w[0];
  return ' ';
}

std::string frametypecode2(int type) {
  switch (type) {
    case 0: case 6: return "PL";
    case 5: return "PC";
    case 1: case 7: return "MT";
    case 2: return "NS";
    case 8: return "AT";
    case 3: return "RL";
    case 4: return "ND";
    default: return "??";
  }
}

class recordbuilder {
 public:
  // Dereferences the settings at once, so the caller must have checked that they exist.
  recordbuilder(tQVRDatadefn& s, edidefn& rec, std::string& marker)
      : s_(s), us_(*s.Usersessiondata), rec_(rec), marker_(marker) {}

  // `head` comes first because it refreshes the axes that the eye views copy and sets `vorn_`. The
  // stock flag and the frame PD must be known before the eyes, which use them for diameter and
  // inset. The frame type code has to be set before `frame`, which builds "OWN" codes from it.
  void build(const std::string& ordno, const std::string& combifilename) {
    marker_ = "A";
    head(ordno);
    marker_ = "B";
    seikostock_ = seikostockmode();
    rec_.framepd = framepd();
    suppliercodes codes = mapsuppliercodes(s_, combifilename);
    // One letter for each of the six steps in `fileeye`. For the left eye, the steps for heights,
    // thicknesses and entered height share the letter L.
    fileeye(righteye(s_.inp), codes.right, rec_.rightedi, "CDEFGH");
    marker_ = "I";
    fileeye(lefteye(s_.inp), codes.left, rec_.leftedi, "JKLLLM");
    marker_ = "N";
    rec_.frmtype = frametypecode2(strtoframetype(s_.inp.frametype));
    // This empties the session's own shape list, before the writer is given the session.
    if (seikostock_ && s_.inpshapelist) s_.inpshapelist->clear();
    marker_ = "O";
    frame(codes.framecode);
    trace();
  }

 private:
  void head(const std::string& given) {
    const tInputdefn& i = s_.inp;
    rec_.cusno = trimstr(us_.UserLabreference).empty() ? i.cusno : us_.UserLabreference;
    std::string ordno = given;
    // A long number keeps its last six characters: "12345678" becomes "345678". An order number
    // with letters in it is kept whole.
    if (ordno.size() > 6 && isnumericorblank(ordno)) ordno = ordno.substr(ordno.size() - 6);
    rec_.ordno = ordno;
    rec_.refer = i.jobreference;
    if (asciiequalnocase(us_.Usergroup, "SEIKO_D28")) rec_.refer += ":" + ordno;
    if (asciiequalnocase(us_.Usergroup, "FENDALE"))
      rec_.refer = "S000" + i.jobreference + ";" + padzeros(trimstr(ordno), 6);
    std::string type = trimstr(i.ordertypecode);
    rec_.ordtype = type == "0" || type == "11" ? 'U' : 'G';
    rec_.specins = i.specins;
    // The first RTL entry ends the search, even when its value is empty; in that case the comment
    // is left as it was.
    if (asciicontainsnocase(s_.filesfolder(), "vorn_")) {
      StringList list;
      makejobdatalist(s_, list, false);
      for (const std::string& line : list)
        if (asciiequalnocase(getnamepart(line), "RTL")) {
          std::string rtl = getvaluepartraw(line);
          if (!rtl.empty()) rec_.Comment = "zub:RPRC=" + rtl + "|PTNT=" + i.jobreference;
          break;
        }
    }
    rec_.polishededges = i.polish == "1";
    vorn_ = asciicontainsnocase(us_.Labname, "Vorn");
    s_.inp.SetAxisint();
  }

  // True when each eye that has a sphere or cylinder also has "Stock" in its lens description. An
  // eye without powers doesn't count against it, but an order with no powers at all gives false.
  bool seikostockmode() const {
    const tInputdefn& i = s_.inp;
    if (!asciicontainsnocase(us_.Labname, "SEIKO")) return false;
    bool any = false;
    if (!i.rsph.empty() || !i.rcyl.empty()) {
      if (!asciicontainsnocase(i.rlensdescrip, "Stock")) return false;
      any = true;
    }
    if (!i.lsph.empty() || !i.lcyl.empty()) {
      if (!asciicontainsnocase(i.llensdescrip, "Stock")) return false;
      any = true;
    }
    return any;
  }

  // In whole units, while the record's PDs are in hundredths; `heights` multiplies by 100 before
  // combining them. A library frame with eye 52 and bridge 18 gives 70. Zero means that no frame
  // PD is known.
  int framepd() const {
    std::string source = trimstr(s_.inp.shapesource);
    if (source == "1" || source == "2") return s_.calcframepd();
    if (source == "3")
      return strtointrounded(s_.inp.libframeeye) + strtointrounded(s_.inp.libframedbl);
    return 0;
  }

  // The test for an empty setting keeps a blank code from counting as "not wanted" when no such
  // code is configured.
  bool isnone(const std::string& code) const {
    return !s_.genNotWantedCode.empty() && code == s_.genNotWantedCode;
  }

  // An eye without a sphere loses its lens code in the order too, so later readers of the session
  // see no lens there. An eye without a wanted lens returns before anything is written to its part
  // of the record. `marks` must hold at least six characters.
  void fileeye(const ordereye& e, const suppliereyecode& sup, edirxdefn& x, const char* marks) {
    if (e.sph.empty()) e.lenscode.clear();
    if (e.lenscode.empty() || isnone(e.lenscode)) return;
    marker_ = std::string(1, marks[0]);
    // Starts from the mapping's answer; `lenscode` may turn it on, and `extras` reads it last so
    // that a coat already contained in the lens code isn't listed again.
    bool coatincluded = sup.mapped && sup.coatincluded;
    lenscode(e, sup, x, coatincluded);
    marker_ = std::string(1, marks[1]);
    x.orddia = seikostock_ ? e.catdia : strtointrounded(e.physicaldia);
    x.sph = h(e.sph);
    x.cyl = h(e.cyl);
    x.add = h(e.add);
    x.prism1 = h(e.hprism);
    x.prism2 = h(e.vprism);
    x.axis = e.axis;
    x.psmdir1 = basechar(e.hprismdir);
    x.psmdir2 = basechar(e.vprismdir);
    x.distpd = h(e.pd) != 0 ? h(e.pd) : h(e.nearpd);
    marker_ = std::string(1, marks[2]);
    heights(e, x);
    marker_ = std::string(1, marks[3]);
    thicknesses(e, sup, x);
    marker_ = std::string(1, marks[4]);
    int lenstype = e.lensform - 1;
    bool segmented = lenstype >= 1 && lenstype <= 3;
    int input = h(heighttext(e));
    // Measured from the HCL, a segment height is positive below it and another height positive
    // above it. An entered 3 above the HCL is therefore 300 for a single vision form and -300 for
    // a segmented one. Heights from the rim keep their sign.
    if ((segmented && e.htdircode == HtAboveHCL) || (!segmented && e.htdircode == HtBelowHCL))
      input = -input;
    x.InputHt = input;
    marker_ = std::string(1, marks[5]);
    extras(e, sup, x, coatincluded);
  }

  // With integrated coating the lens code carries the coat. Code "ABC" with coat "ABC5" or "XYZ5"
  // becomes "ABC5", and with no coat it becomes "ABC0". A longer code such as "ABCD" changes only
  // if the coat has four characters and starts with the same three. `included` is set just where a
  // coat was merged, not for the added "0".
  void lenscode(const ordereye& e, const suppliereyecode& sup, edirxdefn& x, bool& included) {
    std::string code = sup.mapped ? sup.code : e.lenscode;
    if (us_.LabIntegratedcoating) {
      const std::string& coat = e.coatcode;
      if (coat.size() == 4 && code.size() >= 3 && coat.compare(0, 3, code, 0, 3) == 0) {
        code = coat;
        included = true;
      } else if (code.size() == 3) {
        if (coat.empty() || isnone(coat)) {
          code += "0";
        } else if (coat.size() == 4) {
          code += coat[3];
          included = true;
        }
      }
    }
    x.lenscode = code;
    x.lensdescrip = sup.mapped && !sup.descrip.empty() ? sup.descrip : e.lensdescrip;
    // The full code is put in front of the description here, padded to six: "ABC12" gives "ABC12 "
    // and then the text.
    if (us_.LabEDIFileFormat == 6 && code.size() > 4)
      x.lensdescrip = padrightspaces(code, 6) + x.lensdescrip;
  }

  std::string heighttext(const ordereye& e) const {
    return us_.UserPDhtmethod && !e.boxht.empty() ? e.boxht : e.ht;
  }

  // Fills `ordvdec` for lens type 0 and `seght` for the others, with opposite signs: 2 below the
  // HCL is -200 in the first and 200 in the second. Rim heights are first converted to a height
  // above the HCL using the frame's B size, unless `vorn_` asks for the height as entered.
  void heights(const ordereye& e, edirxdefn& x) const {
    const int height = h(e.ht);
    const int fromhcl = calcheightabovehcl(HtAboveRim, h(heighttext(e)), h(s_.inp.frameb));
    const int lenstype = e.lensform - 1;
    if (lenstype == 0) {
      if (e.htdircode == HtAboveRim) x.ordvdec = vorn_ ? height : fromhcl;
      else if (e.htdircode == HtBelowHCL) x.ordvdec = -height;
      else x.ordvdec = height;
    } else {
      if (e.htdircode == HtAboveRim) x.seght = vorn_ ? height : -fromhcl;
      else if (e.htdircode == HtBelowHCL) x.seght = height;
      else x.seght = -height;
    }
    // The inset is 200 hundredths when there is no near PD. With a frame PD it is the near
    // decentration less the distance decentration; without one the near PD itself is sent.
    if (lenstype == 1) {
      const int nearpd = h(e.nearpd);
      if (nearpd == 0) {
        x.segins = 200;
      } else if (rec_.framepd != 0) {
        x.segins = pdtodecentration(nearpd, rec_.framepd * 100) -
                   pdtodecentration(h(e.pd), rec_.framepd * 100);
      } else {
        x.segins = nearpd;
      }
    }
    x.seghtdir = inttostrsafe(e.htdircode)[0];
    x.centresmode = 'E';
  }

  // Reads `x.sph` and `x.cyl`, so `fileeye` must have set the powers already.
  void thicknesses(const ordereye& e, const suppliereyecode& sup, edirxdefn& x) {
    x.basecurve = h(e.base);
    x.edgesubs = h(e.edge);
    x.centsubs = h(e.cent);
    const int est = h(e.estcentre);
    // The estimate stands in for a blank centre thickness when either meridian is plus: sphere
    // -1.00 with cylinder +2.00 gives -100 + 200 = 100, which qualifies. The note in the
    // instructions is added once, even if both eyes use an estimate.
    if (e.cent.empty() && est != 0 && us_.AutoCalcCentSubs && (x.sph > 0 || x.sph + x.cyl > 0)) {
      x.centsubs = est;
      if (!asciicontainsnocase(rec_.specins, "CalcCent")) rec_.specins += " CalcCent";
    }
    x.ocht = h(e.ocht);
    x.LongerDesc = sup.mapped && !sup.descrip.empty() ? sup.descrip : e.lensdescrip;
    x.MaterialCode = e.lensmat;
    x.LensForm = lenstypetostr(e.lensform)[0];
    x.RefIndex = e.refindex;
  }

  // A tint or UV code as the supplier knows it: the first field of its
  // mapping, when the catalogue's mapping list holds it.
  std::string mappedtreatment(const std::string& code) const {
    const tdataobj* d = s_.dataobj.get();
    if (!d || !d->Mappingloaded || !d->Mappingnv) return code;
    std::string key = asciiuppercase(trimstr(code));
    // A key that is present but has a blank first field returns blank, not the order's code.
    if (!d->Mappingnv->namepresent(key)) return code;
    StringList f;
    splitstrict(':', d->Mappingnv->getvalue(key), f);
    return f.empty() ? std::string() : f[0];
  }

  // Items take the slots in the order coat, tint, UV, polish. An item beyond the last slot is
  // dropped without an error.
  void extras(const ordereye& e, const suppliereyecode& sup, edirxdefn& x, bool coatincluded) {
    size_t slot = 0;
    auto put = [&](std::string code, char type, std::string descrip) {
      if (slot < x.extras.size()) x.extras[slot] = {std::move(code), type, std::move(descrip)};
      ++slot;
    };
    if (sup.mapped && !sup.coat.empty() && !coatincluded) {
      put(sup.coat, 'C', e.coatdescrip);
    } else if (!e.coatcode.empty()) {
      if (isnone(e.coatcode) || coatincluded) {
        // Leaves the coat's slot empty so that the tint still lands in the second slot when there
        // is no coat to list.
        if (us_.LabTintinXFRExtra2) ++slot;
      } else {
        put(e.coatcode, 'C', e.coatdescrip);
      }
    } else if (us_.LabTintinXFRExtra2) {
      ++slot;
    }
    if (!e.tintcode.empty() && !isnone(e.tintcode))
      put(mappedtreatment(e.tintcode), 'T',
          e.usertintdescrip.empty() ? e.tintdescrip : e.usertintdescrip);
    if (!e.uvcode.empty() && !isnone(e.uvcode)) put(mappedtreatment(e.uvcode), 'T', e.uvdescrip);
    if (rec_.polishededges) {
      // Polish never goes before the third slot. With just a coat, `slot` is 1 and is raised to 2;
      // with coat, tint and UV it is already 3.
      slot = std::max<size_t>(slot, 2);
      put(s_.messdata.inpmess.Polishcodemess, 'G', s_.messdata.inpmess.Polishdescripmess);
    }
  }

  void sizes(const std::string& a, const std::string& dbl, const std::string& b) {
    rec_.eyesize = rec_.shapea = strtointrounded(a);
    rec_.dbl = strtointrounded(dbl);
    rec_.depth = strtointrounded(b);
  }

  // The shape source decides where the frame comes from. With source "0" or blank, order types
  // other than the three tested leave the code, description and sizes untouched.
  void frame(const std::string& supplierframe) {
    const tInputdefn& i = s_.inp;
    const std::string type = trimstr(i.ordertypecode);
    const std::string source = trimstr(i.shapesource);
    if (source == "0" || source.empty()) {
      if (type == "1" || type == "21" || type == "41") {
        if (!i.libframecode.empty() && !i.libframedescrip.empty()) {
          rec_.frame = i.libframecode;
          rec_.framedescrip = i.libframedescrip;
        } else {
          rec_.frame = "OWN" + rec_.frmtype;
          rec_.framedescrip = i.sendinframe;
        }
        sizes(i.framea, i.framedbl, i.frameb);
        if (rec_.eyesize == 0 && rec_.shapea == 0) {
          if (trimstr(i.frametype).empty()) {
            rec_.frame = "OWNMT";
            rec_.frmtype = "MT";
          }
          rec_.eyesize = rec_.shapea = 50;
          rec_.depth = rec_.dbl = 20;
        }
      }
    } else if (source == "1") {
      rec_.frame = "OWN" + rec_.frmtype;
      rec_.framedescrip = rec_.frame + " Standard" + inttostrsafe(i.Shapeselected);
      sizes(i.framea, i.framedbl, i.frameb);
      // This order type replaces the code, description, eye size and bridge with those of the
      // library frame, but keeps the depth and A size just set from the shape.
      if (type == "21") {
        rec_.frame = supplierframe;
        rec_.framedescrip = i.libframedescrip;
        rec_.eyesize = strtointrounded(i.libframeeye);
        rec_.dbl = strtointrounded(i.libframedbl);
      }
    } else if (source == "2") {
      rec_.frame = "OWN" + rec_.frmtype;
      rec_.framedescrip = "TRACED FRAME";
      sizes(i.framea, i.framedbl, i.frameb);
    } else if (source == "3") {
      rec_.frame = supplierframe;
      rec_.framedescrip = i.libframedescrip;
      rec_.eyesize = strtointrounded(i.libframeeye);
      rec_.dbl = strtointrounded(i.libframedbl);
      rec_.depth = strtointrounded(i.frameb);
      rec_.shapea = strtointrounded(i.framea);
    }
    rec_.frame_case = i.fcase[0];
    rec_.shf = type == "1" ? 'F' : type == "21" ? 'S' : 'U';
    if (type == "21") {
      rec_.colourid = i.libframecolourcode.empty() ? 0 : i.libframecolourcode[0];
      rec_.coldesc = i.libframecolourdescrip;
    }
    rec_.remotebevelstr = i.bevelcode;
    rec_.Sourcecodestr = "QVR";
  }

  // The VCA record goes with glazed and remote-edged orders, without LTYPE.
  void trace() {
    const std::string type = trimstr(s_.inp.ordertypecode);
    if ((type != "1" && type != "11") || !s_.omafile) return;
    tomafileobj& oma = *s_.omafile;
    oma.omastrtolist();
    // The text is rebuilt only if a line was removed, so a record without LTYPE keeps its text as
    // it was. Both the list and the text belong to the session.
    const size_t before = oma.omalist.size();
    deletenamevalue("LTYPE", oma.omalist);
    if (oma.omalist.size() != before) oma.listtoomastr();
    rec_.remoteedgestr = strtoansistring(oma.omastr);
  }

  // Held by non-const reference: building the record also changes the order.
  tQVRDatadefn& s_;
  const usersessiondefn& us_;
  edidefn& rec_;
  // Refers to the caller's string, so the last step is still known after an exception has
  // destroyed the builder.
  std::string& marker_;
  bool vorn_ = false;
  bool seikostock_ = false;
};

}  // namespace

bool MakeXFRFile(const std::string& ordno, std::string& filename, tQVRDatadefn& session,
                 const std::string& combifilename, std::string& errortext,
                 const std::string& versionstr) {
  errortext.clear();
  // Declared outside the try block so that the handler can read it. An exception while the right
  // eye's heights are worked out, for instance, ends the message with "E".
  std::string marker = "A";
  if (!session.Usersessiondata) {
    errortext = "xfr error no settings " + marker;
    return false;
  }
  try {
    edidefn rec;
    recordbuilder(session, rec, marker).build(ordno, combifilename);
    marker = "P";
    std::string writermarker;
    writexfrlines(filename, session, rec, writermarker, versionstr);
    marker = "Q";
    // Success is judged by the file being there, under the name the writer may have put in
    // `filename`. The writer's marker is added to the message only when it reports a failed open.
    if (!fileexists(filename)) {
      errortext = "xfr file not created " + filename + " " + marker;
      if (writermarker.rfind("xfr open failed", 0) == 0) errortext += " " + writermarker;
      return false;
    }
  } catch (const std::exception& e) {
    errortext = "xfr error " + std::string(e.what()) + " " + marker;
    return false;
  }
  return true;
}

}  // namespace brevanth
