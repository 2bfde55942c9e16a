/*
 * Builds one comma-separated order line per eye by appending fields in a fixed column order; a
 * column without a value still gets an empty field. makegeneralcsv first completes the order and
 * gathers what both eyes share in tgeneralline. generalline then writes the leading columns and
 * passes the same line through treatments, prescription, frame and tail. The eye's fields are
 * references into the session's input record, so defaults filled in on the way stay in the order
 * and later columns see them.
 */
#include "exchange/jobdata/generalcsv.h"

#include "catalogue/dataobj.h"
#include "catalogue/treatdetail.h"
#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/csvformat.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "lenscalc/engine/calcdefaults.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/vcacodes.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/input/macrodefn.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The freeform parameters of the general line's last columns, in order.
constexpr const char* kFreeformParameters[] = {"Design", "Corr", "BVD", "Panto", "Wrap", "WKD"};

// The hard-coat flags of both eyes from the treatment catalogue.
void findhardcoats(tQVRDatadefn& session) {
  tInputdefn& i = session.inp;
  // With no coat code on either eye the flags keep the values they came with; otherwise both are
  // reset, and stay false without a catalogue or a matching entry.
  if (i.rcoatcode.empty() && i.lcoatcode.empty()) return;
  i.rhardcoat = i.lhardcoat = false;
  if (!session.dataobj) return;
  if (session.catalogueoptions.filesfolder.empty()) session.catalogueoptions.filesfolder = getfilesfolder();
  tdataobj& catalogue = *session.dataobj;
  catalogue.LoadTreatlist();
  // An eye without a coat code counts as found, so the scan can stop once the remaining code is
  // matched; the first catalogue entry with that code decides.
  bool rightfound = i.rcoatcode.empty(), leftfound = i.lcoatcode.empty();
  treatdetaildefn treat;
  for (const std::string& line : catalogue.TreatDatalist) {
    if (rightfound && leftfound) break;
    treat.treatdecode(line);
    if (!rightfound && treat.incode == i.rcoatcode) {
      rightfound = true;
      i.rhardcoat = treat.ishardcoat();
    }
    if (!leftfound && treat.incode == i.lcoatcode) {
      leftfound = true;
      i.lhardcoat = treat.ishardcoat();
    }
  }
}

// The frame type's standard edge as a text; empty for types without one.
std::string standardedge(int frametypecode) {
  switch (frametypecode) {
    case FrameSupra: return hundredthstostr(calcdefaults.StdEdgeSupra);
    case FrameRimless: return hundredthstostr(calcdefaults.StdEdgeRimless);
    case FrameThickSupra: return hundredthstostr(calcdefaults.StdEdgeThickSupra);
    case FramePlasticSafety: return hundredthstostr(calcdefaults.StdEdgePlasticSafety);
    case FrameMetalSafety: return hundredthstostr(calcdefaults.StdEdgeMetalSafety);
    case FrameThickRimless: return hundredthstostr(calcdefaults.StdEdgeThickRimless);
    default: return std::string();
  }
}

// The eye's part of the last freeform item that names the parameter (by a
// shared prefix or a known synonym).
std::string freeformvalue(std::string_view answers, std::string_view parameter, bool right) {
  StringList items;
  splitskipempty(answers, '|', items);
  std::string value;
  for (const std::string& item : items) {
    const std::string name = getnamepart(item);
    // The loop runs on after a match, so of two items naming the same parameter the later one
    // wins.
    if (sameprefixignorecase(name, parameter) || isfieldsynonym(name, parameter)) value = getvaluepart(item);
  }
  std::string r, l;
  splitrlvalue(value, r, l);
  return right ? r : l;
}

// Blanks a zero instead of writing "0.00": a text reading as 150 hundredths gives "1.50", one
// reading as 0 an empty field.
std::string twodecimalsunlesszero(std::string_view text) {
  const int32_t v = strtohundredths(text);
  return v == 0 ? std::string() : hundredthstostr(v);
}

// What both eyes' general lines share.
struct tgeneralline {
  tQVRDatadefn& session;
  const tcsvformatdefn& format;
  const tcsvnamemap& names;
  std::string none, notreatment, defaultedge, suppacc;
  int32_t ed = 0;
  int xpoints = 0;
};

// Of the three coat columns at most one is filled. The coat code may be set and the UV description
// cleared in the order itself, which addtail reads afterwards.
void addtreatments(tgeneralline& g, tordereye& e, std::string& line) {
  if (e.coatcode.empty() && e.inclusivearcoat) e.coatcode = "HMC";
  std::string uncoated, hard, other;
  if (e.coatcode.empty() || e.coatcode == g.none) {
    uncoated = g.names.map("COAT", "UC");
  } else if (e.hardcoat) {
    hard = g.names.map("COAT", e.coatcode);
  } else {
    other = g.names.map("COAT", e.coatcode);
  }
  for (const std::string* v : {&uncoated, &hard, &other}) appendcsvorderfield(line, *v);

  std::string tint = g.names.map("T", e.usertintdescrip);
  // A description the mapping file leaves unchanged gives way to the tint code, but only where the
  // file has a line for that code; otherwise the typed description goes out as it is.
  if (tint == e.usertintdescrip && g.names.has("T", e.tintcode)) tint = g.names.map("T", e.tintcode);
  if (tint == g.notreatment) tint.clear();
  if (e.uvdescrip == g.notreatment) e.uvdescrip.clear();
  // A UV treatment takes the tint column when there is no tint, so both "No treatment" texts have
  // to be emptied first.
  if (tint.empty() && !e.uvdescrip.empty()) tint = e.uvdescrip;
  appendcsvorderfield(line, tint);
  std::string percent;
  treatdetaildefn treat;
  if (!g.session.nullcode(e.tintcode) && g.session.dataobj && g.session.dataobj->Readtreatdata(e.tintcode, treat))
    percent = treat.intintpercent;
  appendcsvorderfield(line, percent);
  appendcsvorderfield(line, e.gradtint ? g.names.map("X", e.tintcode) : std::string());
}

void addprescription(tordereye& e, std::string& line) {
  int32_t sph = strtohundredths(e.sph), cyl = strtohundredths(e.cyl), axis = strtointrounded(e.axis);
  // Brings the powers to minus-cylinder form: +1.00 with +0.50 at axis 30 becomes +1.50 with -0.50
  // at axis 120. Sphere, cylinder and axis are written even when 0, unlike the addition and prisms
  // below.
  transposecyl(sph, cyl, axis, '-');
  appendcsvorderfield(line, hundredthstostr(sph));
  appendcsvorderfield(line, hundredthstostr(cyl));
  appendcsvorderfield(line, std::to_string(axis));
  appendcsvorderfield(line, twodecimalsunlesszero(e.add));
  appendcsvorderfield(line, "");
  appendcsvorderfield(line, "");
  const std::string hprism = twodecimalsunlesszero(e.hprism), vprism = twodecimalsunlesszero(e.vprism);
  appendcsvorderfield(line, hprism);
  appendcsvorderfield(line, hprism.empty() ? std::string() : e.hprismdir);
  appendcsvorderfield(line, vprism);
  appendcsvorderfield(line, vprism.empty() ? std::string() : e.vprismdir);
}

void addframe(tgeneralline& g, tordereye& e, const tradiilist* shape, std::string& line) {
  tInputdefn& i = g.session.inp;
  // A shape source of 0 blanks the box sizes, pd and nearpd. The box sizes also need frame A,
  // whose presence decides for the other three.
  const bool sized = strtointsafe(i.shapesource) != 0;
  appendcsvorderfield(line, !e.estcentre.empty() ? e.estcentre : e.cent);
  appendcsvorderfield(line, e.edge.empty() ? g.defaultedge : e.edge);
  appendcsvorderfield(line, "");
  appendcsvorderfield(line, "");
  if (i.frametype.empty()) i.frametype = frametypetostr(i.frametypecode);
  appendcsvorderfield(line, g.names.map("G", i.frametype));
  const bool boxed = !i.framea.empty() && sized;
  appendcsvorderfield(line, boxed ? csvwholemm(i.framea) : std::string());
  appendcsvorderfield(line, boxed ? csvwholemm(i.frameb) : std::string());
  appendcsvorderfield(line, boxed ? hundredthstostr(g.ed) : std::string());
  appendcsvorderfield(line, boxed ? csvwholemm(i.framedbl) : std::string());
  appendcsvorderfield(line, sized ? e.pd : std::string());
  appendcsvorderfield(line, sized ? e.nearpd : std::string());
  std::string height;
  if (!e.ht.empty()) {
    // Either a box height computed from the height, its direction code and frame B, or the typed
    // height followed by a blank and its reference text.
    height = g.format.drophtdirection
                 ? hundredthstostr(htdirtoboxht(strtohundredths(e.ht), digittochar(e.htdircode),
                                                strtohundredths(i.frameb)))
                 : e.ht + " " + heightreftostr(e.htdircode);
  }
  appendcsvorderfield(line, height);
  std::string radii;
  if (shape != nullptr && shape->count() > 0) {
    // Resampling works on a copy, because the caller's shape must keep its own radii.
    tradiilist copy;
    copy.copyradii(shape);
    copy.convertshape(g.xpoints);
    radii = copy.makeradiistr(false);
  }
  appendcsvorderfield(line, radii);
}

void addtail(tgeneralline& g, tordereye& e, std::string& line) {
  tInputdefn& i = g.session.inp;
  appendcsvorderfield(line, strtointsafe(i.ordertypecode) == 11 ? "Y" : "");
  appendcsvorderfield(line, i.polish == "1" ? "Y" : "");
  appendcsvorderfield(line, "");
  appendcsvorderfield(line, g.format.includecomments ? i.specins : std::string());
  // The optional fourth blank moves "A/C=" and everything after it one column to the right.
  for (int k = 0; k < (g.format.ordno2required ? 4 : 3); ++k) appendcsvorderfield(line, "");
  if (i.cusno.empty()) i.cusno = i.CustAccount;
  appendcsvorderfield(line, "A/C=" + i.cusno);
  appendcsvorderfield(line, i.freeformanswerstr);
  appendcsvorderfield(line, i.withoutprismthinning ? "0" : "1");
  appendcsvorderfield(line, e.base);
  appendcsvorderfield(line, g.names.map("T", e.uvdescrip));
  // Ends the line right after the UV column: the frame type numbers and freeform parameters are
  // left off entirely, not written as blanks.
  if (g.format.stopatuv) return;
  int32_t first = 0, second = 0;
  frametypetoftyp(i.frametypecode, first, second);
  appendcsvorderfield(line, std::to_string(first));
  appendcsvorderfield(line, std::to_string(second));
  for (const char* parameter : kFreeformParameters)
    appendcsvorderfield(line, freeformvalue(i.freeformanswerstr, parameter, e.right));
}

// `e` is passed by value, yet its members are references, so the steps below write into the order
// itself. Their sequence is the column sequence, and addtail relies on addtreatments having
// cleared a "No treatment" UV description.
std::string generalline(tgeneralline& g, tordereye e, const tradiilist* shape) {
  tInputdefn& i = g.session.inp;
  std::string line;
  appendcsvorderfield(line, g.suppacc);
  appendcsvorderfield(line, g.suppacc);
  appendcsvorderfield(line, "");
  appendcsvorderfield(line, i.CustReference);
  appendcsvorderfield(line, i.jobnum);
  appendcsvorderfield(line, e.right ? "R" : "L");
  std::string material;
  if (e.lensmat != 0) appendcodepoint(material, static_cast<unsigned char>(e.lensmat));
  appendcsvorderfield(line, material);
  appendcsvorderfield(line, asciireplaceallnocase(g.names.map("LENS", e.lenscode), "<xx>", e.corridor));
  appendcsvorderfield(line, g.names.map("L", e.lensdescrip));
  appendcsvorderfield(line, "1");
  std::string diameter;
  // With a shape source, a diameter is sent only if estcentre is filled. Physical "65" and optical
  // "70" give "65/70" when the format asks for it; an optical 0 or an equal whole number adds
  // nothing.
  if (strtointsafe(i.shapesource) == 0 || !e.estcentre.empty()) {
    diameter = e.physicaldia;
    const int optical = strtointsafe(e.opticaldia);
    if (g.format.includeopticaldia && optical != 0 && optical != strtointsafe(e.physicaldia))
      diameter += "/" + e.opticaldia;
  }
  appendcsvorderfield(line, diameter);
  addtreatments(g, e, line);
  addprescription(e, line);
  addframe(g, e, shape, line);
  addtail(g, e, line);
  return line;
}

}  // namespace

void makegeneralcsv(tQVRDatadefn& session, const tcsvformatdefn& format, std::string& rightstr,
                    std::string& leftstr, std::string_view suppacc, const tradiilist* rightlist,
                    const tradiilist* leftlist, std::string_view altname, int xpoints) {
  rightstr.clear();
  leftstr.clear();
  // Has to exist before the first number is formatted, the one from standardedge included, and
  // lives until both lines are finished.
  const tpointdecimals points;
  tInputdefn& i = session.inp;
  const tcsvnamemap names(altname);
  tgeneralline g{session, format, names, session.getmess("None"), session.getmess("No treatment"),
                 std::string(), std::string(suppacc)};
  findhardcoats(session);
  g.defaultedge = standardedge(i.frametypecode);
  if (i.CustReference.empty()) i.CustReference = i.jobreference;
  // Runs after the fallback, so the account also goes before a job reference: account "A12" with
  // job reference "77" gives "A12-77".
  if (format.getcustomerreference()) i.CustReference = i.CustAccount + "-" + i.CustReference;
  g.ed = rightlist != nullptr ? rightlist->ed : 0;
  if (g.ed == 0 && leftlist != nullptr) g.ed = leftlist->ed;
  g.xpoints = xpoints;
  if (!i.rlensdescrip.empty() || !i.rlenscode.empty()) rightstr = generalline(g, ordereye(i, true), rightlist);
  if (!i.llensdescrip.empty()) leftstr = generalline(g, ordereye(i, false), leftlist);
}

}  // namespace brevanth
