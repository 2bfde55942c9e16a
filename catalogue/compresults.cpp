/*
 * Packs the prescription texts of two eyes into one coded string and back, fills them from tagged
 * VCA lines and lays them out as a report line. The separators nest: "|" between the eyes, ":"
 * between an eye's values and "#" inside its engraving value. Encoding works from the inside out
 * and decoding from the outside in, both by position. The values stay texts throughout, so no
 * power is parsed or rounded on the way.
 */
#include "catalogue/compresults.h"

#include <array>
#include <utility>

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"

namespace brevanth {
namespace {

// The eight reference values in their coded order.
template <typename Rec>
auto erfields(Rec& r) {
  // The pointers follow the constness of r, so ERDecode can write through them and EREncode can
  // read a const record in the same order. Changing the order would make stored texts decode into
  // the wrong values.
  return std::array{&r.BCERIN, &r.BCERUP, &r.ERDRIN, &r.ERDRUP,
                    &r.ERNRIN, &r.ERNRUP, &r.ERSGIN, &r.ERSGUP};
}

void striptrailing(std::string& text, char c) {
  while (!text.empty() && text.back() == c) text.pop_back();
}

StringList eyevalues(const TCOMPEyeRec& e) {
  return {e.MSph,
          e.MCyl,
          e.MAxis,
          e.MAdd,
          e.MPRVM,
          e.MPRVA,
          e.DRSph,
          e.DRCyl,
          e.DRAxis,
          e.NRSph,
          e.NRCyl,
          e.NRAxis,
          e.ERData.EREncode()};
}

std::string encodeeye(const TCOMPEyeRec& e) {
  // The test is for empty text, not for zero: a sphere of "0.00" counts as given, and either
  // sphere is enough for the whole eye to be written.
  if (e.MSph.empty() && e.DRSph.empty()) return std::string();
  std::string text = joindelimited(eyevalues(e), ':');
  striptrailing(text, ':');
  return text;
}

void decodeeye(std::string_view text, TCOMPEyeRec& e) {
  // Returns without touching e, so the caller must have emptied it first, as CompDecode does with
  // Clear.
  if (text.empty()) return;
  StringList f;
  splitdelimited(text, f, ':');
  // Must keep the order of eyevalues. The engraving text follows these twelve at index 12 and is
  // split further by ERDecode.
  std::string* values[] = {&e.MSph,  &e.MCyl,  &e.MAxis,  &e.MAdd,  &e.MPRVM, &e.MPRVA,
                           &e.DRSph, &e.DRCyl, &e.DRAxis, &e.NRSph, &e.NRCyl, &e.NRAxis};
  int i = 0;
  for (std::string* v : values) *v = getlistitem(f, i++);
  e.ERData.ERDecode(getlistitem(f, 12));
}

bool hasdot(const std::string& s) { return s.find('.') != std::string::npos; }

}  // namespace

void TERDatarec::ERDecode(std::string_view text) {
  StringList f;
  splitdelimited(text, f, '#');
  int i = 0;
  for (std::string* v : erfields(*this)) *v = getlistitem(f, i++);
}

std::string TERDatarec::EREncode() const {
  std::string text;
  for (const std::string* v : erfields(*this)) appenddelimitedfield(text, *v, '#');
  // Only the end is shortened. An empty value before a filled one keeps its separator, so "1##2"
  // still reads as BCERIN 1 and ERDRIN 2.
  striptrailing(text, '#');
  // Eight empty values leave only the blank that stands for an empty first
  // field: no engraving at all, so nothing is written.
  if (text == " ") text.clear();
  return text;
}

// An axis, an addition, a prism or engraving points on their own do not count as data.
bool TCOMPEyeRec::Datapresent() const {
  return !MSph.empty() || !MCyl.empty() || !DRSph.empty() || !DRCyl.empty() || !NRSph.empty() ||
         !NRCyl.empty();
}

void CompResDefn::Clear() {
  Job.clear();
  RightEye = TCOMPEyeRec();
  LeftEye = TCOMPEyeRec();
}

void CompResDefn::loadfromvca(const StringList& vcalines) {
  // Job is emptied as well, so a caller that needs it has to set it after loading.
  Clear();
  // Each pair names a member of the eye record, so one loop fills the same field in both eyes.
  // Another tag needs only another pair.
  const std::pair<const char*, std::string TCOMPEyeRec::*> powers[] = {
      {"LDSPH", &TCOMPEyeRec::MSph},    {"LDCYL", &TCOMPEyeRec::MCyl},
      {"LDAX", &TCOMPEyeRec::MAxis},    {"LDADD", &TCOMPEyeRec::MAdd},
      {"LDDRSPH", &TCOMPEyeRec::DRSph}, {"LDDRCYL", &TCOMPEyeRec::DRCyl},
      {"LDDRAX", &TCOMPEyeRec::DRAxis}, {"LDNRSPH", &TCOMPEyeRec::NRSph},
      {"LDNRCYL", &TCOMPEyeRec::NRCyl}, {"LDNRAX", &TCOMPEyeRec::NRAxis}};
  const std::pair<const char*, std::string TERDatarec::*> points[] = {
      {"BCERIN", &TERDatarec::BCERIN}, {"BCERUP", &TERDatarec::BCERUP},
      {"ERNRIN", &TERDatarec::ERNRIN}, {"ERNRUP", &TERDatarec::ERNRUP},
      {"ERDRIN", &TERDatarec::ERDRIN}, {"ERDRUP", &TERDatarec::ERDRUP},
      {"ERSGIN", &TERDatarec::ERSGIN}, {"ERSGUP", &TERDatarec::ERSGUP}};
  std::string value;
  for (const auto& [tag, field] : powers) {
    // An absent tag leaves the field empty in both eyes, as Clear left it.
    if (!findnamevalue(vcalines, tag, value)) continue;
    // splitrlvalue is given a whole TAG=right;left line, so the tag is put back in front of the
    // value found.
    splitrlvalue(std::string(tag) + "=" + value, RightEye.*field, LeftEye.*field);
  }
  for (const auto& [tag, field] : points) {
    if (!findnamevalue(vcalines, tag, value)) continue;
    splitrlvalue(std::string(tag) + "=" + value, RightEye.ERData.*field, LeftEye.ERData.*field);
  }
}

std::string CompResDefn::CompEncode() const {
  const std::string right = encodeeye(RightEye);
  const std::string left = encodeeye(LeftEye);
  std::string coded;
  if (!trimstr(right).empty()) {
    coded = right;
    appenddelimitedfield(coded, left, '|');
  } else {
    // The separator is written by hand here, because appending an empty first field would leave a
    // blank in its place. A left eye of "-1.00" alone gives "|-1.00".
    coded = "|" + left;
  }
  coded = trimstr(coded);
  if (coded == "|") coded.clear();
  return coded;
}

void CompResDefn::CompDecode(std::string_view coded) {
  StringList eyes;
  splitdelimited(coded, eyes, '|');
  const std::string right = getlistitem(eyes, 0);
  const std::string left = getlistitem(eyes, 1);
  // Both eye texts are already copies at this point, so clearing cannot disturb them even if coded
  // refers to a text of this object, such as Job.
  Clear();
  decodeeye(right, RightEye);
  decodeeye(left, LeftEye);
}

std::string CompResDefn::MakeCompCSV(char delimiter) const {
  const TCOMPEyeRec& r = RightEye;
  const TCOMPEyeRec& l = LeftEye;
  // Columns are positional: manufacturing powers, prisms, compensated powers, then engraving, with
  // right before left in each group.
  std::string line = joinfields({r.MSph,
                                 r.MCyl,
                                 r.MAxis,
                                 r.MAdd,
                                 l.MSph,
                                 l.MCyl,
                                 l.MAxis,
                                 l.MAdd,
                                 r.MPRVM,
                                 r.MPRVA,
                                 l.MPRVM,
                                 l.MPRVA,
                                 r.DRSph,
                                 r.DRCyl,
                                 r.DRAxis,
                                 r.NRSph,
                                 r.NRCyl,
                                 r.NRAxis,
                                 l.DRSph,
                                 l.DRCyl,
                                 l.DRAxis,
                                 l.NRSph,
                                 l.NRCyl,
                                 l.NRAxis,
                                 r.ERData.EREncode(),
                                 l.ERData.EREncode()},
                                delimiter);
  // The line can therefore hold fewer than 26 fields, and a reader must take the missing ones as
  // empty.
  striptrailing(line, delimiter);
  return line;
}

bool CompResDefn::Mode100() const {
  // One manufacturing sphere in either eye makes the manufacturing powers decide for both, and a
  // single "." then gives false: "-200" beside "-1.75" is not whole hundredths. With no powers at
  // all the answer is true.
  if (!RightEye.MSph.empty() || !LeftEye.MSph.empty())
    return !hasdot(RightEye.MSph) && !hasdot(RightEye.MCyl) && !hasdot(LeftEye.MSph) &&
           !hasdot(LeftEye.MCyl);
  return !hasdot(RightEye.DRSph) && !hasdot(RightEye.DRCyl) && !hasdot(LeftEye.DRSph) &&
         !hasdot(LeftEye.DRCyl);
}

}  // namespace brevanth
