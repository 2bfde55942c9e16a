// The Universe and Wanxin lines (labcsv.h): both eyes in one line, a
// per-eye value written once when both eyes agree and as right "/" left
// otherwise.
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/labcsv.h"
#include "exchange/jobdata/labcsvparts.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

// One value when both are equal, else right "/" left.
std::string pair(const std::string& right, const std::string& left) {
  return right == left ? right : right + "/" + left;
}

// The same, an empty or "0" part written as "none".
std::string pairnone(const std::string& right, const std::string& left) {
  // Equal values return before "none" is applied: two empty parts give an empty text and two "0"
  // give "0", while "0" and "1600" give "none/1600".
  if (right == left) return right;
  auto none = [](const std::string& v) { return v.empty() || v == "0" ? std::string("none") : v; };
  return none(right) + "/" + none(left);
}

// The right height of Universe and Wanxin: above the rim when the frame has
// a depth, else as typed.
std::string universeheight(const tInputdefn& i, bool right) {
  return strtointrounded(i.frameb) > 0 ? heightaboverim(i, right) : (right ? i.rht : i.lht);
}

// Appends one eye's block of columns: 11 for Universe, 13 for Wanxin, which also takes the centre
// and edge thickness. Empty values are passed on as well, so that the later columns keep their
// places.
void addeye(std::string& line, const tordereye& e, const std::string& height, bool wanxin) {
  for (const std::string* v : {&e.sph, &e.cyl, &e.axis, &e.add}) appendcsvorderfield(line, *v);
  // Universe gets the slash even without prism, so an eye with none gives "/". Wanxin gets an
  // empty column when both parts are empty, but a single part keeps its slash: "1.00" with no
  // vertical prism gives "1.00/".
  const bool prism = !wanxin || !e.hprism.empty() || !e.vprism.empty();
  const bool prismdir = !wanxin || !e.hprismdir.empty() || !e.vprismdir.empty();
  appendcsvorderfield(line, prism ? e.hprism + "/" + e.vprism : std::string());
  appendcsvorderfield(line, prismdir ? e.hprismdir + "/" + e.vprismdir : std::string());
  appendcsvorderfield(line, e.base);
  appendcsvorderfield(line, e.decbyprism);
  if (wanxin) {
    appendcsvorderfield(line, e.cent);
    appendcsvorderfield(line, e.edge);
  }
  appendcsvorderfield(line, e.pd);
  appendcsvorderfield(line, height);
  appendcsvorderfield(line, e.refindex < 1 ? "0" : "1");
}

std::string notes(const tInputdefn& i) {
  std::string n;
  addthicknessnotes(i, n);
  return n;
}

// Wanxin: the catalogue colour of each lens ("PC " before a polycarbonate's),
// an eye's index of 0 taking its lens's.
std::string wanxincolours(tQVRDatadefn& session) {
  tInputdefn& i = session.inp;
  // Without a catalogue the column is empty and no index is filled in.
  if (!session.dataobj) return pair(std::string(), std::string());
  tdataobj& catalogue = *session.dataobj;
  if (catalogue.Lensdatalist.empty()) catalogue.Loadlenslist();
  // Returns one lens's colour text and, through the reference `index`, may also change the
  // caller's index. An empty lens code answers "none" before the catalogue is read, so its index
  // stays as it was.
  auto colour = [&catalogue](const std::string& code, int& index, bool takeindex) {
    lens_detaildefn lens;
    if (code.empty()) return std::string("none");
    catalogue.Readlensdata(code, lens, false);
    if (takeindex && index == 0) index = strtointsafe(lens.inrefindex);
    return (lens.polylens() ? "PC " : "") + lens.incolour;
  };
  // Different lenses each fill their own eye's index. Both colours are written even when they are
  // the same text, so the column then shows two parts for two lenses.
  if (i.rlenscode != i.llenscode) {
    const std::string r = colour(i.rlenscode, i.rrefindex, true);
    const std::string l = colour(i.llenscode, i.lrefindex, true);
    return r + "/" + l;
  }
  // The same lens for both eyes needs a single read. The local index starts at 0 so that it takes
  // the catalogue's value, which goes into the order for both eyes when the right index is 0.
  int index = 0;
  const std::string c = colour(i.rlenscode, index, true);
  if (i.rrefindex == 0) i.rrefindex = i.lrefindex = index;
  return c;
}

// Appends one tint text for the whole line: the right eye's when it has a tint code, otherwise the
// left eye's. Wanxin gets "none" when the chosen code is empty, which means that neither eye has
// one.
void addtailtexts(std::string& line, const tcsvnamemap& names, const tInputdefn& i, bool wanxin) {
  const bool right = !i.rtintcode.empty();
  const std::string tint = names.map("T", right ? i.rusertintdescrip : i.lusertintdescrip);
  appendcsvorderfield(line, !wanxin || !(right ? i.rtintcode : i.ltintcode).empty() ? tint : std::string("none"));
}

}  // namespace

void makeUniversecsv(tQVRDatadefn& session, std::string& csvstr, std::string_view /*suppacc*/,
                     std::string_view altname, std::string_view /*frameed*/, std::string_view /*patterntype*/,
                     bool /*senddia*/) {
  csvstr.clear();
  // `points` has a name so that it lives to the end of the function; an unnamed temporary would be
  // gone before the first field is written.
  const tpointdecimals points;
  tInputdefn& i = session.inp;
  const tcsvnamemap names(altname);
  // `line` is the caller's string under another name, so the fields go straight into the result.
  std::string& line = csvstr;
  // A braced list in a range loop needs one element type, which is why the empty field and "HR"
  // are wrapped in std::string. The frame sizes share one column: 52, 18 and 54 give "52-18/54".
  for (const std::string& v : {todayddmmyyyy(), i.CustAccount, i.jobreference, i.jobnum,
                               framematerial(i, tmaterialwords::Universe), names.map("F", i.framename),
                               std::string(), i.framea + "-" + i.framedbl + "/" + i.frameed, i.frameb,
                               pair(std::to_string(i.rrefindex), std::to_string(i.lrefindex)), std::string("HR")})
    appendcsvorderfield(line, v);
  // The lens diameter is given when the frame has no ED; with one, the ED already stands in the
  // size column above and this column stays empty.
  appendcsvorderfield(line, i.frameed.empty() ? pair(i.rphysicaldia, i.lphysicaldia) : std::string());
  appendcsvorderfield(line, pair(i.rlenscode, i.llenscode));
  // The mapped names are compared, so two lenses that map to the same name are written once here
  // although the code column before shows both codes.
  appendcsvorderfield(line, pair(names.map("L", i.rlensdescrip), names.map("L", i.llensdescrip)));
  appendcsvorderfield(line, pair(i.rcoatcode, i.lcoatcode));
  appendcsvorderfield(line, pair(names.map("T", i.rcoatdescrip), names.map("T", i.lcoatdescrip)));
  addeye(line, ordereye(i, true), universeheight(i, true), false);
  addeye(line, ordereye(i, false), universeheight(i, false), false);
  addtailtexts(line, names, i, false);
  appendcsvorderfield(line, trimstr(notes(i)));
}

void makeWanxincsv(tQVRDatadefn& session, std::string& csvstr, std::string_view suppacc,
                   std::string_view altname, std::string_view /*frameed*/, std::string_view /*patterntype*/,
                   bool /*senddia*/) {
  csvstr.clear();
  const tpointdecimals points;
  tInputdefn& i = session.inp;
  const tcsvnamemap names(altname);
  std::string& line = csvstr;
  std::string job = i.jobnum;
  // The tray is put in front unless the job number already holds a dash: tray "12" and number
  // "3456" give "12-3456", while "12-3456" stays as it is.
  if (i.jobnum.find('-') == std::string::npos && !i.jobtray.empty()) job = i.jobtray + "-" + i.jobnum;
  // Decides between two ways to give the size: with an ED the two frame columns are filled and the
  // diameter column is empty, without one it is the other way round.
  const bool ed = !i.frameed.empty();
  for (const std::string& v :
       {todayddmmyyyy(), !i.CustReference.empty() ? i.CustReference : i.jobreference, std::string(suppacc), job,
        framematerial(i, tmaterialwords::Wanxin), std::string(), std::string(),
        ed ? i.framea + "-" + i.framedbl : std::string(), ed ? i.frameb + "-" + i.frameed : std::string()})
    appendcsvorderfield(line, v);
  // The catalogue may fill an index of 0, so the colours are looked up first.
  const std::string colours = wanxincolours(session);
  // Written after the colour lookup, so an index taken from the catalogue shows here. If one eye
  // still has 0 beside 1600, the column reads "none/1600".
  appendcsvorderfield(line, pairnone(std::to_string(i.rrefindex), std::to_string(i.lrefindex)));
  appendcsvorderfield(line, colours);
  appendcsvorderfield(line, ed ? std::string() : pairnone(i.rphysicaldia, i.lphysicaldia));
  appendcsvorderfield(line, pairnone(names.map("L", i.rlenscode), names.map("L", i.llenscode)));
  const std::string rcoat = names.map("T", i.rcoatcode), lcoat = names.map("T", i.lcoatcode);
  // A coating common to both eyes is written once and an order without coating codes gives "none".
  // Otherwise pairnone marks the eye without one: right "HC" and left empty give "HC/none", if the
  // name map leaves both texts alone.
  appendcsvorderfield(line, rcoat == lcoat && !i.rcoatcode.empty() ? rcoat
                            : i.rcoatcode.empty() && i.lcoatcode.empty() ? std::string("none")
                                                                         : pairnone(rcoat, lcoat) );
  // An eye whose index is still below 1 after the catalogue lookup gets no height. Moving the
  // lookup below these lines would drop heights that are written now.
  addeye(line, ordereye(i, true), i.rrefindex >= 1 ? universeheight(i, true) : std::string(), true);
  addeye(line, ordereye(i, false), i.lrefindex >= 1 ? universeheight(i, false) : std::string(), true);
  addtailtexts(line, names, i, true);
  appendcsvorderfield(line, !session.nullcode(i.ruvcode) || !session.nullcode(i.luvcode) ? "YES" : "");
  for (const char* name : {"BVD", "Panto", "Ztilt"}) appendcsvorderfield(line, i.findfreeform(name, 0));
  // The suffix starts with a blank to part it from the notes; trimming removes that blank when
  // there are no notes, which leaves "EDGED" or "UNCUT" alone.
  appendcsvorderfield(line, trimstr(notes(i) + (strtointsafe(i.ordertypecode) == OrdRemoteEdged ? " EDGED" : " UNCUT")));
  // One eye's codes and descriptions for lens, coating, tint and UV. The separators are kept for
  // empty values, so an eye with nothing set gives " / / / " and the four parts can still be told
  // apart by position.
  auto descriptions = [](const tordereye& e) {
    return e.lenscode + " " + e.lensdescrip + "/" + e.coatcode + " " + e.coatdescrip + "/" + e.tintcode + " " +
           e.tintdescrip + "/" + e.uvcode + " " + e.uvdescrip;
  };
  appendcsvorderfield(line, descriptions(ordereye(i, true)) + " // " + descriptions(ordereye(i, false)));
}

}  // namespace brevanth
