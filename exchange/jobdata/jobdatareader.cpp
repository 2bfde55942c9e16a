/*
 * Turns the "KEY=value" lines of a list into the fields of the session's order. The constructor
 * indexes the lines by key, the `read` overloads and `eye` fetch one value each and store it
 * through a member pointer, and the step methods group these reads by subject. `readfull` and
 * `readbasic` fix the order of the steps, and that order matters: later steps rely on fields
 * already filled and on decoder members such as `ordertype_`, `shapeno_`, `rightwanted_` and
 * `leftwanted_`. The free functions at the end clear the order first and then run one decoder over
 * the list.
 */
#include "exchange/jobdata/jobdatareader.h"

#include <vector>

#include "exchange/jobdata/jobdatadecoder.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/linebreaks.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/orderfieldreads.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// The marking a lens description gives: from its first double quote up to a
// ")", a second double quote or the second-last character, without the
// blanks, quotes and "(" around it; empty without a double quote.
std::string markingfromdescription(std::string_view description) {
  // Works on code points, not bytes, so that the second-last position is counted in characters
  // even when the description holds non-ASCII text.
  std::vector<char32_t> chars;
  for (size_t at = 0; at < description.size();) {
    char32_t c = 0;
    at += nextcodepoint(description, at, c);
    chars.push_back(c);
  }
  size_t quote = 0;
  while (quote < chars.size() && chars[quote] != U'"') ++quote;
  if (quote == chars.size()) return std::string();
  // Starts with the quote already found, which the trimming below takes off again. A quote
  // directly after it does not end the marking. `Lens "AB" x` collects `"AB"` and gives AB; `Lens
  // "AB"` stops at the second-last character, collects `"AB` and gives AB as well.
  std::u32string collected = U"\"";
  for (size_t k = quote + 1; k < chars.size(); ++k) {
    collected += chars[k];
    if (chars[k] == U')' || (chars[k] == U'"' && k != quote + 1) || k + 2 == chars.size()) break;
  }
  auto trimmed = [](char32_t c) { return c == U' ' || c == U'"' || c == U'('; };
  size_t from = 0, to = collected.size();
  while (from < to && trimmed(collected[from])) ++from;
  while (to > from && trimmed(collected[to - 1])) --to;
  std::string out;
  for (size_t k = from; k < to; ++k) appendcodepoint(out, collected[k]);
  return out;
}

// An OC height such as "18.50 Above HCL": its leading number, and the rest.
void splitocheight(const std::string& height, std::string& number, std::string& rest) {
  // Takes digits and at most one "." or ",", so "18.50 Above HCL" gives "18.50" and "Above HCL".
  // The separator stays as typed. A text that does not start with a number gives an empty number
  // and is returned whole, trimmed, as the rest.
  size_t at = 0;
  bool separator = false;
  while (at < height.size()) {
    const char c = height[at];
    if (c >= '0' && c <= '9') {
      ++at;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      ++at;
    } else {
      break;
    }
  }
  number = height.substr(0, at);
  rest = trimstr(height.substr(at));
}

}  // namespace

tjobdatadecoder::tjobdatadecoder(tQVRDatadefn& session, const StringList& list)
    : s_(session), i_(session.inp) {
  // The index holds pointers to the caller's strings, so the list must stay alive and unchanged
  // while the decoder is in use. `emplace` leaves an existing key alone, which is what makes the
  // first of several lines count.
  for (const std::string& line : list) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    lines_.emplace(asciiuppercase(std::string_view(line).substr(0, eq)), &line);
  }
}

std::string tjobdatadecoder::rawvalue(std::string_view name) const {
  const auto found = lines_.find(asciiuppercase(name));
  if (found == lines_.end()) return std::string();
  return getvaluepartraw(*found->second);
}

std::string tjobdatadecoder::value(std::string_view name) const { return trimstr(rawvalue(name)); }

// An eye that is not wanted is given an empty text, not left as it was, so reading a key also
// clears that eye's field. "1.50;2.25" gives 1.50 and 2.25, or 1.50 and an empty text once
// `leftwanted_` is false. A value without ";" belongs to the right eye alone.
void tjobdatadecoder::eye(std::string_view name, std::string& right, std::string& left) const {
  StringList parts;
  splitdelimited(value(name), parts, ';');
  right = rightwanted_ && !parts.empty() ? trimstr(parts[0]) : std::string();
  left = leftwanted_ && parts.size() > 1 ? trimstr(parts[1]) : std::string();
}

// Lets the shared field readers take their values through `eye`, so they respect the wanted flags
// too. The function captures `this` and must not outlive the decoder.
teyeread tjobdatadecoder::eyeread() const {
  return [this](std::string_view name, std::string& right, std::string& left) { eye(name, right, left); };
}

tvalueread tjobdatadecoder::valueread() const {
  return [this](std::string_view name) { return value(name); };
}

std::string tjobdatadecoder::firstpart(std::string_view name) const {
  StringList parts;
  splitdelimited(value(name), parts, ';');
  return parts.empty() ? std::string() : trimstr(parts[0]);
}

// A missing key overwrites the field with an empty text. A read moved behind a step that derives
// the same field would therefore wipe the derived value.
void tjobdatadecoder::read(const ttextkey& key) { i_.*key.field = value(key); }

void tjobdatadecoder::read(const tnumberkey& key) { i_.*key.field = strtointsafe(value(key)); }

// Set only when the text equals the key's own `on` value; any other text, or none, clears the
// flag.
void tjobdatadecoder::read(const tflagkey& key) { i_.*key.field.flag = value(key) == key.field.on; }

void tjobdatadecoder::read(const tcasekey& key) { i_.fcase[key.field.index] = value(key); }

void tjobdatadecoder::read(const teyetextkey& key) { eye(key.name, i_.*key.field.right, i_.*key.field.left); }

void tjobdatadecoder::read(const teyenumberkey& key) {
  std::string r, l;
  eye(key.name, r, l);
  i_.*key.field.right = strtointsafe(r);
  i_.*key.field.left = strtointsafe(l);
}

// The first part decides for both eyes, whatever the second part or the wanted flags say: "1;"
// sets both and ";1" clears both.
void tjobdatadecoder::read(const teyeflagkey& key) {
  i_.*key.field.right = i_.*key.field.left = firstpart(key.name) == "1";
}

void tjobdatadecoder::header() {
  for (const ttextkey& key : {k::USER, k::refer, k::Custreference, k::CustAccount, k::tray, k::OT, k::Discount,
                              k::Ship, k::SB, k::Want})
    read(key);
  // Only `ordertype_` is mapped to the newer numbers, and the later steps test that member;
  // `ordertypecode` keeps the text of the list.
  ordertype_ = strtointsafe(i_.ordertypecode);
  if (ordertype_ == 2) ordertype_ = 11;
  if (ordertype_ == 3) ordertype_ = 21;
}

// Collects W0, W1, W2 and so on up to the first empty one, so lines behind a gap are not reached.
// With `skipfirsttwo` an empty W0 or W1 is passed over: a list holding only W2 and W3 gives two
// lines, while an empty W2 ends the loop.
void tjobdatadecoder::wholesale(bool skipfirsttwo) {
  StringList& lines = s_.wholesalelist;
  lines.clear();
  for (int n = 0;; ++n) {
    const std::string line = value(std::string(k::W.name) + std::to_string(n));
    if (!line.empty()) {
      lines.push_back(line);
    } else if (!skipfirsttwo || n > 1) {
      break;
    }
  }
}

void tjobdatadecoder::frame() {
  for (const ttextkey& key : {k::FrameA, k::FrameB, k::FrameDBL, k::Shapesource, k::FrameAction, k::Frametype})
    read(key);
  // Kept as texts because an absent key must stay distinct from a 0: `settle` copies them into the
  // record only when they are not empty.
  shapeno_ = value(k::Shapeno);
  ftypecode_ = value(k::Ftypecode);
  read(k::FrameWait);
  read(k::Form);
}

void tjobdatadecoder::glazing() {
  // Held back for `shape`, which can build the outline only after the trace has been read.
  radii_ = value(k::Radii);
  readglazingfields(i_, valueread(), true);
}

// A library description wins and clears the sent-in name. Otherwise, with shape source 1, the name
// becomes "Provided Shape" when no sent-in name is given, or when it begins with "Shape" and the
// shape number is below 99. So "Shape 12" with number 12 is replaced, and with number 99 it is
// kept. An absent number reads as 0 and counts as below 99.
void tjobdatadecoder::framename() {
  read(k::Sendinframe);
  read(k::LibFramecode);
  read(k::LibFramedescrip);
  if (!i_.libframedescrip.empty()) {
    i_.framename = i_.libframedescrip;
    i_.sendinframe.clear();
  } else if (strtointsafe(i_.shapesource) == 1) {
    const bool provided = i_.sendinframe.empty() ||
                          (sameprefixignorecase(i_.sendinframe, "Shape") && strtointsafe(shapeno_) < 99);
    i_.framename = provided ? std::string("Provided Shape") : i_.sendinframe;
  } else if (!i_.sendinframe.empty()) {
    i_.framename = i_.sendinframe;
  }
}

void tjobdatadecoder::libraryframe() {
  for (const ttextkey& key : {k::LibFrameOPC, k::Eye, k::Dbl, k::Colourcode, k::Colourdescrip}) read(key);
  // Builds a description from the parts, such as "F1 Blue 52x18 B2". This has to come after
  // `framename`, which would otherwise take the built text for a library description, use it as
  // the frame name and clear `sendinframe`.
  if (i_.libframedescrip.empty() && !i_.libframecode.empty())
    i_.libframedescrip = i_.libframecode + " " + i_.libframecolourdescrip + " " + i_.libframeeye + "x" +
                         i_.libframedbl + " " + i_.libframecolourcode;
}

void tjobdatadecoder::frameextras() {
  read(k::LFR);
  for (const tcasekey& key : {k::Case, k::Cth, k::Cln}) read(key);
  read(k::Trf);
  read(k::PAL);
  read(k::PAF);
  read(k::GenFrm);
}

void tjobdatadecoder::lenscodes() {
  read(k::Lens);
  read(k::Lensdesc);
  // The older key is consulted only when neither eye has a description, since reading it
  // overwrites both.
  if (i_.rlensdescrip.empty() && i_.llensdescrip.empty()) read(k::Lensdescrip);
}

// An eye is switched off only when it has neither code nor description while the other eye has
// both. A half-filled eye leaves both wanted. From here on `eye` gives empty texts for the
// switched-off eye, so this step must precede the other per-eye reads of a full read.
void tjobdatadecoder::lenses() {
  lenscodes();
  const bool rightlens = !i_.rlenscode.empty() && !i_.rlensdescrip.empty();
  const bool leftlens = !i_.llenscode.empty() && !i_.llensdescrip.empty();
  const bool rightnone = i_.rlenscode.empty() && i_.rlensdescrip.empty();
  const bool leftnone = i_.llenscode.empty() && i_.llensdescrip.empty();
  if (rightlens && leftnone) leftwanted_ = false;
  if (leftlens && rightnone) rightwanted_ = false;
}

// With `codedefaults` an empty description takes the code, so the order has a text to show. The
// basic read passes false and leaves such descriptions empty.
void tjobdatadecoder::treatments(bool codedefaults) {
  auto withdefault = [codedefaults](std::string& descrip, const std::string& code) {
    if (codedefaults && descrip.empty()) descrip = code;
  };
  read(k::Coat);
  read(k::Coatdesc);
  withdefault(i_.rcoatdescrip, i_.rcoatcode);
  withdefault(i_.lcoatdescrip, i_.lcoatcode);
  read(k::CF);
  read(k::Tint);
  read(k::Tintdesc);
  withdefault(i_.rtintdescrip, i_.rtintcode);
  withdefault(i_.ltintdescrip, i_.ltintcode);
  read(k::Reqtintdesc);
  if (i_.rusertintdescrip.empty() && i_.lusertintdescrip.empty()) read(k::Usertintdesc);
  // The user's tint falls back to the tint description, which may itself be the code by now: a
  // full read of tint code "G15" without any description ends with "G15" in both fields.
  if (i_.rusertintdescrip.empty()) i_.rusertintdescrip = i_.rtintdescrip;
  if (i_.lusertintdescrip.empty()) i_.lusertintdescrip = i_.ltintdescrip;
  read(k::UV);
  read(k::UVDesc);
  withdefault(i_.ruvdescrip, i_.ruvcode);
  withdefault(i_.luvdescrip, i_.luvcode);
}

void tjobdatadecoder::treatmentflags() {
  read(k::Grad);
  read(k::AR);
  // A coat of the eye's own rules out the inclusive one. The flag read gave both eyes the right
  // part, so the left eye is settled here: with equal codes it follows the right eye's result, and
  // with a different code it is cleared only if that code is not a null code.
  if (!s_.nullcode(i_.rcoatcode)) i_.rinclusivearcoat = false;
  if (i_.rcoatcode == i_.lcoatcode) {
    i_.linclusivearcoat = i_.rinclusivearcoat;
  } else if (!s_.nullcode(i_.lcoatcode)) {
    i_.linclusivearcoat = false;
  }
}

void tjobdatadecoder::diameters() {
  readeyediameters(i_, eyeread());
  // A physical diameter that rounds to 0 means none was entered, so the eye's vertical and optical
  // diameters go with it and later steps see empty texts instead of zeros.
  if (strtointrounded(i_.rphysicaldia) == 0) {
    i_.rphysicaldia.clear();
    i_.rvertdia.clear();
    i_.ropticaldia.clear();
  }
  if (strtointrounded(i_.lphysicaldia) == 0) {
    i_.lphysicaldia.clear();
    i_.lvertdia.clear();
    i_.lopticaldia.clear();
  }
  read(k::Cat);
  read(k::Fin);
  read(k::LQty);
  read(k::LBox);
}

void tjobdatadecoder::prescription() {
  readeyepowers(i_, eyeread());
  i_.SetAxisint();
}

void tjobdatadecoder::prismandpd() {
  readeyesingleprism(i_, eyeread());
  i_.checksingleprism();
  read(k::decbypsm);
  readeyepds(i_, eyeread());
}

void tjobdatadecoder::centration() {
  prismandpd();
  heights();
  readeyethickness(i_, eyeread());
  // The required edge thicknesses start out as the ones just read, so these copies must follow the
  // thickness read.
  i_.rreqedge = i_.redge;
  i_.lreqedge = i_.ledge;
  centrationflags();
}

void tjobdatadecoder::heights() {
  read(k::Height);
  read(k::Boxht);
  read(k::OCht);
  eye(k::Htdir, htdir_);
  std::string* const heights[2] = {&i_.rht, &i_.lht};
  std::string* const boxheights[2] = {&i_.rboxht, &i_.lboxht};
  int* const htdircodes[2] = {&i_.rhtdircode, &i_.lhtdircode};
  std::string* const ocheights[2] = {&i_.rocht, &i_.locht};
  int* const ochtdircodes[2] = {&i_.rochtdircode, &i_.lochtdircode};
  eye(k::OChtdir, ochtdir_);
  for (int e = 0; e < 2; ++e) {
    // An absent direction leaves the code already in the record, instead of turning it into 0.
    if (!htdir_[e].empty()) *htdircodes[e] = strtointsafe(htdir_[e]);
    // No height is a height of 0 on the box centre line.
    if (heights[e]->empty()) {
      *heights[e] = "0";
      *boxheights[e] = "0";
      *htdircodes[e] = 0;
    }
    // Without a direction key the direction may stand in the height text itself. "18.50 above hcl"
    // leaves "18.50" as the height, and the rest is brought to the fixed wording "Above HCL"
    // before it is looked up. With a direction key the height text is left alone.
    if (!ocheights[e]->empty() && ochtdir_[e].empty()) {
      std::string number, rest;
      splitocheight(*ocheights[e], number, rest);
      *ocheights[e] = number;
      if (asciicontainsnocase(rest, "HCL")) rest = "Above HCL";
      if (asciicontainsnocase(rest, "Seg")) rest = "Above SEG";
      ochtdir_[e] = std::to_string(strtoheightref(rest));
    }
    *ochtdircodes[e] = strtointsafe(ochtdir_[e]);
  }
}

void tjobdatadecoder::centrationflags() {
  read(k::CM);
  read(k::URG);
  readorderoptions(i_, valueread());
  // Derived from the code text: an empty code or exactly "0" means no express delivery, and any
  // other text means express.
  i_.ExpressDelivery = !i_.ExpressDeliverycode.empty() && i_.ExpressDeliverycode != "0";
  read(k::Comment);
  // "CalcCent" in a comment asks for the centres to be worked out again.
  if (asciicontainsnocase(i_.specins, "CalcCent")) {
    // Has to run after the thickness read, which would otherwise put the centres back. The word is
    // taken out of the comment so that it works as an instruction and does not stay as text.
    i_.rcent.clear();
    i_.lcent.clear();
    i_.specins = asciireplaceallnocase(i_.specins, "CalcCent", "");
  }
}

void tjobdatadecoder::suppliers() {
  read(k::Sup);
  read(k::RCS);
  for (const ttextkey& key : {k::Sundries, k::Rmk, k::Sell, k::Cost, k::Rtl}) read(key);
}

void tjobdatadecoder::extras() {
  read(k::Mark);
  // Needs the lens descriptions from `lenses`. The right one is used when present, and the left
  // one only when the right is empty.
  if (i_.Markingstr.empty())
    i_.Markingstr = markingfromdescription(!i_.rlensdescrip.empty() ? i_.rlensdescrip : i_.llensdescrip);
  for (const ttextkey& key : {k::CC, k::SE, k::FFData, k::FFError, k::Kit}) read(key);
  read(k::Clc);
  for (const ttextkey& key : {k::CMP, k::TrialData, k::TrialError, k::Auth, k::CustCD, k::PassThroughData,
                              k::FrontlensorderData, k::PricesData})
    read(key);
}

// Moves the codes held as texts into the record, skipping absent ones so that these keep the
// record's value. `shape` runs later and may still change `Shapeselected`.
void tjobdatadecoder::settle() {
  if (!s_.reportmode && !shapeno_.empty()) i_.Shapeselected = strtointsafe(shapeno_);
  auto firstchar = [](const std::string& part) {
    char32_t c = 0;
    if (!part.empty()) nextcodepoint(part, 0, c);
    return static_cast<char>(c);
  };
  i_.rlensmat = firstchar(lensmat_[0]);
  i_.llensmat = firstchar(lensmat_[1]);
  if (!htdir_[0].empty()) i_.rhtdircode = strtointsafe(htdir_[0]);
  if (!htdir_[1].empty()) i_.lhtdircode = strtointsafe(htdir_[1]);
  if (!ftypecode_.empty()) i_.frametypecode = strtointsafe(ftypecode_);
  if (!lensform_[0].empty()) i_.rlensform = strtointsafe(lensform_[0]);
  if (!lensform_[1].empty()) i_.llensform = strtointsafe(lensform_[1]);
  if (!lensindex_[0].empty()) i_.rrefindex = strtointsafe(lensindex_[0]);
  if (!lensindex_[1].empty()) i_.lrefindex = strtointsafe(lensindex_[1]);
  read(k::SB);
  read(k::STA);
  // Follows the store assembly flag, so it must come after the STA read.
  i_.OrderasGlazed = i_.StoreAssembly;
  read(k::PRO);
  read(k::AOS);
  for (const ttextkey& key : {k::GMS, k::PMS, k::IGN, k::PrivateData}) read(key);
}

void tjobdatadecoder::people() {
  read(k::OP);
  read(k::VN);
  // Report mode stops here and leaves both addresses of the session as they are.
  if (s_.reportmode) return;
  for (const ttextkey& key : {k::LoginUser, k::Lock, k::SAL}) read(key);
  addresses();
}

void tjobdatadecoder::readfull() {
  header();
  // A wholesale order has no frame or lenses to decode: it takes four further keys and its lines,
  // and the remaining steps are skipped.
  if (ordertype_ == 31) {
    read(k::Source);
    read(k::Con);
    read(k::DDS);
    read(k::Prs);
    wholesale(true);
    return;
  }
  const bool full = !s_.reportmode;
  frame();
  if (full) glazing();
  framename();
  libraryframe();
  frameextras();
  lenses();
  eye(k::Lensform, lensform_);
  eye(k::Lensindex, lensindex_);
  eye(k::Lensmat, lensmat_);
  treatments(true);
  treatmentflags();
  diameters();
  prescription();
  if (full) centration();
  suppliers();
  // The trace comes before `settle` and `shape` because it supplies the DBL and frame size that
  // `shape` builds on; the marking in `extras` depends on the lens descriptions read above.
  if (full) {
    extras();
    trace();
  }
  settle();
  if (full) {
    shape();
    bevelfromtrace();
  }
  people();
}

void tjobdatadecoder::basicframe() {
  for (const ttextkey& key : {k::FrameA, k::FrameB, k::FrameDBL, k::Shapesource, k::FrameAction, k::Frametype,
                              k::Form, k::Sendinframe, k::LibFramecode, k::LibFrameOPC, k::LibFramedescrip, k::Eye,
                              k::Dbl, k::Colourcode, k::Colourdescrip, k::LFR})
    read(key);
  for (const tcasekey& key : {k::Case, k::Cth, k::Cln}) read(key);
  // Reads the codes without the one-eye test of `lenses`, so both eyes stay wanted throughout a
  // basic read.
  lenscodes();
  treatments(false);
}

void tjobdatadecoder::basicrx() {
  prescription();
  prismandpd();
  read(k::Height);
  eye(k::Htdir, htdir_);
  // `settle` is not part of the basic read, so the directions are applied here. An empty height
  // stays empty instead of becoming "0".
  if (!htdir_[0].empty()) i_.rhtdircode = strtointsafe(htdir_[0]);
  if (!htdir_[1].empty()) i_.lhtdircode = strtointsafe(htdir_[1]);
}

void tjobdatadecoder::readbasic(bool rxmode) {
  for (const ttextkey& key : {k::USER, k::refer, k::Custreference, k::CustAccount, k::tray, k::OT, k::Ship, k::Want})
    read(key);
  if (i_.ordertypecode == "31") {
    // Here an empty W0 ends the wholesale lines at once.
    wholesale(false);
    return;
  }
  basicframe();
  if (rxmode) basicrx();
  read(k::Sundries);
  read(k::Rmk);
  ftypecode_ = value(k::Ftypecode);
  if (!ftypecode_.empty()) i_.frametypecode = strtointsafe(ftypecode_);
  for (const ttextkey& key : {k::OP, k::VN, k::SAL}) read(key);
}

void readjobdatalist(tQVRDatadefn& session, const StringList& list) {
  // Clearing comes first because several steps write a field only when its key is present; without
  // it, values of the previous order would survive.
  session.clearinputrec();
  tjobdatadecoder(session, list).readfull();
  session.Heartbeattime = Now();
}

void readbasicjobdatalist(tQVRDatadefn& session, const StringList& list, bool rxmode) {
  session.clearinputrec();
  tjobdatadecoder(session, list).readbasic(rxmode);
}

void makenewinprec(tQVRDatadefn& session, std::string_view text) {
  StringList lines;
  foreachline(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  readjobdatalist(session, lines);
}

}  // namespace brevanth
