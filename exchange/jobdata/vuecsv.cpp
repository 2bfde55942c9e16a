// The Vue line (labcsv.h): per-eye values as pairs joined by " / ", a pair
// of equal parts written once and a pair with one empty part as the other.
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/labcsv.h"
#include "exchange/jobdata/labcsvparts.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

std::string joinpair(const std::string& right, const std::string& left) {
  // Two empty parts also end here and give an empty text. A value that stands alone may belong to
  // either eye; the text does not say which.
  if (right == left || left.empty()) return right;
  if (right.empty()) return left;
  return right + " / " + left;
}

// Builds one line and is then thrown away. It holds references to the session and its order, so it
// must not outlive them, and build runs once per object because a second run would append to the
// same line_.
class tvueline {
 public:
  explicit tvueline(tQVRDatadefn& session)
      : s_(session), i_(session.inp), notreatment_(session.getmess("No treatment")) {}

  std::string build(std::string_view pjobnum);

 private:
  void add(std::string_view v) { appendcsvorderfield(line_, v); }
  // A part holding the "No treatment" text counts as empty.
  std::string texts(const std::string& right, const std::string& left) const {
    auto part = [this](const std::string& v) { return v == notreatment_ ? std::string() : v; };
    return joinpair(part(right), part(left));
  }
  // A part whose value is zero counts as empty.
  static std::string numbers(const std::string& right, const std::string& left) {
    // Tests the value and not the text, so "0.00" counts as empty: "0.00" and "1.60" give "1.60".
    auto part = [](const std::string& v) { return strtofloatsafe(v) == 0 ? std::string() : v; };
    return joinpair(part(right), part(left));
  }
  std::string prism(bool right) const;
  void lenses();
  void framesizes();
  void eye(bool right);

  tQVRDatadefn& s_;
  tInputdefn& i_;
  const std::string notreatment_;
  std::string line_;
};

std::string tvueline::prism(bool right) const {
  const std::string& h = right ? i_.rhprism : i_.lhprism;
  const std::string& v = right ? i_.rvprism : i_.lvprism;
  const std::string hpart = h + " " + (right ? i_.rhprismdir : i_.lhprismdir);
  const std::string vpart = v + " " + (right ? i_.rvprismdir : i_.lvprismdir);
  // The amounts decide in hundredths, so "0.00" is no prism even when a direction is set. With
  // both set, 1.00 IN and 0.50 UP give "1.00 IN / 0.50 UP".
  const bool hset = strtohundredths(h) != 0, vset = strtohundredths(v) != 0;
  if (hset && vset) return texts(hpart, vpart);
  if (hset) return hpart;
  if (vset) return vpart;
  return std::string();
}

// The catalogue colours and designs of both lenses.
void tvueline::lenses() {
  // Both start as default records, and their colours and designs are what gets written when there
  // is no catalogue or a lens code is empty.
  lens_detaildefn right, left;
  if (s_.dataobj) {
    tdataobj& catalogue = *s_.dataobj;
    if (catalogue.Lensdatalist.empty()) catalogue.Loadlenslist();
    if (!i_.rlenscode.empty()) catalogue.Readlensdata(i_.rlenscode, right, false);
    // One catalogue read serves both eyes when the codes agree, two empty codes included.
    if (i_.llenscode == i_.rlenscode) {
      left = right;
    } else if (!i_.llenscode.empty()) {
      catalogue.Readlensdata(i_.llenscode, left, false);
    }
  }
  add(texts(right.incolour, left.incolour));
  add(texts(right.indesign, left.indesign));
}

void tvueline::framesizes() {
  tradiilist* shape = s_.inpshapelist.get();
  // An order without a usable shape sends the typed frame sizes. Both ways add four columns in the
  // order A, B, ED, DBL, so what follows stays in place.
  if (shape == nullptr || shape->count() == 0) {
    for (const std::string* v : {&i_.framea, &i_.frameb, &i_.frameed, &i_.framedbl}) add(*v);
    return;
  }
  // Must run before a, b and ed are read, since it works them out from the shape.
  shape->findabed();
  add(hundredthstostr(shape->a));
  add(hundredthstostr(shape->b));
  add(hundredthstostr(shape->ed));
  // A bridge of 0 means that the shape gives none, so the typed one is used.
  add(shape->dbl != 0 ? hundredthstostr(shape->dbl) : i_.framedbl);
}

// Appends eight columns for an eye, the last one empty. The "1" after the PD marks an eye that has
// a sphere or cylinder text.
void tvueline::eye(bool right) {
  const tordereye e = ordereye(i_, right);
  for (const std::string* v : {&e.sph, &e.cyl, &e.axis, &e.add, &e.pd}) add(*v);
  add(!e.sph.empty() || !e.cyl.empty() ? "1" : "");
  add(prism(right));
  add("");
}

std::string tvueline::build(std::string_view pjobnum) {
  add(FormatDateTime("yyyy/mm/dd", Today(), DefaultFormatSettings()));
  add(pjobnum);
  add(i_.CustReference);
  add(framematerial(i_, tmaterialwords::Universe));
  add("");
  // Two decimals from a whole number of thousandths: 1600 gives "1.60" and 1498 gives "1.50". A
  // missing index becomes "0.00", which numbers() then drops, and indexes that round to the same
  // text are written once.
  auto index = [](int v) { return dotdecimal(trimstr(floattostrfixed(2, 15, v / 1000.0))); };
  add(numbers(index(i_.rrefindex), index(i_.lrefindex)));
  lenses();
  add(texts(i_.rcoatdescrip, i_.lcoatdescrip));
  add("");
  add(numbers(i_.rphysicaldia, i_.lphysicaldia));
  framesizes();
  add(numbers(i_.rht, i_.lht));
  eye(true);
  eye(false);
  add(texts(i_.rusertintdescrip, i_.lusertintdescrip));
  return line_;
}

}  // namespace

void makeVuecsv(tQVRDatadefn& session, std::string& csvstr, std::string_view /*suppacc*/,
                std::string_view /*altname*/, std::string_view /*frameed*/, std::string_view pjobnum) {
  csvstr.clear();
  const tpointdecimals points;
  // The temporary lives until the end of this statement, long enough for its finished line to be
  // copied out.
  csvstr = tvueline(session).build(pjobnum);
}

}  // namespace brevanth
