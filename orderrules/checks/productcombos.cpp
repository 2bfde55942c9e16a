// Product combinations: which lenses, treatments and frames go together, and
// the few order-wide product rules that depend on them.
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// One eye's products as the exclusion and list checks read them.
struct eyeproducts {
  // References into the input record; use the struct only while that record exists.
  const std::string &lens, &lensdescrip, &coat, &coatdescrip, &tint, &tintdescrip, &uv,
      &uvdescrip;
};

eyeproducts righteye(const tInputdefn& i) {
  return {i.rlenscode, i.rlensdescrip, i.rcoatcode, i.rcoatdescrip,
          i.rtintcode, i.rtintdescrip, i.ruvcode,   i.ruvdescrip};
}

eyeproducts lefteye(const tInputdefn& i) {
  return {i.llenscode, i.llensdescrip, i.lcoatcode, i.lcoatdescrip,
          i.ltintcode, i.ltintdescrip, i.luvcode,   i.luvdescrip};
}

// Whether the shape cuts into the lip of the lens: `need` is the diameter
// the shape needs per whole degree, in hundredths.
bool cutsintolip(const std::array<int, 362>& need, int catdia, int front, int add, int share) {
  // Scaled by 100 to match `need`, which is in hundredths.
  auto lipdia = [&](int angle) { return findlipdia(catdia, front, add, angle, share) * 100; };
  const int lip240 = lipdia(240);  // the lip is symmetric about 270 degrees
  // A quick test at 240, 270 and 300 degrees, with 240 standing in for 300 on the lip's side. If
  // the lip clears the shape by more than 8 mm at all three, the full scan is skipped.
  const bool close = lipdia(270) <= need[270] + 800 || lip240 <= need[240] + 800 ||
                     lip240 <= need[300] + 800;
  if (!close) return false;
  // The wider the margin, the further the next angle can be without missing
  // a dip of the shape into the lip.
  for (int angle = 180; angle < 360;) {
    const int margin = lipdia(angle) - need[static_cast<size_t>(angle)];
    if (margin < 0) return true;
    angle += margin > 600 ? 6 : margin > 300 ? 3 : 1;
  }
  return false;
}

}  // namespace

// A code counts as not chosen when it is empty or equals the session's not-wanted code.
bool tQVRDatadefn::nullcode(std::string_view acode) const {
  return acode.empty() || acode == genNotWantedCode;
}

// Exclusions are looked up from the coating's side only. Keys carry a letter for their kind: T for
// treatments, L for lenses, F for frames. A coating "HC" is thus read as "THC", and a lens "AB1"
// is sought in its list as "LAB1".
void tQVRDatadefn::checkexclusioncombos(StringList& errorlist) {
  if (!dataobj) return;
  tdataobj& d = *dataobj;
  StringList excluded;
  auto checkcoating = [&](const eyeproducts& e) {
    d.ReadExcludeCombodata("T" + e.coat, excluded);
    if (excluded.empty()) return;
    auto test = [&](const std::string& key, const std::string& descrip) {
      if (indexoftextnocase(excluded, key) >= 0)
        errorlist.push_back("Incompatiblity between " + e.coatdescrip + "  and " + descrip);
    };
    test("T" + e.tint, e.tintdescrip);
    test("T" + e.uv, e.uvdescrip);
    test("L" + e.lens, e.lensdescrip);
    test("F" + inp.libframecode, inp.libframedescrip);
  };
  if (!nullcode(inp.rcoatcode)) checkcoating(righteye(inp));
  if (inp.lcoatcode != inp.rcoatcode && !nullcode(inp.lcoatcode)) checkcoating(lefteye(inp));
}

// Uses the calculated shape diameters and front curve in Rcalc and LCalc, so those results must
// already be filled for the current order. The technical records are refreshed in the catalogue
// object itself, and a lens without a lip percentage is passed over.
void tQVRDatadefn::checkeffectivediameter(StringList& errorlist) {
  if (!dataobj) return;
  tdataobj& d = *dataobj;
  struct eye {
    const std::string& lenscode;
    lens_techdefn& tech;
    const std::string& add;
    int index, catdia;
    const tcalcresultsdefn& calc;
    const char* word;
  } eyes[] = {
      {inp.rlenscode, d.RTechdata, inp.radd, inp.rrefindex, inp.rcatdia, inp.Rcalc, "Right"},
      {inp.llenscode, d.LTechdata, inp.ladd, inp.lrefindex, inp.lcatdia, inp.LCalc, "Left"},
  };
  for (eye& e : eyes) {
    loadtechrecord(e.lenscode, e.tech);
    if (e.tech.d.inlippc.empty()) continue;
    // The add as a front curve at the standard index; an order without an
    // index yet is taken at the standard one rather than dividing by nothing.
    const int add = strtohundredths(e.add);
    // Indexes are held in thousandths. An add of 2.00 is 200, and at index 1600 it becomes 200 *
    // 498 / 600 = 166.
    const int converted = e.index > 1000 ? roundtoint(add * 498.0 / (e.index - 1000)) : add;
    // The division drops any fraction of the percentage.
    const int share = strtohundredths(e.tech.d.inlippc) / 100;
    if (cutsintolip(e.calc.msuresults, e.catdia, e.calc.front, converted, share))
      errorlist.push_back(getmess(e.word) + " " + getmess("Cuts into lens lip"));
  }
}

// True means the trace is acceptable. Each early return names a case the rule does not cover;
// false remains only for a remote-edged full-rim order with both lenses whose trace is of a single
// eye or mirrored, and is neither a library nor a generic one.
bool tQVRDatadefn::CheckForBothEyes() {
  if (!Usersessiondata || !Usersessiondata->LabTraceBothFullRim) return true;
  if (strtointsafe(inp.ordertypecode) != OrdRemoteEdged) return true;
  switch (inp.frametypecode) {
    case FramePlastic:
    case FrameMetal:
    case FramePlasticCold:
    case FramePlasticSafety:
    case FrameMetalSafety:
      break;
    default:
      return true;
  }
  if (inp.rlenscode.empty() || inp.llenscode.empty()) return true;
  if (!omafile) return true;
  tomafileobj& oma = *omafile;
  if (!oma.singleeyetraced() && !oma.HasBeenMirrored()) return true;
  // The trace library's shapes are mirrored on purpose.
  if (asciicontainsnocase(oma.omadatafilename, "library_traces")) return true;
  // The record list has to be filled from the trace text before findvalue can look anything up.
  if (oma.omalist.empty()) oma.omastrtolist();
  const bool generic = asciiequalnocase(oma.findvalue("VEN"), "BRI") &&
                       asciiequalnocase(oma.findvalue("DEV"), "UPL") &&
                       asciiequalnocase(oma.findvalue("MODEL"), "GENER");
  return generic;
}

// An absent or empty list means no restriction. Only the first mismatch is reported, and an
// errorlist that already holds something on entry suppresses every test here.
void tQVRDatadefn::checksunglass(StringList& errorlist) {
  if (!dataobj) return;
  loadsunglass();
  tdataobj& d = *dataobj;
  if (!d.Sunglassexists || !d.SunglassDatalist || d.SunglassDatalist->empty()) return;
  const StringList& allowed = *d.SunglassDatalist;
  auto test = [&](const std::string& code, const std::string& message) {
    if (nullcode(code) || !errorlist.empty()) return;
    if (indexoftextnocase(allowed, code) < 0) errorlist.push_back(message);
  };
  // The left code is tested only when it differs from the right, which avoids a repeated lookup.
  auto pair = [&](const std::string& right, const std::string& left, const std::string& message) {
    test(right, message);
    if (left != right) test(left, message);
  };
  const userconstdefn& m = messdata.inpmess;
  pair(inp.rlenscode, inp.llenscode, m.LensandFramenotcompatiblemess);
  pair(inp.rcoatcode, inp.lcoatcode, m.CoatingandFramenotcompatiblemess);
  pair(inp.rtintcode, inp.ltintcode, m.TintingandFramenotcompatiblemess);
  pair(inp.ruvcode, inp.luvcode, m.UVandFramenotcompatiblemess);
}

// An empty result means either that the lens is in the package list or that there is nothing to
// test: no catalogue, no list or no chosen lens.
std::string tQVRDatadefn::checkpackagebylenscode(std::string_view lenscode) {
  if (!dataobj) return {};
  loadpackage();
  tdataobj& d = *dataobj;
  if (!d.packageexists || !d.Packagedatalist || d.Packagedatalist->empty()) return {};
  if (nullcode(lenscode) || indexoftextnocase(*d.Packagedatalist, lenscode) >= 0) return {};
  return "Not a valid package combo";
}

// As with the sunglass check, nothing is tested once errorlist has an entry, so at most one line
// is added.
void tQVRDatadefn::checkpackage(StringList& errorlist) {
  auto test = [&](const std::string& code) {
    if (!errorlist.empty()) return;
    std::string line = checkpackagebylenscode(code);
    if (!line.empty()) errorlist.push_back(std::move(line));
  };
  test(inp.rlenscode);
  if (inp.llenscode != inp.rlenscode) test(inp.llenscode);
}

// A mirror needs something dark beneath it: a chosen tint, or a lens that either of its two
// records marks as polarised.
bool tQVRDatadefn::docheckmirror(const lens_detaildefn& ld, const lens_techdefn& td,
                                 std::string_view atint) {
  return !nullcode(atint) || ld.polarisedlens() || td.d.inpolarised;
}

// Both eyes must pass. Without a catalogue the answer is true only when no right lens is chosen.
bool tQVRDatadefn::checkmirror() {
  if (!dataobj) return inp.rlenscode.empty();
  tdataobj& d = *dataobj;
  bool result = true;
  if (!inp.rlenscode.empty()) {
    // Both records are brought to the lens code first; a stale one could report the polarisation
    // of another lens.
    loadlensrecord(inp.rlenscode, d.RLensData);
    loadtechrecord(inp.rlenscode, d.RTechdata);
    result = docheckmirror(d.RLensData, d.RTechdata, inp.rtintcode);
  }
  // A left eye identical to the right shares its result and needs no loading.
  const bool different = inp.llenscode != inp.rlenscode || inp.lcoatcode != inp.rcoatcode ||
                         inp.ltintcode != inp.rtintcode || inp.luvcode != inp.ruvcode;
  if (!inp.llenscode.empty() && different) {
    loadlensrecord(inp.llenscode, d.LLensdata);
    loadtechrecord(inp.llenscode, d.LTechdata);
    result = result && docheckmirror(d.LLensdata, d.LTechdata, inp.ltintcode);
  }
  return result;
}

// Usersessiondata must be set before this is called. LabPolishonAll overrides the frame type, and
// a type not listed gets no polish.
bool tQVRDatadefn::CheckPolish() const {
  const usersessiondefn& u = *Usersessiondata;
  if (u.LabPolishonAll) return true;
  switch (inp.frametypecode) {
    case FrameRimless:
    case FrameThickRimless:
      return u.DefPolishRimless;
    case FrameSupra:
    case FrameThickSupra:
      return u.DefPolishSupra;
    case FrameMetal:
    case FrameMetalSafety:
      return u.DefPolishMetal;
    case FramePlastic:
    case FramePlasticCold:
    case FramePlasticSafety:
      return u.DefPolishPlastic;
    default:
      return false;
  }
}

// The file object is built anew on each call, and a missing section or tag gives an empty string.
std::string tQVRDatadefn::getlabconfigdata(std::string_view asect, std::string_view atag) const {
  const TIniFile labconfig(filesfolder() + "Labconfig.data");
  return labconfig.ReadString(asect, atag, "");
}

}  // namespace brevanth
