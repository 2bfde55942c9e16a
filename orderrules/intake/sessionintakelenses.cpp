// The session intake's lens and treatment steps: each eye's lens from the
// lens catalogue, its coat, tint and UV treatments, whether its lens allows
// them, and the range data of the lens found.
#include <memory>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/rangesdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/keyindex.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/intake/intakeeyefields.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/intake/sessionintake.h"
#include "orderrules/session/usersession.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace k = jobdatakey;

namespace {

// These index the eyes array and the two-element pointer arrays below, and are the eye number
// fieldsof takes.
constexpr int kRight = 0;
constexpr int kLeft = 1;

// An eye whose lens the user marked "deleted" is no longer ordered.
void dropeye(tInputdefn& inp, int eye) {
  // The fields of f stand for the order's own, so clearing them through the pointers empties the
  // order itself.
  eyefields f = fieldsof(inp, eye);
  const bool right = eye == kRight;
  for (std::string* field :
       {&f.sph, &f.cyl, &f.axis, &f.add, &f.physicaldia, &f.pd, &f.nearpd,
        right ? &inp.rhprism : &inp.lhprism, right ? &inp.rvprism : &inp.lvprism,
        right ? &inp.rsprism : &inp.lsprism, right ? &inp.rht : &inp.lht,
        right ? &inp.rcent : &inp.lcent, right ? &inp.rbase : &inp.lbase,
        right ? &inp.redge : &inp.ledge})
    field->clear();
}

// A coat at a "+" (or, where lens codes hold no blanks, a blank) that is not
// the code's last character.
void splitcoat(std::string& code, std::string& coat, bool blanksincodes) {
  // "ABC+HC" becomes code "ABC" and coat "HC". A "+" at the very end does not split, but a blank
  // is still looked for then, if allowed. The first blank counts: "AB CD EF" gives "AB" and "CD
  // EF".
  size_t at = code.find('+');
  if (at == std::string::npos || at + 1 >= code.size()) {
    at = blanksincodes ? std::string::npos : code.find(' ');
    if (at == std::string::npos || at + 1 >= code.size()) return;
  }
  // Taken before the code is cut, which would lose it.
  coat = code.substr(at + 1);
  code.resize(at);
}

// A lens's allowed list against a treatment's brands: "0" allows nothing;
// otherwise one brand (an empty brand counts as "1") must be in the list.
bool allowedonlens(std::string_view allowed, std::string_view code, std::string_view brand) {
  if (allowed == "0" && !code.empty()) return false;
  StringList allowedlist, brands;
  // Allowed "1:3" against brands "3:5" share 3 and pass; allowed "2" against an empty brand
  // compares 2 with 1 and fails.
  splitdelimited(allowed, allowedlist, ':');
  splitdelimited(brand.empty() ? std::string_view("1") : brand, brands, ':');
  std::string common;
  return findcommonitem(allowedlist, brands, common);
}

}  // namespace

void tsessionintake::readlenses() {
  // The pointers lead into the result, so the loops below change the very texts the caller gets
  // back.
  std::string* usercode[2] = {&out.userrlenscode, &out.userllenscode};
  std::string* userdesc[2] = {&out.userrlensdescrip, &out.userllensdescrip};
  eye(k::Lens.name, out.userrlenscode, out.userllenscode);
  eye(k::Lensdesc.name, out.userrlensdescrip, out.userllensdescrip);
  for (int e : {kLeft, kRight}) {
    // Has to come before findlenses: with both texts emptied, the eye counts there as found and is
    // not reported as an unknown lens.
    if (!asciiequalnocase(*userdesc[e], "deleted")) continue;
    usercode[e]->clear();
    userdesc[e]->clear();
    dropeye(inp, e);
  }

  combinedcoat = treatment(k::Coat.name, eyes[kRight].coat, eyes[kLeft].coat);
  std::string r, l;
  treatment(k::Coatdesc.name, r, l);
  eyes[kRight].coatdesc = r;
  eyes[kLeft].coatdesc = l;
  if (s.Usersessiondata->LabIntegratedcoating) {
    // The coat is the lens code's fourth character: the code looked up is
    // the family's three.
    for (int e : {kRight, kLeft}) {
      if (usercode[e]->size() != 4) continue;
      usercode[e]->resize(3);
      combinedcoat = *usercode[e];
    }
  } else {
    // The user's own word for none is emptied before findlenses, so that a coat given with the
    // lens code can take its place.
    const std::string none = s.getmess("None");
    for (eyetexts& t : eyes) {
      if (!asciiequalnocase(t.coat, none)) continue;
      t.coat.clear();
      t.coatdesc.clear();
    }
  }
  findlenses();

  for (int e : {kRight, kLeft}) {
    eyefields f = fieldsof(inp, e);
    const bool found = e == kRight ? out.rlensfound : out.llensfound;
    // For lens form 1 the add goes into the sphere: sphere 1.00 with add 2.00 gives 3.00, and the
    // add is set to zero so that it is not counted twice. It waits for the look-up, since only a
    // found lens qualifies.
    if (found && f.lensform == 1 && strtohundredths(f.add) != 0) {
      f.sph = hundredthstostr(strtohundredths(f.sph) + strtohundredths(f.add));
      f.add = hundredthstostr(0);
    }
    // A lens not found is described by the code and description as typed, so the order still shows
    // what was asked for.
    if (!found)
      f.lensdescrip = *usercode[e] + " " + *userdesc[e];
    else if (usercode[e]->empty() && !f.sph.empty())
      f.lensdescrip = *userdesc[e];
  }
}

void tsessionintake::findlenses() {
  std::string* usercode[2] = {&out.userrlenscode, &out.userllenscode};
  const std::string* userdesc[2] = {&out.userrlensdescrip, &out.userllensdescrip};
  bool* found[2] = {&out.rlensfound, &out.llensfound};
  // An eye with neither code nor description has nothing to look up and counts as found. Without a
  // catalogue every other eye stays not found.
  for (int e : {kRight, kLeft}) *found[e] = usercode[e]->empty() && userdesc[e]->empty();
  if (!s.dataobj) return;
  tdataobj& d = *s.dataobj;
  // Where the coat is included in the lens the code is looked up whole, even with a "+" in it.
  if (!asciiequalnocase(combinedcoat, "INCL") && !s.Usersessiondata->UserCoatIncludedinLens) {
    std::string split[2];
    for (int e : {kRight, kLeft}) splitcoat(*usercode[e], split[e], d.Allowspacesinlenscode);
    for (int e : {kRight, kLeft}) {
      if (split[e].empty()) continue;
      // Provisional: lookuptreatments writes the coat code again from the eye's coat text.
      fieldsof(inp, e).coatcode = split[e];
      // The coat given with the lens code serves where "Coat" names none.
      if (eyes[e].coat.empty()) eyes[e].coat = split[e];
    }
  }
  // Loaded on first use and then kept in the data object.
  if (d.Lensdatalist.empty()) d.Loadlenslist();
  lens_detaildefn lens;
  // Line 0 is the list's title, never a lens.
  for (size_t i = 1; i < d.Lensdatalist.size() && !(*found[kRight] && *found[kLeft]); ++i) {
    // One line can serve both eyes. Each eye keeps its first match, and the loop ends as soon as
    // both are found.
    lens.lensdecode(d.Lensdatalist[i]);
    const std::string code = trimstr(lens.incode);
    for (int e : {kRight, kLeft}) {
      if (*found[e]) continue;
      // A given code alone decides, and the description is not compared. Only without a code must
      // the whole description match, ignoring case.
      const bool match = usercode[e]->empty() ? asciiequalnocase(lens.indescrip, *userdesc[e])
                                              : asciiequalnocase(code, *usercode[e]);
      if (!match) continue;
      // A lens matched by description gets the catalogue's code, which also goes back to the
      // caller.
      if (usercode[e]->empty()) *usercode[e] = code;
      *usercode[e] = uppercasestr(*usercode[e]);
      eyefields f = fieldsof(inp, e);
      f.lenscode = *usercode[e];
      takelensfields(f, lens);
      // Kept per eye for checkallowed, which runs after the treatments were looked up.
      eyes[e].allowedar = lens.inarcoat;
      eyes[e].allowedhard = lens.inhardcoat;
      eyes[e].allowedtint = lens.intint;
      eyes[e].alloweduv = lens.inuv;
      *found[e] = true;
    }
  }
}

void tsessionintake::readtreatments() {
  const std::string tint = treatment(k::Tint.name, eyes[kRight].tint, eyes[kLeft].tint);
  combinedtintdesc = treatment(k::Reqtintdesc.name, eyes[kRight].tintdesc, eyes[kLeft].tintdesc);
  // Further names are tried only for a tint that still has no description, the user's own before
  // the plain one. Each try overwrites both eyes' descriptions.
  for (std::string_view name : {k::Usertintdesc.name, k::Tintdesc.name}) {
    if (tint.empty() || !combinedtintdesc.empty()) break;
    combinedtintdesc = treatment(name, eyes[kRight].tintdesc, eyes[kLeft].tintdesc);
  }
  treatment(k::UV.name, eyes[kRight].uv, eyes[kLeft].uv);
  combineduvdesc = treatment(k::UVDesc.name, eyes[kRight].uvdesc, eyes[kLeft].uvdesc);
  // From here on the flags are only ever cleared, so one failing eye is enough and a later good
  // one cannot undo it.
  out.validcoat = out.validtint = out.validuv = true;
  lookuptreatments();
  checkallowed();
}

void tsessionintake::lookuptreatments() {
  if (!s.dataobj) return;
  tdataobj& d = *s.dataobj;
  treatdetaildefn record;
  const bool integrated = s.Usersessiondata->LabIntegratedcoating;
  enum kind { coat, tint, uv };
  // For each treatment and eye the first case that fits decides: a null code, the same text as the
  // right eye, a catalogue line, a text accepted without one, and last an unknown text, which
  // clears the flag. The right eye must come first because the left copies from it.
  for (kind k : {coat, tint, uv}) {
    for (int e : {kRight, kLeft}) {
      eyetexts& t = eyes[e];
      eyefields f = fieldsof(inp, e);
      const std::string& text = k == coat ? t.coat : k == tint ? t.tint : t.uv;
      const std::string& desc = k == coat ? t.coatdesc : k == tint ? t.tintdesc : t.uvdesc;
      std::string& code = k == coat ? f.coatcode : k == tint ? f.tintcode : f.uvcode;
      std::string& descrip = k == coat ? f.coatdescrip : k == tint ? f.tintdescrip : f.uvdescrip;
      std::string& brand = k == coat ? t.coatbrand : k == tint ? t.tintbrand : t.uvbrand;
      // Stored as given. The emptied coat type keeps checkallowed from testing this coat against
      // the lens.
      if (s.nullcode(text)) {
        code = text;
        descrip = desc;
        brand.clear();
        if (k == coat) t.coattype.clear();
        continue;
      }
      if (e == kLeft) {
        const eyetexts& rt = eyes[kRight];
        const std::string& righttext = k == coat ? rt.coat : k == tint ? rt.tint : rt.uv;
        // The same text gives the same outcome, so the right eye's results are copied without a
        // second search. If the right text was unknown, its flag is already cleared.
        if (text == righttext) {
          code = k == coat ? inp.rcoatcode : k == tint ? inp.rtintcode : inp.ruvcode;
          descrip = k == coat ? inp.rcoatdescrip : k == tint ? inp.rtintdescrip : inp.ruvdescrip;
          if (k == tint) inp.lusertintdescrip = inp.rusertintdescrip;
          brand = k == coat ? rt.coatbrand : k == tint ? rt.tintbrand : rt.uvbrand;
          if (k == coat) t.coattype = rt.coattype;
          continue;
        }
      }
      const bool inlist = findtreatmentline(d, record, text);
      if (inlist) {
        code = trimstr(record.incode);
        descrip = record.indescrip;
        brand = record.inbrand;
        if (k == coat) t.coattype = record.intype;
        if (k == tint) {
          // The user's wording is kept beside the catalogue's description: the tint text, or the
          // description given with it.
          f.usertintdescrip = text;
          if (!desc.empty()) f.usertintdescrip = desc;
        }
        continue;
      }
      if ((k == coat && integrated) || (k == uv && text == "1")) {
        // Counts as found, but there is no treatment line to take from:
        // the text stays as given.
        code = text;
        descrip = desc;
        // An empty brand counts as "1" in allowedonlens, so a UV of "1" passes on a lens whose UV
        // list holds 1. An empty coat type skips the coat check.
        brand.clear();
        if (k == coat) t.coattype.clear();
        continue;
      }
      if (k == coat) {
        code = text;
        // The text is put in front only when the description lacks it: "HC" with "gold" gives "HC
        // gold", while "HC gold" stays as it is.
        descrip = asciicontainsnocase(desc, text) ? desc : text + " " + desc;
        out.validcoat = false;
      } else if (k == tint) {
        // The tint code is not set here; the unknown text shows only in the descriptions.
        descrip = desc.empty() ? text : desc;
        f.usertintdescrip = descrip;
        out.validtint = false;
      } else {
        descrip = combineduvdesc.empty() ? text : desc;
        out.validuv = false;
      }
    }
  }
}

void tsessionintake::checkallowed() {
  const std::string none = s.getmess("None");
  const auto check = [&](int e) {
    const eyetexts& t = eyes[e];
    eyefields f = fieldsof(inp, e);
    if (out.validcoat) {
      // Coat type "0" is tested against the lens's allowedar list and type "1" against
      // allowedhard; a coat of another type is not tested.
      if (t.coattype == "0" && !allowedonlens(t.allowedar, f.coatcode, t.coatbrand))
        out.validcoat = false;
      if (t.coattype == "1" && !allowedonlens(t.allowedhard, f.coatcode, t.coatbrand))
        out.validcoat = false;
    }
    if (out.validtint && !f.tintcode.empty() && f.tintcode != none &&
        !allowedonlens(t.allowedtint, f.tintcode, t.tintbrand))
      out.validtint = false;
    if (out.validuv && !f.uvcode.empty() && f.uvcode != "None" &&
        !allowedonlens(t.alloweduv, f.uvcode, t.uvbrand))
      out.validuv = false;
  };
  // An eye without a lens code has had no allowed lists filled in, and against empty lists its
  // treatments would be refused.
  if (!inp.rlenscode.empty()) check(kRight);
  if (!inp.llenscode.empty() && inp.llenscode != inp.rlenscode) check(kLeft);
}

void tsessionintake::findranges() {
  if (!s.dataobj) return;
  // The found flag alone is not enough, as it is also set for an eye that has no lens.
  const bool right = out.rlensfound && !inp.rlenscode.empty();
  const bool left = out.llensfound && !inp.llenscode.empty();
  if (!right && !left) return;
  tdataobj& d = *s.dataobj;
  if (d.rangedatalist.empty()) d.LoadRangelist();
  // Emptied only once there is a lens to look up; the returns above leave the session's earlier
  // range lines in place.
  s.inprangedatalist.clear();
  // The session's range lines are those of the right lens; the left one's are taken only when
  // there is no right lens.
  const std::string code = uppercasestr(trimstr(right ? inp.rlenscode : inp.llenscode));
  for (int n : gethashnumbers(d.rangehashedlist, code, ';')) {
    // A number outside the list is skipped rather than read past its end.
    if (n >= 0 && n < static_cast<int>(d.rangedatalist.size()))
      s.inprangedatalist.push_back(d.rangedatalist[static_cast<size_t>(n)]);
  }
  // Needed for the call only; the value is not used here.
  std::string defadd;
  if (right)
    s.findlensdecentration(inp.rlenscode, inp.rfitth, inp.rfittv, inp.rdefinset,
                           inp.ravailableonlyinfinished, defadd, inp.Rxstep, inp.rplanoonly);
  if (!left) return;
  // One look-up serves both eyes when they have the same lens.
  if (right && inp.llenscode == inp.rlenscode) {
    inp.lfitth = inp.rfitth;
    inp.lfittv = inp.rfittv;
    inp.ldefinset = inp.rdefinset;
    inp.lavailableonlyinfinished = inp.ravailableonlyinfinished;
    inp.lplanoonly = inp.rplanoonly;
  } else {
    s.findlensdecentration(inp.llenscode, inp.lfitth, inp.lfittv, inp.ldefinset,
                           inp.lavailableonlyinfinished, defadd, inp.Rxstep, inp.lplanoonly);
  }
}

bool tQVRDatadefn::findlensdecentration(std::string_view lenscode, int& fitth, int& fittv,
                                        int& definset, bool& availableinfinishedonly,
                                        std::string& defadd, double& rxstep, bool& planoonly) {
  // Reset first, so a lens without range data does not keep the values of an earlier one. rxstep
  // is not among them and then stays as the caller had it.
  fitth = 0;
  fittv = 0;
  definset = 0;
  defadd.clear();
  planoonly = false;
  availableinfinishedonly = false;
  const std::string code = uppercasestr(trimstr(lenscode));
  std::vector<int> numbers;
  if (dataobj) {
    if (dataobj->rangedatalist.empty()) dataobj->LoadRangelist();
    numbers = gethashnumbers(dataobj->rangehashedlist, code, ';');
  }
  // Also the way out when there is no data object, so the lines below can use it without asking
  // again.
  if (numbers.empty()) {
    addsessionlog("No range data for " + code);
    return false;
  }
  const StringList& lines = dataobj->rangedatalist;
  const auto lineat = [&](int n) {
    return n >= 0 && n < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(n)]
                                                        : std::string();
  };
  rangesdetaildefn range;
  range.rangesdecode(lineat(numbers.front()));
  // Kept in hundredths: "2.50" becomes 250.
  fitth = strtohundredths(range.infitth);
  fittv = strtohundredths(range.infittv);
  definset = strtohundredths(range.ininset);
  // Equal lower and upper adds leave a single choice, which is the default: "2.00" and "2.00" give
  // "2.00".
  if (range.inlowadd1 == range.inuppadd1) defadd = range.inlowadd1;
  availableinfinishedonly = range.inrangetype == "F";
  // True only if every range line of the lens has type "F"; the first other type ends the loop.
  // The record is reused, so the power step and prism below come from the last line decoded, which
  // is the first line when that is not "F".
  for (size_t i = 1; i < numbers.size() && availableinfinishedonly; ++i) {
    range.rangesdecode(lineat(numbers[i]));
    availableinfinishedonly = range.inrangetype == "F";
  }
  // Three outcomes: a readable step is converted, a step with nothing left after cleaning leaves
  // rxstep as it was, and an empty one sets it to 0.
  if (!range.inpowerstep.empty()) {
    const std::string step = range.cleanpowerstep();
    if (!step.empty()) rxstep = strtofloatsafe(step);
  } else {
    rxstep = 0;
  }
  planoonly = range.inprism == "~";
  return false;
}

}  // namespace brevanth
