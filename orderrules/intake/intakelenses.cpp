// The lens and treatment step of the order intake: each eye's lens from the
// lens catalogue, lens distance codes, lens errors, coat, tint and UV
// treatments and what the lens allows of them.
#include <memory>
#include <string>
#include <vector>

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
#include "orderrules/session/usersession.h"

namespace brevanth {

namespace k = jobdatakey;

namespace {

// These values index eyes[] and are what fieldsof takes, and eyes[1 - eye] in lensstep reaches the
// other eye only because they are 0 and 1.
constexpr int kRight = 0;
constexpr int kLeft = 1;

// The lens data every matched lens gives its eye, its family included.
void takelens(eyefields f, const lens_detaildefn& lens) {
  // The eyefields copy holds references, so writing through it changes the order record itself
  // although it is passed by value.
  takelensfields(f, lens);
  f.lensfamily = lens.inframefamily;
}

// Replaces the first line of that name (as the plain read finds it) or
// adds one, so a later read of the name sees the new value.
void setparamline(StringList& userlist, std::string_view name, const std::string& line) {
  for (std::string& existing : userlist) {
    if (sametextignorecase(getnamepart(existing), name)) {
      existing = line;
      return;
    }
  }
  userlist.push_back(line);
}

// One kind of treatment for both eyes: the right code is looked up; a left
// code equal to it copies the right's findings, another is looked up in its
// turn. A code not found is reported (a right one that fails stops there).
template <class Take, class TakeLeftAlone, class CopyLeft, class NotFound>
void lookuppair(tuserparamsintake& in, const std::string& rcode, const std::string& lcode,
                Take take, TakeLeftAlone takeleftalone, CopyLeft copyleft, NotFound notfound) {
  // Both lookups decode into the one shared record in.treatdata, so take(kRight) must read the
  // right eye's findings before the left code is looked up and overwrites them. With right "A1"
  // and left "A1" there is one lookup and copyleft; with right "A1" and left "B2" there are two.
  // The codes are compared exactly, so "a1" against "A1" simply costs a second lookup.
  if (!tuserparamsintake::isnonecode(rcode)) {
    if (!in.findtreatment(rcode)) {
      notfound(rcode);
      // The left code is then neither looked up nor reported, and its description, brand and form
      // stay as they were.
      return;
    }
    take(kRight);
    if (lcode == rcode) {
      copyleft();
    } else if (!tuserparamsintake::isnonecode(lcode)) {
      if (in.findtreatment(lcode)) {
        take(kLeft);
      } else {
        notfound(lcode);
      }
    }
  } else if (!tuserparamsintake::isnonecode(lcode)) {
    if (in.findtreatment(lcode)) {
      takeleftalone();
    } else {
      notfound(lcode);
    }
  }
}

// The coat, tint and UV codes looked up in the treatments catalogue; the
// descriptions, brands and coat forms of those found, errors for the rest.
void treatmentlookups(tuserparamsintake& in) {
  tInputdefn& inp = in.inp;
  StringList& actionlist = in.actionlist;
  auto& eyes = in.eyes;
  const bool type41 = inp.ordertypecode == "41";
  // Created here so the reference below has something to bind to. findtreatment creates a record
  // only when there is none, so treat stays valid and shows whatever line the latest lookup
  // decoded.
  if (!in.treatdata) in.treatdata = std::make_unique<treatdetaildefn>();
  const treatdetaildefn& treat = *in.treatdata;

  // Coat: a failure marks the coat screen but does not fail the order.
  const auto takecoat = [&](int eye) {
    eyefields f = fieldsof(inp, eye);
    // These values come from the shared record and hold for this eye only until the next lookup.
    // The coat form set here later decides which of the lens's coat permissions
    // checklenstreatments tests.
    f.coatdescrip = treat.indescrip;
    eyes[eye].coatbrand = treat.inbrand;
    f.coatform = treat.intype;
  };
  lookuppair(
      in, inp.rcoatcode, inp.lcoatcode, takecoat, [&] { takecoat(kLeft); },
      [&] {
        inp.lcoatdescrip = inp.rcoatdescrip;
        eyes[kLeft].coatbrand = eyes[kRight].coatbrand;
        inp.lcoatform = inp.rcoatform;
      },
      [&](const std::string&) {
        if (type41) return;
        // An action is two entries in a row, the step's number and then its text; coat uses "5",
        // tint "6", UV "7" and the lens errors "4".
        actionlist.push_back("5");
        actionlist.push_back("Invalid Coat");
        inp.coaterrlab = "Invalid Coat";
      });

  // Tint: the description sent with the order is kept as the one asked for.
  lookuppair(
      in, inp.rtintcode, inp.ltintcode,
      [&](int eye) {
        eyefields f = fieldsof(inp, eye);
        // Must come before the next line, which replaces the sent description with the
        // catalogue's. A requested description that came with the order is not overwritten.
        if (!f.tintdescrip.empty() && f.usertintdescrip.empty()) f.usertintdescrip = f.tintdescrip;
        f.tintdescrip = treat.indescrip;
        eyes[eye].tintbrand = treat.inbrand;
      },
      [&] {
        inp.ltintdescrip = treat.indescrip;
        eyes[kLeft].tintbrand = treat.inbrand;
      },
      [&] {
        inp.lusertintdescrip = inp.rusertintdescrip;
        inp.ltintdescrip = inp.rtintdescrip;
        eyes[kLeft].tintbrand = eyes[kRight].tintbrand;
      },
      [&](const std::string& code) {
        if (type41) return;
        const std::string text = "Invalid Tint " + code;
        in.fail(text);
        inp.tinterrlab = text;
        actionlist.push_back("6");
        actionlist.push_back(text);
      });
  // Runs after the lookups, so an eye without a requested description gets the one it holds now:
  // the catalogue's when its code was found, otherwise the one sent with the order.
  if (inp.rusertintdescrip.empty() && !inp.rtintdescrip.empty())
    inp.rusertintdescrip = inp.rtintdescrip;
  if (inp.lusertintdescrip.empty() && !inp.ltintdescrip.empty())
    inp.lusertintdescrip = inp.ltintdescrip;

  // UV.
  const auto takeuv = [&](int eye) {
    eyefields f = fieldsof(inp, eye);
    f.uvdescrip = treat.indescrip;
    eyes[eye].uvbrand = treat.inbrand;
  };
  lookuppair(
      in, inp.ruvcode, inp.luvcode, takeuv, [&] { takeuv(kLeft); },
      [&] {
        inp.luvdescrip = inp.ruvdescrip;
        eyes[kLeft].uvbrand = eyes[kRight].uvbrand;
      },
      [&](const std::string& code) {
        if (type41) return;
        actionlist.push_back("7");
        in.fail("Invalid UV " + code);
        actionlist.push_back("Invalid UV");
        inp.uverrlab = "Invalid UV";
      });
}

}  // namespace

eyefields fieldsof(tInputdefn& inp, int eye) {
  // The initialisers bind by position and must follow the member order of eyefields: 23 strings,
  // five ints, then the char. Two strings swapped here would still compile and silently cross the
  // fields, so a new member has to be added at the same place in the struct and in both lists.
  if (eye == kRight)
    return {inp.rlenscode,    inp.rlensdescrip,    inp.rmanuf,       inp.rcoatcode,
            inp.rcoatdescrip, inp.rcoatform,       inp.rtintcode,    inp.rtintdescrip,
            inp.rusertintdescrip, inp.ruvcode,     inp.ruvdescrip,   inp.rsph,
            inp.rcyl,         inp.raxis,           inp.radd,         inp.rpd,
            inp.rnearpd,      inp.rlensfamily,     inp.rminfittht,   inp.rfittfromtop,
            inp.rminframeb,   inp.rphysicaldia,    inp.rlenserrlab,  inp.rrefindex,
            inp.rlensform,    inp.rdefinset,       inp.rfitth,       inp.rfittv,
            inp.rlensmat};
  return {inp.llenscode,    inp.llensdescrip,    inp.lmanuf,       inp.lcoatcode,
          inp.lcoatdescrip, inp.lcoatform,       inp.ltintcode,    inp.ltintdescrip,
          inp.lusertintdescrip, inp.luvcode,     inp.luvdescrip,   inp.lsph,
          inp.lcyl,         inp.laxis,           inp.ladd,         inp.lpd,
          inp.lnearpd,      inp.llensfamily,     inp.lminfittht,   inp.lfittfromtop,
          inp.lminframeb,   inp.lphysicaldia,    inp.llenserrlab,  inp.lrefindex,
          inp.llensform,    inp.ldefinset,       inp.lfitth,       inp.lfittv,
          inp.llensmat};
}

void takelensfields(eyefields f, const lens_detaildefn& lens) {
  f.lensdescrip = lens.indescrip;
  f.manuf = lens.inmanuf;
  f.refindex = strtointsafe(lens.inrefindex);
  f.lensform = strtointsafe(lens.inlensform);
  // front() on an empty string is undefined, so a lens without a material gets a null character.
  f.lensmat = lens.inorganicmineral.empty() ? '\0' : lens.inorganicmineral.front();
  f.minfittht = lens.inminfittht;
  f.fittfromtop = lens.infitthtfromtop;
  f.minframeb = lens.inminframeb;
}


// The comparison is exact, so "none" or "NONE" counts as a real code and is looked up.
bool tuserparamsintake::isnonecode(std::string_view code) { return code.empty() || code == "None"; }

void tuserparamsintake::addintakelog(std::string_view text) {
  dataobj.DataObjLoglist.emplace_back(text);
}

// Cuts a coat code off the end of the eye's lens text: "AB12+HC" leaves "AB12" as the lens and
// gives "HC" as the coat. When nothing is cut, coatcode keeps its value, so the caller cannot take
// a filled code as proof of a split.
void tuserparamsintake::splitlenscoat(int eye, std::string& coatcode) {
  if (usersessiondata.UserCoatIncludedinLens) return;
  std::string& lens = eyes[eye].lenstext;
  const size_t plus = lens.find('+');
  // A "+" at the very end is no separator: "AB12+" has nothing after it and stays whole. A coat
  // sent as "INCL" also rules out this cut, and the text goes on to the test for a space.
  if (plus != std::string::npos && plus + 1 < lens.size() &&
      !sametextignorecase(eyes[eye].coattext, "INCL")) {
    coatcode = lens.substr(plus + 1);
    lens.resize(plus);
    return;
  }
  // In these cases a space does not separate a coat, so "AB 12" remains one lens code.
  if (usersessiondata.LabEDIFileFormat == 6 || usersessiondata.LabEDIFileFormat == 1 ||
      dataobj.Allowspacesinlenscode)
    return;
  const size_t space = lens.find(' ');
  if (space != std::string::npos && space + 1 < lens.size()) {
    coatcode = lens.substr(space + 1);
    lens.resize(space);
  }
}

// One pass over the catalogue serves both eyes. An eye takes the first line that matches it and is
// skipped from then on, so the order of the list decides between lines with the same code. The
// powers must already be in the record, because an eye without sphere and cylinder is not searched
// for.
void tuserparamsintake::findorderlenses() {
  for (int eye : {kRight, kLeft}) {
    eyefields f = fieldsof(inp, eye);
    tintakeeye& e = eyes[eye];
    // done starts as "nothing to look for" and later also means "found". lensstep tells the two
    // apart by the lens text, which is still empty for an eye that had no lens.
    e.done = (e.lenstext.empty() && e.lensdesc.empty()) || (f.sph.empty() && f.cyl.empty());
  }
  const bool integrated = usersessiondata.LabIntegratedcoating;
  std::string keys[2];
  if (integrated) {
    // Taken before a split or a match can change the lens text; a text shorter than three
    // characters gives a shorter key.
    for (int eye : {kRight, kLeft}) keys[eye] = eyes[eye].lenstext.substr(0, 3);
  }
  if (usersessiondata.LabEDIFileFormat != 6) {
    splitlenscoat(kRight, inp.rcoatcode);
    splitlenscoat(kLeft, inp.lcoatcode);
    // lensstep reads the coat codes again by this name, so codes cut from the lens text have to go
    // back into the list or that read would miss them. The one line carries both eyes and replaces
    // the earlier line as a whole.
    if (!inp.rcoatcode.empty() || !inp.lcoatcode.empty())
      setparamline(userlist, k::Coat.name,
                   makerlrecord(k::Coat.name, inp.rcoatcode, inp.lcoatcode));
  }
  if (dataobj.Lensdatalist.empty()) {
    addintakelog("Loading lens data");
    dataobj.Loadlenslist();
  }
  addintakelog(dataobj.CurrentLensDatafilename +
               inttostrpadded6(static_cast<int64_t>(dataobj.Lensdatalist.size())));

  // The record is reused for each catalogue line and ends up holding the last one decoded, which
  // need not be either eye's lens. Whatever an eye needs later is therefore copied out at its
  // match.
  if (!lensdata) lensdata = std::make_unique<lens_detaildefn>();
  lens_detaildefn& lens = *lensdata;
  // Line 0 is the list's title, never a lens.
  for (size_t i = 1; i < dataobj.Lensdatalist.size(); ++i) {
    if (eyes[kRight].done && eyes[kLeft].done) break;
    lens.lensdecode(dataobj.Lensdatalist[i]);
    lens.incode = trimstr(lens.incode);
    const bool integratedline = integrated && eyes[kRight].lenstext.size() == 4;
    for (int eye : {kRight, kLeft}) {
      tintakeeye& e = eyes[eye];
      if (e.done) continue;
      eyefields f = fieldsof(inp, eye);
      if (integratedline) {
        if (!sametextignorecase(keys[eye], std::string_view(lens.incode).substr(0, 3))) continue;
        // Read before the lens text is cut to its key below. A text "ABC2" gives the lens "ABC"
        // and the coat code "ABC2", while "ABC0" gives the lens "ABC" and no coat.
        const char coat = e.lenstext.empty() ? '\0' : e.lenstext.back();
        f.lenscode = uppercasestr(keys[eye]);
        e.lenstext = f.lenscode;
        takelens(f, lens);
        e.done = true;
        f.coatcode = coat == '0' ? std::string() : e.lenstext + coat;
        f.coatdescrip.clear();
        continue;
      }
      // The description counts only when no lens code was sent, so a wrong code is never rescued
      // by a matching description.
      const bool match =
          sametextignorecase(lens.incode, e.lenstext) ||
          (e.lenstext.empty() && !e.lensdesc.empty() && sametextignorecase(lens.indescrip, e.lensdesc));
      if (!match) continue;
      // An eye found by its description gets the catalogue's code here. Without it lensstep would
      // see a finished eye with an empty lens text and treat it as having no lens.
      if (e.lenstext.empty()) e.lenstext = lens.incode;
      e.lenstext = uppercasestr(e.lenstext);
      f.lenscode = e.lenstext;
      takelens(f, lens);
      e.allowedar = lens.inarcoat;
      e.allowedhard = lens.inhardcoat;
      e.allowedtint = lens.intint;
      e.alloweduv = lens.inuv;
      e.reqcoat = lens.incoatreqd;
      // lensstep uses reqcoat as the coat code when none was sent, so it is emptied where the lens
      // takes neither kind of coat or where the requirement names a tint or UV instead of a coat.
      if ((lens.inarcoat == "0" && lens.inhardcoat == "0") ||
          sametextignorecase(e.reqcoat, "TINT") || sametextignorecase(e.reqcoat, "UV"))
        e.reqcoat.clear();
      e.done = true;
    }
  }
  for (int eye : {kRight, kLeft}) {
    if (eyes[eye].done) continue;
    eyefields f = fieldsof(inp, eye);
    // An eye not found keeps what the order sent, so the record still shows which lens was asked
    // for.
    f.lenscode = eyes[eye].lenstext;
    f.lensdescrip = eyes[eye].lensdesc;
  }
}

// Both eyes are read into the shared members intr and intl and one side is picked, so their
// contents last only until the next read. The results are in hundredths, and the caller takes 0 as
// not given.
void tuserparamsintake::readintermediate(int eye, int& ia, int& ip) {
  readeyeparam("IntAdd", intr, intl);
  ia = strtohundredths(eye == kRight ? intr : intl);
  readeyeparam("Intpd", intr, intl);
  ip = strtohundredths(eye == kRight ? intr : intl);
}

void tuserparamsintake::applylensdistance(std::string_view code, std::string& sph,
                                          std::string& add, int lensform, int eye,
                                          std::string& nearpd, std::string& pd) {
  // Whole hundredths keep the sums exact. For code "N" on a single vision lens, sphere 1.00,
  // addition 2.00, PD 32 and near PD 30 become s = 100 + 200 = 300, a = 0, p = 3000 and n = 0. A
  // code not listed below changes no value, though all four are still written back in the standard
  // format.
  int s = strtohundredths(sph), a = strtohundredths(add), p = strtohundredths(pd),
      n = strtohundredths(nearpd);
  const bool singlevision = lensform == 1;
  const bool nearpdgiven = !nearpd.empty();
  const auto nearmove = [&] {
    p = n;
    n = 0;
  };
  const auto addfold = [&] {
    s += a;
    a = 0;
  };
  int ia = 0, ip = 0;
  if (code == "D") {
    // A single vision lens for "D" uses the sphere and PD as they stand, so the addition and near
    // PD are dropped; other lens forms keep them.
    if (singlevision) {
      a = 0;
      n = 0;
    }
  } else if (code == "I") {
    readintermediate(eye, ia, ip);
    // The intermediate addition replaces the full one before any folding. Sphere 1.00, addition
    // 2.00 and IntAdd 1.00 on a single vision lens give a sphere of 2.00, not 3.00.
    if (ia != 0) a = ia;
    if (singlevision) {
      if (ip != 0) {
        p = ip;
        n = 0;
      }
      addfold();
    }
  } else if (code == "N" || code == "DN" || code == "ND") {
    if (singlevision) {
      if (nearpdgiven) nearmove();
      addfold();
    }
  } else if (code == "DI" || code == "ID") {
    readintermediate(eye, ia, ip);
    if (ia != 0) a = ia;
    // The intermediate PD takes the place of the near PD first, so that nearmove below carries it
    // into the PD on a single vision lens. Without one, a near PD sent with the order is moved
    // instead.
    if (ip != 0) n = ip;
    if (singlevision) {
      if (n != 0) nearmove();
      addfold();
    }
  } else if (code == "IN" || code == "NI") {
    readintermediate(eye, ia, ip);
    if (ip != 0) p = ip;
    if (ia != 0 && a != 0 && a > ia) a -= ia;
    if (singlevision) {
      if (nearpdgiven) nearmove();
      addfold();
    }
  }
  // A zero addition or PD goes back as empty text, meaning not given, while a zero sphere is a
  // real power and is written out.
  const auto orempty = [](int v) { return v == 0 ? std::string() : hundredthstostr(v); };
  sph = hundredthstostr(s);
  add = orempty(a);
  pd = orempty(p);
  nearpd = orempty(n);
}

bool findtreatmentline(tdataobj& dataobj, treatdetaildefn& record, std::string_view text) {
  if (dataobj.TreatDatalist.empty()) dataobj.LoadTreatlist();
  // Empty text succeeds without touching the record, which may still hold an earlier treatment.
  // After a failure it holds the last line tried, so read the record only after success with a
  // text that is not empty.
  if (text.empty()) return true;
  // Line 0 is the list's title, never a treatment.
  for (size_t i = 1; i < dataobj.TreatDatalist.size(); ++i) {
    record.treatdecode(dataobj.TreatDatalist[i]);
    if (sametextignorecase(trimstr(record.incode), text) ||
        sametextignorecase(record.indescrip, text))
      return true;
  }
  return false;
}

bool tuserparamsintake::findtreatment(std::string_view code) {
  if (!treatdata) treatdata = std::make_unique<treatdetaildefn>();
  return findtreatmentline(dataobj, *treatdata, code);
}

// Answers an empty string when the treatment is allowed, otherwise the message. A shared entry
// between the lens's list and the treatment's brands is enough: allowed "2:5" and brand "5:7" meet
// at "5". Failing that, the code itself may stand in the lens's list.
std::string tuserparamsintake::checktreatmentallowed(std::string_view allowed,
                                                     std::string_view code,
                                                     std::string_view brand,
                                                     std::string_view kind) const {
  // A treatment without a brand counts as brand "1", so a lens whose permission is "1" accepts it.
  const std::string_view brands = brand.empty() ? std::string_view("1") : brand;
  if (allowed == "0" && !code.empty()) return "Treatment not allowed";
  StringList allowedlist, brandlist;
  splitdelimited(allowed, allowedlist, ':');
  splitdelimited(brands, brandlist, ':');
  std::string common;
  if (findcommonitem(allowedlist, brandlist, common)) return {};
  if (indexoftextnocase(allowedlist, code) >= 0) return {};
  // Reached when a treatment has a brand of its own: permission "1" still accepts it if that brand
  // is the same text as its code.
  if (allowed == "1" && brands == code) return {};
  return "Invalid " + std::string(kind);
}

void tuserparamsintake::checklenstreatments() {
  std::string message;
  const auto checkeye = [&](int eye) {
    eyefields f = fieldsof(inp, eye);
    const tintakeeye& e = eyes[eye];
    // The form chooses the permission to test, "0" the AR list and "1" the hard coat list. A coat
    // of another form, or one whose lookup failed and left no form, is not tested.
    if (f.coatform == "0") {
      message = checktreatmentallowed(e.allowedar, f.coatcode, e.coatbrand, "AR Coating");
    } else if (f.coatform == "1") {
      message = checktreatmentallowed(e.allowedhard, f.coatcode, e.coatbrand, "Hard Coating");
    }
    // Tint and UV are tested only while nothing has been refused, so the first refusal is the one
    // reported.
    if (message.empty() && !f.tintcode.empty() && !inp.inpnullcode(f.tintcode))
      message = checktreatmentallowed(e.allowedtint, f.tintcode, e.tintbrand, "Tinting");
    if (message.empty() && !f.uvcode.empty() && !inp.inpnullcode(f.uvcode))
      message = checktreatmentallowed(e.alloweduv, f.uvcode, e.uvbrand, "UV");
  };
  if (!inp.rlenscode.empty()) checkeye(kRight);
  // A refusal for the right eye stands: the left eye's checks would empty
  // the shared message and report the pair as allowed.
  if (message.empty() && !inp.llenscode.empty() && inp.llenscode != inp.rlenscode)
    checkeye(kLeft);
  if (!message.empty()) errorstr = message;
}

// The order of steps matters: the catalogue lens gives the lens form that the distance codes need,
// the treatment lookups give the brands and coat forms that the permission checks need, and the
// decentration feeds the near PD. The powers and PDs must be in the record beforehand, since they
// are used here but not read.
void tuserparamsintake::lensstep() {
  readeyeparam(k::LQty.name, inp.rlensqty, inp.llensqty);
  readeyeparam(k::Lens.name, eyes[kRight].lenstext, eyes[kLeft].lenstext);
  readeyeparam(k::Lensdesc.name, eyes[kRight].lensdesc, eyes[kLeft].lensdesc);
  readeyeparam(k::Coat.name, eyes[kRight].coattext, eyes[kLeft].coattext);
  findorderlenses();

  const bool type41 = inp.ordertypecode == "41";
  readeyeparam("LensDistance", eyes[kRight].distancecode, eyes[kLeft].distancecode);
  for (int eye : {kRight, kLeft}) {
    eyefields f = fieldsof(inp, eye);
    if (!eyes[eye].distancecode.empty()) {
      applylensdistance(eyes[eye].distancecode, f.sph, f.add, f.lensform, eye, f.nearpd, f.pd);
    } else if (eyes[eye].done && f.lensform == 1 && strtohundredths(f.add) != 0 &&
               inp.AllowAddonSV) {
      // Without a distance code, an addition on a single vision lens is folded into the sphere
      // where the order allows it: 1.00 with an addition of 0.75 becomes 1.75.
      f.sph = hundredthstostr(strtohundredths(f.sph) + strtohundredths(f.add));
      f.add = hundredthstostr(0);
    }
  }

  // Lens errors.
  for (int eye : {kRight, kLeft}) {
    eyefields f = fieldsof(inp, eye);
    const tintakeeye& e = eyes[eye];
    const char* side = eye == kRight ? "Right" : "Left";
    const auto lenserror = [&] {
      actionlist.push_back("4");
      fail("Invalid Lens");
      actionlist.push_back("Invalid Lens");
      f.lenserrlab =
          std::string(side) + " Invalid Lens " + trimstr(e.lenstext + " " + e.lensdesc);
      f.lenserrlab = trimstr(f.lenserrlab);
    };
    // Not done means that a lens was asked for and the catalogue has none. Type 41 orders pass,
    // since they bring their own lens form, index and material, read at the end of this step.
    if (!e.done) {
      if (type41) continue;
      lenserror();
      f.lensdescrip = e.lenstext + " " + e.lensdesc;
    } else if (e.lenstext.empty() && !f.sph.empty()) {
      // A sphere without a lens is an error when the session takes a sphere to mean a lens is
      // wanted, or when the other eye has no lens either.
      if (usersessiondata.Sphmeanslens || eyes[1 - eye].lenstext.empty()) {
        lenserror();
        f.lensdescrip = e.lensdesc;
      } else {
        // Only the other eye has a lens: this eye is not ordered.
        f.sph.clear();
        f.cyl.clear();
        f.axis.clear();
        f.add.clear();
      }
    }
  }

  if (!usersessiondata.Sphmeanslens) {
    if (inp.rsph.empty()) inp.radd.clear();
    if (inp.lsph.empty()) inp.ladd.clear();
  }

  // Coat codes.
  if (usersessiondata.LabIntegratedcoating) {
    // An eye matched by its three-character key has a shorter text by now and keeps the codes set
    // at the match. A text still four characters long is divided here: "ABC2" gives the coat code
    // "ABC2" and the lens "ABC".
    if (eyes[kRight].lenstext.size() == 4 && !inp.rlenscode.empty()) {
      inp.rcoatcode = eyes[kRight].lenstext;
      inp.rlenscode = eyes[kRight].lenstext.substr(0, 3);
    }
    if (eyes[kLeft].lenstext.size() == 4) {
      inp.lcoatcode = eyes[kLeft].lenstext;
      inp.llenscode = eyes[kLeft].lenstext.substr(0, 3);
    }
  } else {
    readeyeparam(k::Coat.name, inp.rcoatcode, inp.lcoatcode);
    readeyeparam(k::Coatdesc.name, inp.rcoatdescrip, inp.lcoatdescrip);
  }
  readeyeparam(k::Tint.name, inp.rtintcode, inp.ltintcode);
  readeyeparam(k::Tintdesc.name, inp.rtintdescrip, inp.ltintdescrip, false);
  readeyeparam(k::Reqtintdesc.name, inp.rusertintdescrip, inp.lusertintdescrip, false);
  readeyeparam(k::UV.name, inp.ruvcode, inp.luvcode);
  readeyeparam(k::UVDesc.name, inp.ruvdescrip, inp.luvdescrip);
  for (int eye : {kRight, kLeft}) {
    eyefields f = fieldsof(inp, eye);
    const std::string& required = eyes[eye].reqcoat;
    // Fills in the coat the lens requires before the lookups, so it gets its description, brand
    // and form like one that was sent. The values "0" and "1" are not used as coat codes.
    if (f.coatcode.empty() && required != "0" && required != "1") f.coatcode = required;
  }

  treatmentlookups(*this);
  // A refusal overwrites errorstr, so the check runs only when no earlier step has left a message
  // there.
  if (errorstr.empty() && !type41) checklenstreatments();

  // Decentration from the lens's ranges.
  if (eyes[kRight].done)
    inp.rdefinset = findrangedecentration(inp.rlenscode, strtointsafe(inp.rphysicaldia),
                                          inp.Rxstep, inp.rfitth, inp.rfittv);
  if (eyes[kLeft].done) {
    // The right eye is worked out first because a left eye with the same lens code takes over its
    // three results.
    if (inp.llenscode != inp.rlenscode) {
      inp.ldefinset = findrangedecentration(inp.llenscode, strtointsafe(inp.lphysicaldia),
                                            inp.Rxstep, inp.lfitth, inp.lfittv);
    } else {
      inp.ldefinset = inp.rdefinset;
      inp.lfitth = inp.rfitth;
      inp.lfittv = inp.rfittv;
    }
  }
  // Comes after the decentration, which calcnearpd needs. A near PD already in the record is kept.
  if (inp.rlensform == 2 && inp.rnearpd.empty()) inp.rnearpd = calcnearpd(inp.rpd, inp.rdefinset);
  if (inp.llensform == 2 && inp.lnearpd.empty()) inp.lnearpd = calcnearpd(inp.lpd, inp.ldefinset);

  if (type41) {
    // lensformr and lensforml are scratch space for three reads in turn, so each pair must be
    // converted before the next read replaces it. Coming last, these values replace the
    // catalogue's form and index only after the distance and near PD steps have used them.
    readeyeparam(k::Lensform.name, lensformr, lensforml);
    inp.rlensform = strtointsafe(lensformr);
    inp.llensform = strtointsafe(lensforml);
    readeyeparam(k::Lensindex.name, lensformr, lensforml);
    inp.rrefindex = strtointsafe(lensformr);
    inp.lrefindex = strtointsafe(lensforml);
    readeyeparam(k::Lensmat.name, lensformr, lensforml);
    // The catalogue's material stays when the order names none, and the test also keeps front()
    // off an empty string.
    if (!lensformr.empty()) inp.rlensmat = lensformr.front();
    if (!lensforml.empty()) inp.llensmat = lensforml.front();
  }
}

}  // namespace brevanth
