// The Conant and Conant2 lines (labcsv.h): one builder, Conant2 differing
// where its columns say.
#include <string>

#include "exchange/jobdata/conant2classes.h"
#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/labcsv.h"
#include "exchange/jobdata/labcsvparts.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// Builds a single line by appending to `line_`, so an object serves for one call of conant or
// conant2. The sequence of add calls is the column layout, and the helpers that append must be
// called at their place in it. The session is held by reference, and framesizes writes to it.
class tconantline {
 public:
  tconantline(tQVRDatadefn& session, std::string_view altname, bool second)
      : s_(session), i_(session.inp), names_(altname), second_(second) {
    // Heights are formatted once here. An eye without one keeps an empty text, which later becomes
    // a blank column.
    if (!i_.rht.empty()) rheight_ = heightaboverim(i_, true);
    if (!i_.lht.empty()) lheight_ = heightaboverim(i_, false);
  }

  std::string conant(std::string_view patterntype, bool senddia);
  std::string conant2(std::string_view patterntype);

 private:
  void add(std::string_view v) { appendcsvorderfield(line_, v); }
  void addempty(int count) {
    for (int k = 0; k < count; ++k) add("");
  }
  void identity(std::string_view first);
  void framesizes();
  void prescription();
  std::string lensdescrip() const { return !i_.rlensdescrip.empty() ? i_.rlensdescrip : i_.llensdescrip; }
  std::string coatcode() const;
  std::string uvcode() const;
  bool righttint() const { return !i_.rtintcode.empty(); }
  std::string notes() const;

  tQVRDatadefn& s_;
  tInputdefn& i_;
  const tcsvnamemap names_;
  bool second_;
  std::string rheight_, lheight_;
  std::string line_;
};

// Fills five columns: the given reference, the tray or else the job number, a blank, and the frame
// material twice.
void tconantline::identity(std::string_view first) {
  add(first);
  add(!i_.jobtray.empty() ? i_.jobtray : i_.jobnum);
  add("");
  const std::string material =
      framematerial(i_, second_ ? tmaterialwords::Conant2 : tmaterialwords::Conant);
  add(material);
  add(material);
}

// Appends no column. It fills a missing ED in the order itself when A and B are known, so it has
// to run before the frame sizes are added.
void tconantline::framesizes() {
  if (!i_.framea.empty() && !i_.frameb.empty() && i_.frameed.empty())
    i_.frameed = hundredthstostr(s_.inpshapelist ? s_.inpshapelist->ed : 0);
}

// Sphere to heights, the columns both lines share (Conant 21-36).
void tconantline::prescription() {
  for (const std::string* v : {&i_.rsph, &i_.lsph, &i_.rcyl, &i_.lcyl}) add(csvtwodecimals(*v));
  add(i_.raxis);
  add(i_.laxis);
  for (const std::string* v : {&i_.radd, &i_.ladd, &i_.rpd, &i_.lpd}) add(csvtwodecimals(*v));
  // A near PD is written only beside that eye's own PD.
  add(!i_.rpd.empty() ? csvtwodecimals(i_.rnearpd) : std::string());
  add(!i_.lpd.empty() ? csvtwodecimals(i_.lnearpd) : std::string());
  // Heights take four columns: a pair for lenses without an addition, then a pair for those with
  // one. With an addition on the right eye only, they read blank, left height, right height,
  // blank. An addition of "0.00" counts as none.
  const bool rightadd = strtohundredths(i_.radd) != 0, leftadd = strtohundredths(i_.ladd) != 0;
  add(rightadd ? std::string() : rheight_);
  add(leftadd ? std::string() : lheight_);
  add(rightadd ? rheight_ : std::string());
  add(leftadd ? lheight_ : std::string());
}

// The right code is preferred to the left. With no right code, an inclusive coat on the right lens
// gives "HMC" even when the left has a code, and a right hard coat overrides everything before it.
std::string tconantline::coatcode() const {
  std::string coat = !i_.rcoatcode.empty() ? i_.rcoatcode : i_.lcoatcode;
  if (i_.rcoatcode.empty() && i_.rinclusivearcoat) coat = "HMC";
  if (i_.rhardcoat) coat = "HC";
  return coat;
}

std::string tconantline::uvcode() const {
  std::string uv = !i_.ruvcode.empty() ? i_.ruvcode : i_.luvcode;
  if (uv.find("None") != std::string::npos) uv.clear();
  return uv;
}

std::string tconantline::notes() const {
  std::string n;
  // The lens column shows the right description when there is one, so a differing left lens has to
  // be named here. The diameter below is handled the same way, but just for shape source 0.
  if (!i_.rlensdescrip.empty() && !i_.llensdescrip.empty() && i_.rlensdescrip != i_.llensdescrip)
    n += " OS_LENS:" + i_.llensdescrip;
  if (strtointsafe(i_.shapesource) == 0 && !i_.rphysicaldia.empty() && !i_.lphysicaldia.empty() &&
      i_.rphysicaldia != i_.lphysicaldia)
    n += " OS_DIA:" + i_.lphysicaldia;
  addthicknessnotes(i_, n);
  if (!i_.rbase.empty()) {
    n += (i_.rbase == i_.lbase ? " BASE:" : " OD_BASE:") + i_.rbase;
  } else if (!i_.lbase.empty()) {
    n += " OS_BASE:" + i_.lbase;
  }
  if (i_.Knifeedge) n += " KNIFE";
  n += " " + i_.freeformanswerstr;
  n += " SPECINS:" + i_.specins;
  return trimstr(n);
}

std::string tconantline::conant(std::string_view patterntype, bool senddia) {
  const std::string account = trimstr(i_.cusno), reference = trimstr(i_.jobreference);
  // The hyphen joins two present parts. If one is empty, plain joining leaves the other alone:
  // "1001" with no reference gives "1001".
  identity(!account.empty() && !reference.empty() ? account + "-" + reference : account + reference);
  add(patterntype);
  framesizes();
  for (const std::string* v : {&i_.framea, &i_.frameb, &i_.frameed, &i_.framedbl}) add(csvwholemm(*v));
  addempty(2);
  add(names_.map("L", lensdescrip()));
  add(names_.map("T", coatcode()));
  const std::string uv = uvcode();
  add(!uv.empty() && uv != "None" ? "Y" : "N");
  // The code and the description below follow the same eye: the right one if it has a tint code,
  // otherwise the left.
  add(names_.map("T", righttint() ? i_.rtintcode : i_.ltintcode));
  add(names_.map("T", righttint() ? i_.rusertintdescrip : i_.lusertintdescrip));
  const bool right = !i_.rlenscode.empty(), left = !i_.llenscode.empty();
  // "1" stands for both eyes; "OS" is also the result when neither eye has a lens code.
  add(right && left ? "1" : right ? "OD" : "OS");
  std::string diameter = strtointsafe(i_.rphysicaldia) != 0 ? i_.rphysicaldia : i_.lphysicaldia;
  // With a frame A size and no request to send the diameter, this phrase replaces it.
  if (!i_.framea.empty() && !senddia) diameter = "Use Box Measurements";
  add(diameter);
  add("");
  prescription();
  for (const std::string* v : {&i_.rhprism, &i_.lhprism, &i_.rhprismdir, &i_.lhprismdir, &i_.rvprism,
                               &i_.lvprism, &i_.rvprismdir, &i_.lvprismdir, &i_.rbase, &i_.lbase})
    add(*v);
  add("N");
  add(notes());
  return line_;
}

std::string tconantline::conant2(std::string_view patterntype) {
  identity(i_.jobreference);
  add(patterntype);
  add(s_.omafile && !s_.omafile->omastr.empty() ? "Y" : "N");
  framesizes();
  // The four frame sizes are written twice in a row, filling eight columns.
  for (int twice = 0; twice < 2; ++twice)
    for (const std::string* v : {&i_.framea, &i_.frameb, &i_.frameed, &i_.framedbl}) add(csvwholemm(*v));
  add(i_.findfreeform("Tilt", 0));
  add(i_.findfreeform("Wrap", 0));
  prescription();
  for (const std::string* v :
       {&i_.rhprism, &i_.lhprism, &i_.rhprismdir, &i_.lhprismdir, &i_.rvprism, &i_.lvprism, &i_.rvprismdir,
        &i_.lvprismdir, &i_.rbase, &i_.lbase, &i_.rcent, &i_.lcent, &i_.redge, &i_.ledge, &i_.rdecbyprism,
        &i_.ldecbyprism})
    add(*v);
  addempty(6);
  const tconant2lens lens = conant2lens(names_, lensdescrip(), i_);
  // The word tests start from "CR39" and so always give a material; an empty one can come only
  // from a mapping line. The plain description then goes into the design column after two blanks,
  // so three columns are filled either way.
  if (lens.material.empty()) {
    addempty(2);
    add(lensdescrip());
  } else {
    add(lens.material);
    add(lens.colour);
    add(lens.design);
  }
  add(conant2coat(names_, coatcode()));
  const tconant2tint tint =
      conant2tint(names_, uvcode(), righttint() ? i_.rusertintdescrip : i_.lusertintdescrip);
  add(tint.type);
  add(tint.colour);
  add("");
  add(i_.freeformanswerstr);
  add("N");
  add(i_.specins);
  // The quantity is in pairs: one lens counts as "0.5".
  add(!i_.rlenscode.empty() && !i_.llenscode.empty() ? "1" : "0.5");
  // uvcode has already blanked "None", but a mapping line can supply that word itself, so it is
  // tested again.
  add(!tint.uv.empty() && tint.uv != "None" ? "Y" : "N");
  return line_;
}

}  // namespace

void makeconantcsv(tQVRDatadefn& session, std::string& csvstr, std::string_view /*suppacc*/,
                   std::string_view altname, std::string_view /*frameed*/, std::string_view patterntype,
                   bool senddia) {
  csvstr.clear();
  // This must exist before the builder is created, because the constructor already formats
  // heights. The previous separator returns when the function ends.
  const tpointdecimals points;
  csvstr = tconantline(session, altname, false).conant(patterntype, senddia);
}

void makeconant2csv(tQVRDatadefn& session, std::string& csvstr, std::string_view /*suppacc*/,
                    std::string_view altname, std::string_view /*frameed*/, std::string_view patterntype,
                    bool /*senddia*/) {
  csvstr.clear();
  // Needed before the builder's constructor runs, as in makeconantcsv.
  const tpointdecimals points;
  csvstr = tconantline(session, altname, true).conant2(patterntype);
}

}  // namespace brevanth
