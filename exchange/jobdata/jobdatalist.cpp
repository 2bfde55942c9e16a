/*
 * Writes the order as a list of NAME=value lines. makejobdatalist directs the work: the section
 * functions pass typed keys to a jobdatawriter, which fetches each value from the order, leaves
 * out empty ones and holds back the part of an eye that is not entered. An order of type 31
 * carries wholesale lines in place of the frame, lens, prescription and trace sections. The
 * session is not read-only here: the account, the sent frame name, library frame sizes, private
 * data and the encoded trace may change while the list is made.
 */
#include "exchange/jobdata/jobdatalist.h"

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// Standard shapes travel as 36 radii; no shape travels with more than 128.
constexpr int kStandardShapePoints = 36;
constexpr int kMaxShapePoints = 128;

// The cast keeps a character above 127 from becoming negative before the code point conversion; 0
// gives an empty text, which the writer drops.
std::string onechar(char c) {
  std::string s;
  if (c != 0) appendcodepoint(s, static_cast<unsigned char>(c));
  return s;
}

// The lines of one list while they are written, each key's value taken
// from its field of the order (jobdatakeys.h).
class jobdatawriter {
 public:
  jobdatawriter(StringList& list, const tInputdefn& inp, bool right, bool left)
      : list_(list), i_(inp), right_(right), left_(left) {}

  void put(const ttextkey& key) { add(key, i_.*key.field); }
  // A number's text is never empty, so 0 is written as "0"; callers test first where a 0 should
  // send no line.
  void put(const tnumberkey& key) { add(key, std::to_string(i_.*key.field)); }
  void put(const tflagkey& key) {
    if (i_.*key.field.flag) add(key, key.field.on);
  }
  void put(const tcasekey& key) { add(key, i_.fcase[key.field.index]); }
  void put(const teyetextkey& key) { rl(key, i_.*key.field.right, i_.*key.field.left); }
  void put(const teyenumberkey& key) {
    rl(key, std::to_string(i_.*key.field.right), std::to_string(i_.*key.field.left));
  }
  void put(const teyecharkey& key) { rl(key, onechar(i_.*key.field.right), onechar(i_.*key.field.left)); }
  void put(const teyeflagkey& key) {
    // One value covers both eyes, so either flag is enough to send it.
    if (i_.*key.field.right || i_.*key.field.left) add(key, "1");
  }
  // A key written from another value than its field.
  template <class Field>
  void add(const tjobdatakey<Field>& key, std::string_view value) {
    addline(key.name, value);
  }
  // A line whose name is made of a key's (the numbered wholesale lines, the
  // address fields).
  void addline(std::string_view name, std::string_view value) {
    // An empty value means no line at all, and a text holding just a NUL counts as empty too. Line
    // breaks become blanks, so one value stays one line.
    if (value.empty() || (value.size() == 1 && value[0] == '\0')) return;
    list_.push_back(std::string(name) + "=" + linebreakstoblanks(value));
  }

 private:
  // A per-eye line; the part of an eye that is not entered is dropped.
  template <class Field>
  void rl(const tjobdatakey<Field>& key, std::string_view right, std::string_view left) {
    const std::string r = right_ ? part(right) : std::string();
    const std::string l = left_ ? part(left) : std::string();
    if (r.empty() && l.empty()) return;
    // The separator is kept when one side is missing, so position tells the eye: a right-only "65"
    // gives "65;", a left-only one ";65".
    add(key, r + ";" + l);
  }
  static std::string part(std::string_view text) {
    if (text.size() == 1 && text[0] == '\0') return std::string();
    return jobdatapart(text);
  }
  StringList& list_;
  const tInputdefn& i_;
  bool right_, left_;
};

void writeheader(tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  const usersessiondefn& u = *session.Usersessiondata;
  w.put(k::USER);
  w.add(k::LAB, u.Labname);
  // The user's lab reference goes out as the account unless it equals cusno, so cusno must already
  // be filled in when this runs.
  w.add(k::CustAccount, u.UserLabreference != i.cusno ? u.UserLabreference : i.CustAccount);
  w.put(k::refer);
  w.put(k::Custreference);
  w.put(k::tray);
  w.put(k::OT);
  w.put(k::OP);
  if (i.ordertypecode != "51") w.put(k::VN);
  w.put(k::SAL);
  w.put(k::Discount);
}

void writewholesale(const tQVRDatadefn& session, jobdatawriter& w) {
  w.put(k::Con);
  w.put(k::Source);
  w.put(k::DDS);
  w.put(k::Prs);
  // An empty entry writes no line but still uses up its number: entries a, empty, c give the
  // numbers 0 and 2.
  for (size_t n = 0; n < session.wholesalelist.size(); ++n)
    w.addline(std::string(k::W.name) + std::to_string(n), session.wholesalelist[n]);
}

// The delta radii text of the order's shape: a standard shape as 36 radii,
// any shape of more than 128 as 128, the shape itself left as it is.
std::string radiitext(const tQVRDatadefn& session) {
  // The caller has to make sure that inpshapelist is set.
  tradiilist& shape = *session.inpshapelist;
  const tInputdefn& i = session.inp;
  // Standard means source 1 with a shape number from 1 to 29. Such a shape is resampled to 36
  // radii whatever its count; another with 400 goes down to 128, and one with 100 is sent
  // unresampled.
  const bool standard = i.shapesource == "1" && i.Shapeselected >= 1 && i.Shapeselected <= 29;
  if (!standard && shape.count() <= kMaxShapePoints) return shape.makeradiistr(true);
  tradiilist copy;
  copy.copyradii(&shape);
  copy.convertshape(standard ? kStandardShapePoints : kMaxShapePoints);
  return copy.makeradiistr(true);
}

void writeframe(tQVRDatadefn& session, jobdatawriter& w) {
  tInputdefn& i = session.inp;
  w.put(k::FrameA);
  w.put(k::FrameB);
  w.put(k::FrameDBL);
  w.put(k::Shapesource);
  // A shape number of 0 is left out only for source 3; the other sources send it.
  if (i.Shapeselected != 0 || i.shapesource != "3") w.put(k::Shapeno);
  if (i.shapesource == "5") w.put(k::ED);
  w.put(k::FrameAction);
  w.put(k::Frametype);
  w.put(k::Ftypecode);
  if (session.inpshapelist && session.inpshapelist->count() >= 1) w.add(k::Radii, radiitext(session));
  for (const ttextkey& key : {k::Polish, k::OMA, k::Bevel, k::BZ, k::BM, k::BP, k::BC}) w.put(key);
  // One digit per bevel option that is set, in ascending order: incline and T give "13"; none
  // gives an empty value and so no line.
  w.add(k::BI, std::string(i.bevelincline ? "1" : "") + (i.bevelstep ? "2" : "") + (i.bevelT ? "3" : ""));
  for (const ttextkey& key : {k::CHF, k::CHB, k::FPL, k::MEI, k::SQ, k::GC, k::GWidth, k::GDepth, k::Form})
    w.put(key);
  for (const tflagkey& key : {k::URG, k::Nothin, k::KE, k::FB}) w.put(key);
  w.put(k::CN);
  w.put(k::P2);
  if (i.ExpressDelivery) w.add(k::XP, i.ExpressDeliverycode.empty() ? "1" : i.ExpressDeliverycode);
  for (const ttextkey& key : {k::XW, k::PV, k::PR}) w.put(key);
  // Must come before the loop, which writes sendinframe from the order: a frame name replaces what
  // was there.
  if (!i.framename.empty()) i.sendinframe = i.framename;
  for (const ttextkey& key : {k::Sendinframe, k::LibFramecode, k::LibFramedescrip, k::LibFrameOPC, k::Eye, k::Dbl})
    w.put(key);
  // The library frame's sizes default to the ordered ones for the readers
  // that follow; the lines above keep what the order said.
  if (strtofloatsafe(i.libframeeye) == 0 && strtointrounded(i.framea) != 0)
    i.libframeeye = std::to_string(strtointrounded(i.framea));
  // Only a missing or zero size is filled, in whole units: framedbl "18.2" gives "18".
  if (strtofloatsafe(i.libframedbl) == 0 && strtointrounded(i.framedbl) != 0)
    i.libframedbl = std::to_string(strtointrounded(i.framedbl));
}

void writeframeextras(jobdatawriter& w) {
  w.put(k::Colourcode);
  w.put(k::Colourdescrip);
  w.put(k::LFR);
  w.put(k::FrameWait);
  w.put(k::GenFrm);
  for (const tcasekey& key : {k::Case, k::Cth, k::Cln}) w.put(key);
  w.put(k::Trf);
  w.put(k::PAL);
  w.put(k::PAF);
}

void writelenses(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  const bool powers = i.rightentered() || i.leftentered();
  w.put(k::LQty);
  if (i.rboxes != 0 || i.lboxes != 0) w.put(k::LBox);
  w.put(k::Lens);
  w.put(k::Lensdesc);
  if (powers) w.put(k::Lensform);
  if (powers) w.put(k::Lensindex);
  w.put(k::Lensmat);
  for (const teyetextkey& key : {k::Coat, k::Coatdesc, k::CF, k::Tint, k::Tintdesc}) w.put(key);
  // The requested tint text adds something only where it differs from the tint description; a
  // difference in one eye sends the line for both.
  if (i.rusertintdescrip != i.rtintdescrip || i.lusertintdescrip != i.ltintdescrip) w.put(k::Reqtintdesc);
  w.put(k::UV);
  w.put(k::UVDesc);
  w.put(k::Grad);
  for (const teyetextkey& key : {k::Dia, k::Ver, k::Opt}) w.put(key);
  if (i.rcatdia != 0 || i.lcatdia != 0) w.put(k::Cat);
  if (i.rfindia != 0 || i.lfindia != 0) w.put(k::Fin);
}

void writeprescription(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  for (const teyetextkey& key : {k::Sph, k::Cyl, k::Axis, k::Add, k::HPrism, k::HPrismdir, k::VPrism,
                                 k::VPrismdir, k::SPrism, k::SPbase, k::decbypsm, k::pd, k::Nearpd, k::OrdPD,
                                 k::DBP, k::Height})
    w.put(key);
  // A direction is sent only beside a height, so a default direction alone writes no line.
  if (!i.rht.empty() || !i.lht.empty()) w.put(k::Htdir);
  w.put(k::Boxht);
  w.put(k::OCht);
  if (!i.rocht.empty() || !i.locht.empty()) w.put(k::OChtdir);
  for (const teyetextkey& key : {k::Cent, k::Edge, k::Base, k::EstCent, k::EstEdge, k::Corr}) w.put(key);
  w.put(k::CM);
  w.put(k::LFS);
  w.put(k::Sup);
  if (i.rightentered() || i.leftentered()) w.put(k::Form2);
}

void writeextras(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  for (const ttextkey& key : {k::Room, k::PW, k::SPC}) w.put(key);
  w.put(k::NORC);
  w.put(k::FDIA);
  if (i.ExternalJobnum != 0) w.put(k::ExternalJobNum);
  for (const ttextkey& key : {k::Rmk, k::Sell, k::Cost, k::Rtl, k::Mark, k::CC, k::SE, k::FFData, k::Kit}) w.put(key);
  w.put(k::Clc);
  for (const ttextkey& key : {k::CMP, k::FFError, k::TrialData, k::TrialError, k::Auth, k::CustCD, k::ADL})
    w.put(key);
  w.put(k::RCS);
  w.put(k::XYZ);
  for (const tflagkey& key : {k::OAG, k::STA, k::PRO, k::AOS}) w.put(key);
  for (const ttextkey& key : {k::GMS, k::PMS, k::IGN}) w.put(key);
}

// A traced order carries its record: shape source 2, a library frame with
// a trace file, or an order of type 41 with a record of 21 lines or more.
bool carriestrace(const tQVRDatadefn& session) {
  const tInputdefn& i = session.inp;
  const int source = strtointsafe(i.shapesource);
  if (source == 2 || (source == 3 && !i.tracefilename.empty())) return true;
  return strtointsafe(i.ordertypecode) == 41 && session.omafile && session.omafile->omalist.size() >= 21;
}

void writetrace(tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  bool tracedata = false;
  if (carriestrace(session)) {
    // With an external trace flag, or without a record, only the file name goes out, its folder
    // removed. encodebase64 has to run first, since it fills the text read on the next lines.
    if (i.externaltraceflag.empty() && session.omafile) {
      session.omafile->encodebase64();
      tracedata = !session.omafile->omastrasbase64.empty();
      w.add(k::Tracedata, session.omafile->omastrasbase64);
    }
    w.add(k::Tracefilename, getfilenamepart(i.tracefilename));
  }
  w.put(k::TD);
  const int dbl = session.inpshapelist ? session.inpshapelist->dbl : 0;
  // The shape's own DBL is sent only when no trace data was. It is held in hundredths and written
  // with a point whatever the shown number format: 1850 gives "18.50".
  if (!tracedata && dbl != 0) w.add(k::ODBL, dotdecimal(hundredthstostr(dbl)));
}

void writeaddress(jobdatawriter& w, std::string_view prefix, const Addressdefn& a) {
  for (const taddresskey& key : addresskeys) {
    const std::string& value = a.*key.field;
    // Address fields without a value disappear in addline; those marked as escaped get their
    // backslashes escaped first.
    w.addline(std::string(prefix) + std::string(key.suffix), key.escaped ? escapebackslashes(value) : value);
  }
}

void writetail(tQVRDatadefn& session, jobdatawriter& w) {
  for (const ttextkey& key : {k::Want, k::Ship, k::SB, k::Comment, k::Sundries, k::PassThroughData, k::PricesData})
    w.put(key);
  w.add(k::LoginUser, session.Usersessiondata->LoginUser);
  w.put(k::Lock);
  writeaddress(w, DeliveryAddressPrefix, session.DelAddress);
  writeaddress(w, InvoiceAddressPrefix, session.InvAddress);
}

void writeprivate(tInputdefn& i, StringList& list, bool KeepPrivate) {
  if (i.privatedatastr.empty()) return;
  // Line breaks are removed outright, in the order's own text, rather than turned into blanks as
  // for other values; one left in would break the line.
  std::erase_if(i.privatedatastr, [](char c) { return c == '\r' || c == '\n'; });
  if (KeepPrivate) {
    list.push_back(std::string(k::PrivateData.name) + "=" + i.privatedatastr);
    return;
  }
  // "A=1|B=2" becomes the two lines "A=1" and "B=2", added without the private data key in front.
  StringList fields;
  splitdelimited(i.privatedatastr, fields, '|');
  list.insert(list.end(), fields.begin(), fields.end());
}

}  // namespace

// The reader trims the whole value before it splits it and then each part,
// so a part keeps no blanks at its ends: a blank before a double quote
// would otherwise be lost and the quote open a field.
std::string jobdatapart(std::string_view text) {
  // Line breaks are turned into blanks first so that trimming also removes those at the ends;
  // quoting comes last, on the final text, so "a;b" stays one part.
  return safedelimitedfield(trimstr(linebreakstoblanks(text)), ';');
}

void makejobdatalist(tQVRDatadefn& session, StringList& list, bool KeepPrivate) {
  list.clear();
  tInputdefn& i = session.inp;
  // The writer keeps references to the list and the live order, so it also sees defaults that the
  // sections fill in after this point.
  jobdatawriter w(list, i, session.rightentered(), session.leftentered());
  // Needs Usersessiondata to be set, and has to precede writeheader, which compares cusno.
  if (i.cusno.empty()) i.cusno = session.Usersessiondata->UserAccount;
  writeheader(session, w);
  if (i.ordertypecode == "31") {
    writewholesale(session, w);
  } else {
    writeframe(session, w);
    writeframeextras(w);
    writelenses(session, w);
    writeprescription(session, w);
    writeextras(session, w);
    writetrace(session, w);
  }
  writetail(session, w);
  writeprivate(i, list, KeepPrivate);
}

}  // namespace brevanth
