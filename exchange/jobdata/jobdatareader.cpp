#include "exchange/jobdata/jobdatareader.h"

#include <vector>

#include "exchange/jobdata/jobdatadecoder.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/orderfieldreads.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"

namespace brevanth {

namespace {

// The marking a lens description gives: from its first double quote up to a
// ")", a second double quote or the second-last character, without the
// blanks, quotes and "(" around it; empty without a double quote.
std::string markingfromdescription(std::string_view description) {
  std::vector<char32_t> chars;
  for (size_t at = 0; at < description.size();) {
    char32_t c = 0;
    at += nextcodepoint(description, at, c);
    chars.push_back(c);
  }
  size_t quote = 0;
  while (quote < chars.size() && chars[quote] != U'"') ++quote;
  if (quote == chars.size()) return std::string();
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
  for (const std::string& line : list) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    lines_.emplace(asciiuppercase(std::string_view(line).substr(0, eq)), &line);
  }
}

std::string tjobdatadecoder::rawvalue(std::string_view key) const {
  const auto found = lines_.find(asciiuppercase(key));
  if (found == lines_.end()) return std::string();
  return getvaluepartraw(*found->second);
}

std::string tjobdatadecoder::value(std::string_view key) const { return trimstr(rawvalue(key)); }

void tjobdatadecoder::eye(std::string_view key, std::string& right, std::string& left) const {
  StringList parts;
  splitdelimited(value(key), parts, ';');
  right = rightwanted_ && !parts.empty() ? trimstr(parts[0]) : std::string();
  left = leftwanted_ && parts.size() > 1 ? trimstr(parts[1]) : std::string();
}

void tjobdatadecoder::eyeint(std::string_view key, int& right, int& left) const {
  std::string r, l;
  eye(key, r, l);
  right = strtointsafe(r);
  left = strtointsafe(l);
}

teyeread tjobdatadecoder::eyeread() const {
  return [this](std::string_view key, std::string& right, std::string& left) { eye(key, right, left); };
}

tvalueread tjobdatadecoder::valueread() const {
  return [this](std::string_view key) { return value(key); };
}

std::string tjobdatadecoder::firstpart(std::string_view key) const {
  StringList parts;
  splitdelimited(value(key), parts, ';');
  return parts.empty() ? std::string() : trimstr(parts[0]);
}

void tjobdatadecoder::header() {
  i_.cusno = value("USER");
  i_.jobreference = value("refer");
  i_.CustReference = value("CustReference");
  i_.CustAccount = value("CustAccount");
  i_.jobtray = value("Tray");
  i_.ordertypecode = value("OT");
  i_.overdisc = value("Discount");
  i_.Shipto = value("Ship");
  i_.Shipby = value("SB");
  i_.WantedDate = value("Want");
  ordertype_ = strtointsafe(i_.ordertypecode);
  if (ordertype_ == 2) ordertype_ = 11;
  if (ordertype_ == 3) ordertype_ = 21;
}

void tjobdatadecoder::wholesale(bool skipfirsttwo) {
  StringList& lines = s_.wholesalelist;
  lines.clear();
  for (int n = 0;; ++n) {
    const std::string line = value("W" + std::to_string(n));
    if (!line.empty()) {
      lines.push_back(line);
    } else if (!skipfirsttwo || n > 1) {
      break;
    }
  }
}

void tjobdatadecoder::frame() {
  i_.framea = value("FrameA");
  i_.frameb = value("FrameB");
  i_.framedbl = value("FrameDBL");
  i_.shapesource = value("Shapesource");
  i_.frameactioncode = value("FrameAction");
  i_.frametype = value("Frametype");
  shapeno_ = value("Shapeno");
  ftypecode_ = value("Ftypecode");
  i_.Waitingforframe = isone("FrameWait");
  i_.labsupplyformcode = value("Form");
}

void tjobdatadecoder::glazing() {
  radii_ = value("Radii");
  readglazingfields(i_, valueread(), true);
}

void tjobdatadecoder::framename() {
  i_.sendinframe = value("Sendinframe");
  i_.libframecode = value("Libframecode");
  i_.libframedescrip = value("Libframedescrip");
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
  i_.LibFrameOPC = value("LibFrameOPC");
  i_.libframeeye = value("Eye");
  i_.libframedbl = value("Dbl");
  i_.libframecolourcode = value("Colourcode");
  i_.libframecolourdescrip = value("Colourdescrip");
  if (i_.libframedescrip.empty() && !i_.libframecode.empty())
    i_.libframedescrip = i_.libframecode + " " + i_.libframecolourdescrip + " " + i_.libframeeye + "x" +
                         i_.libframedbl + " " + i_.libframecolourcode;
}

void tjobdatadecoder::frameextras() {
  i_.libframeretail = value("LFR");
  i_.fcase[0] = value("Case");
  i_.fcase[1] = value("Cth");
  i_.fcase[2] = value("Cln");
  i_.Trafficcode = value("Trf");
  eye("PAL", i_.rputaway, i_.lputaway);
  i_.fputaway = value("PAF");
  i_.GenericFrame = isone("GenFrm");
}

void tjobdatadecoder::lenscodes() {
  eye("Lens", i_.rlenscode, i_.llenscode);
  eye("Lensdesc", i_.rlensdescrip, i_.llensdescrip);
  if (i_.rlensdescrip.empty() && i_.llensdescrip.empty()) eye("Lensdescrip", i_.rlensdescrip, i_.llensdescrip);
}

void tjobdatadecoder::lenses() {
  lenscodes();
  const bool rightlens = !i_.rlenscode.empty() && !i_.rlensdescrip.empty();
  const bool leftlens = !i_.llenscode.empty() && !i_.llensdescrip.empty();
  const bool rightnone = i_.rlenscode.empty() && i_.rlensdescrip.empty();
  const bool leftnone = i_.llenscode.empty() && i_.llensdescrip.empty();
  if (rightlens && leftnone) leftwanted_ = false;
  if (leftlens && rightnone) rightwanted_ = false;
}

void tjobdatadecoder::treatments(bool codedefaults) {
  auto withdefault = [codedefaults](std::string& descrip, const std::string& code) {
    if (codedefaults && descrip.empty()) descrip = code;
  };
  eye("Coat", i_.rcoatcode, i_.lcoatcode);
  eye("Coatdesc", i_.rcoatdescrip, i_.lcoatdescrip);
  withdefault(i_.rcoatdescrip, i_.rcoatcode);
  withdefault(i_.lcoatdescrip, i_.lcoatcode);
  eye("CF", i_.rcoatform, i_.lcoatform);
  eye("Tint", i_.rtintcode, i_.ltintcode);
  eye("Tintdesc", i_.rtintdescrip, i_.ltintdescrip);
  withdefault(i_.rtintdescrip, i_.rtintcode);
  withdefault(i_.ltintdescrip, i_.ltintcode);
  eye("Reqtintdesc", i_.rusertintdescrip, i_.lusertintdescrip);
  if (i_.rusertintdescrip.empty() && i_.lusertintdescrip.empty())
    eye("Usertintdesc", i_.rusertintdescrip, i_.lusertintdescrip);
  if (i_.rusertintdescrip.empty()) i_.rusertintdescrip = i_.rtintdescrip;
  if (i_.lusertintdescrip.empty()) i_.lusertintdescrip = i_.ltintdescrip;
  eye("UV", i_.ruvcode, i_.luvcode);
  eye("UVDesc", i_.ruvdescrip, i_.luvdescrip);
  withdefault(i_.ruvdescrip, i_.ruvcode);
  withdefault(i_.luvdescrip, i_.luvcode);
}

void tjobdatadecoder::treatmentflags() {
  i_.rgradtint = i_.lgradtint = firstpart("Grad") == "1";
  i_.rinclusivearcoat = i_.linclusivearcoat = firstpart("AR") == "1";
  if (!s_.nullcode(i_.rcoatcode)) i_.rinclusivearcoat = false;
  if (i_.rcoatcode == i_.lcoatcode) {
    i_.linclusivearcoat = i_.rinclusivearcoat;
  } else if (!s_.nullcode(i_.lcoatcode)) {
    i_.linclusivearcoat = false;
  }
}

void tjobdatadecoder::diameters() {
  readeyediameters(i_, eyeread());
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
  eyeint("Cat", i_.rcatdia, i_.lcatdia);
  eyeint("Fin", i_.rfindia, i_.lfindia);
  eye("LQty", i_.rlensqty, i_.llensqty);
  eyeint("LBox", i_.rboxes, i_.lboxes);
}

void tjobdatadecoder::prescription() {
  readeyepowers(i_, eyeread());
  i_.SetAxisint();
}

void tjobdatadecoder::prismandpd() {
  readeyesingleprism(i_, eyeread());
  i_.checksingleprism();
  eye("decbypsm", i_.rdecbyprism, i_.ldecbyprism);
  readeyepds(i_, eyeread());
}

void tjobdatadecoder::centration() {
  prismandpd();
  heights();
  readeyethickness(i_, eyeread());
  i_.rreqedge = i_.redge;
  i_.lreqedge = i_.ledge;
  centrationflags();
}

void tjobdatadecoder::heights() {
  eye("height", i_.rht, i_.lht);
  eye("Boxht", i_.rboxht, i_.lboxht);
  eye("OCht", i_.rocht, i_.locht);
  eye("Htdir", htdir_);
  std::string* const heights[2] = {&i_.rht, &i_.lht};
  std::string* const boxheights[2] = {&i_.rboxht, &i_.lboxht};
  int* const htdircodes[2] = {&i_.rhtdircode, &i_.lhtdircode};
  std::string* const ocheights[2] = {&i_.rocht, &i_.locht};
  int* const ochtdircodes[2] = {&i_.rochtdircode, &i_.lochtdircode};
  eye("OCHtdir", ochtdir_);
  for (int e = 0; e < 2; ++e) {
    if (!htdir_[e].empty()) *htdircodes[e] = strtointsafe(htdir_[e]);
    // No height is a height of 0 on the box centre line.
    if (heights[e]->empty()) {
      *heights[e] = "0";
      *boxheights[e] = "0";
      *htdircodes[e] = 0;
    }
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
  i_.corridorinput = isone("CM");
  i_.urgentrequest = isone("URG");
  readorderoptions(i_, valueread());
  i_.ExpressDelivery = !i_.ExpressDeliverycode.empty() && i_.ExpressDeliverycode != "0";
  i_.specins = value("Comment");
  // "CalcCent" in a comment asks for the centres to be worked out again.
  if (asciicontainsnocase(i_.specins, "CalcCent")) {
    i_.rcent.clear();
    i_.lcent.clear();
    i_.specins = asciireplaceallnocase(i_.specins, "CalcCent", "");
  }
}

void tjobdatadecoder::suppliers() {
  eye("Sup", i_.Rsupplier, i_.Lsupplier);
  eye("RCS", i_.rcatsupp, i_.lcatsupp);
  i_.sundries = value("Sundries");
  i_.RemakeCode = value("Rmk");
  i_.reqsell = value("Sell");
  i_.reqcost = value("Cost");
  i_.retailsell = value("Rtl");
}

void tjobdatadecoder::extras() {
  i_.Markingstr = value("Mark");
  if (i_.Markingstr.empty())
    i_.Markingstr = markingfromdescription(!i_.rlensdescrip.empty() ? i_.rlensdescrip : i_.llensdescrip);
  i_.Carecard = value("CC");
  i_.SupplierEngraving = value("SE");
  i_.freeformanswerstr = value("FFData");
  i_.freeformerror = value("FFError");
  i_.Kitting = value("Kit");
  eye("Clc", i_.RCalcEnginecode, i_.LCalcenginecode);
  i_.CompStr = value("CMP");
  i_.trialframeanswerstr = value("TrialData");
  i_.trialframeerror = value("TrialError");
  i_.Authorisation = value("Auth");
  i_.CustCD = value("CustCD");
  i_.PassThroughData = value("PassThroughData");
  i_.Frontlensorderdata = value("FrontlensorderData");
  i_.PricesDataStr = value("PricesData");
}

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
  i_.Shipby = value("SB");
  i_.StoreAssembly = i_.OrderasGlazed = isone("STA");
  i_.PriorityOrder = isone("PRO");
  i_.AutoOrdering = isone("AOS");
  i_.Guidancemessage = value("GMS");
  i_.Prodmessage = value("PMS");
  i_.ignoreflags = value("IGN");
  i_.privatedatastr = value("privatedata");
}

void tjobdatadecoder::people() {
  i_.EntryOperator = value("OP");
  i_.VersionID = value("VN");
  if (s_.reportmode) return;
  i_.LoginUser = value("LoginUser");
  i_.LockReason = value("Lock");
  i_.Salesman = value("SAL");
  addresses();
}

void tjobdatadecoder::readfull() {
  header();
  if (ordertype_ == 31) {
    i_.Salessource = value("Source");
    i_.Consignmentcode = value("Con");
    i_.orderinstock = value("DDS") == "0";
    i_.pairs = isone("Prs");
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
  eye("Lensform", lensform_);
  eye("Lensindex", lensindex_);
  eye("Lensmat", lensmat_);
  treatments(true);
  treatmentflags();
  diameters();
  prescription();
  if (full) centration();
  suppliers();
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
  i_.framea = value("FrameA");
  i_.frameb = value("FrameB");
  i_.framedbl = value("FrameDBL");
  i_.shapesource = value("Shapesource");
  i_.frameactioncode = value("FrameAction");
  i_.frametype = value("Frametype");
  i_.labsupplyformcode = value("Form");
  i_.sendinframe = value("Sendinframe");
  i_.libframecode = value("Libframecode");
  i_.LibFrameOPC = value("LibFrameOPC");
  i_.libframedescrip = value("Libframedescrip");
  i_.libframeeye = value("Eye");
  i_.libframedbl = value("Dbl");
  i_.libframecolourcode = value("Colourcode");
  i_.libframecolourdescrip = value("Colourdescrip");
  i_.libframeretail = value("LFR");
  i_.fcase[0] = value("Case");
  i_.fcase[1] = value("Cth");
  i_.fcase[2] = value("Cln");
  lenscodes();
  treatments(false);
}

void tjobdatadecoder::basicrx() {
  prescription();
  prismandpd();
  eye("height", i_.rht, i_.lht);
  eye("Htdir", htdir_);
  if (!htdir_[0].empty()) i_.rhtdircode = strtointsafe(htdir_[0]);
  if (!htdir_[1].empty()) i_.lhtdircode = strtointsafe(htdir_[1]);
}

void tjobdatadecoder::readbasic(bool rxmode) {
  i_.cusno = value("USER");
  i_.jobreference = value("refer");
  i_.CustReference = value("CustReference");
  i_.CustAccount = value("CustAccount");
  i_.jobtray = value("Tray");
  i_.ordertypecode = value("OT");
  i_.Shipto = value("Ship");
  i_.WantedDate = value("Want");
  if (i_.ordertypecode == "31") {
    wholesale(false);
    return;
  }
  basicframe();
  if (rxmode) basicrx();
  i_.sundries = value("Sundries");
  i_.RemakeCode = value("Rmk");
  ftypecode_ = value("Ftypecode");
  if (!ftypecode_.empty()) i_.frametypecode = strtointsafe(ftypecode_);
  i_.EntryOperator = value("OP");
  i_.VersionID = value("VN");
  i_.Salesman = value("SAL");
}

void readjobdatalist(tQVRDatadefn& session, const StringList& list) {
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
