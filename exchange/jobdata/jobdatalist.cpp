#include "exchange/jobdata/jobdatalist.h"

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

// Standard shapes travel as 36 radii; no shape travels with more than 128.
constexpr int kStandardShapePoints = 36;
constexpr int kMaxShapePoints = 128;

std::string onechar(char c) {
  std::string s;
  if (c != 0) appendcodepoint(s, static_cast<unsigned char>(c));
  return s;
}

// The lines of one list while they are written.
class jobdatawriter {
 public:
  jobdatawriter(StringList& list, bool right, bool left) : list_(list), right_(right), left_(left) {}

  void add(std::string_view key, std::string_view value) {
    if (value.empty() || (value.size() == 1 && value[0] == '\0')) return;
    list_.push_back(std::string(key) + "=" + linebreakstoblanks(value));
  }
  void flag(std::string_view key, bool on) {
    if (on) add(key, "1");
  }
  void integer(std::string_view key, int value) { add(key, std::to_string(value)); }
  // A per-eye line; the part of an eye that is not entered is dropped.
  void rl(std::string_view key, std::string_view right, std::string_view left) {
    const std::string r = right_ ? part(right) : std::string();
    const std::string l = left_ ? part(left) : std::string();
    if (r.empty() && l.empty()) return;
    add(key, r + ";" + l);
  }
  void rlint(std::string_view key, int right, int left) {
    rl(key, std::to_string(right), std::to_string(left));
  }
  void rlchar(std::string_view key, char right, char left) { rl(key, onechar(right), onechar(left)); }

 private:
  static std::string part(std::string_view text) {
    if (text.size() == 1 && text[0] == '\0') return std::string();
    return jobdatapart(text);
  }
  StringList& list_;
  bool right_, left_;
};

void writeheader(tQVRDatadefn& session, jobdatawriter& w) {
  tInputdefn& i = session.inp;
  const usersessiondefn& u = *session.Usersessiondata;
  w.add("USER", i.cusno);
  w.add("LAB", u.Labname);
  w.add("CustAccount", u.UserLabreference != i.cusno ? u.UserLabreference : i.CustAccount);
  w.add("refer", i.jobreference);
  w.add("Custreference", i.CustReference);
  w.add("tray", i.jobtray);
  w.add("OT", i.ordertypecode);
  w.add("OP", i.EntryOperator);
  if (i.ordertypecode != "51") w.add("VN", i.VersionID);
  w.add("SAL", i.Salesman);
  w.add("Discount", i.overdisc);
}

void writewholesale(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  w.add("Con", i.Consignmentcode);
  w.add("Source", i.Salessource);
  if (i.orderinstock) w.add("DDS", "0");
  w.flag("Prs", i.pairs);
  for (size_t n = 0; n < session.wholesalelist.size(); ++n)
    w.add("W" + std::to_string(n), session.wholesalelist[n]);
}

// The delta radii text of the order's shape: a standard shape as 36 radii,
// any shape of more than 128 as 128, the shape itself left as it is.
std::string radiitext(const tQVRDatadefn& session) {
  tradiilist& shape = *session.inpshapelist;
  const tInputdefn& i = session.inp;
  const bool standard = i.shapesource == "1" && i.Shapeselected >= 1 && i.Shapeselected <= 29;
  if (!standard && shape.count() <= kMaxShapePoints) return shape.makeradiistr(true);
  tradiilist copy;
  copy.copyradii(&shape);
  copy.convertshape(standard ? kStandardShapePoints : kMaxShapePoints);
  return copy.makeradiistr(true);
}

void writeframe(tQVRDatadefn& session, jobdatawriter& w) {
  tInputdefn& i = session.inp;
  w.add("FrameA", i.framea);
  w.add("FrameB", i.frameb);
  w.add("FrameDBL", i.framedbl);
  w.add("Shapesource", i.shapesource);
  if (i.Shapeselected != 0 || i.shapesource != "3") w.integer("Shapeno", i.Shapeselected);
  if (i.shapesource == "5") w.add("ED", i.frameed);
  w.add("FrameAction", i.frameactioncode);
  w.add("Frametype", i.frametype);
  w.integer("Ftypecode", i.frametypecode);
  if (session.inpshapelist && session.inpshapelist->count() >= 1) w.add("Radii", radiitext(session));
  w.add("Polish", i.polish);
  w.add("OMA", i.forceoma);
  w.add("Bevel", i.bevelcode);
  w.add("BZ", i.QVRbevelcode);
  w.add("BM", i.bevelmm);
  w.add("BP", i.bevelpc);
  w.add("BC", i.bevelcurve);
  w.add("BI", std::string(i.bevelincline ? "1" : "") + (i.bevelstep ? "2" : "") + (i.bevelT ? "3" : ""));
  w.add("CHF", i.chamferfront);
  w.add("CHB", i.chamferback);
  w.add("FPL", i.fittingplace);
  w.add("MEI", i.advglaze);
  w.add("SQ", i.squeezein);
  w.add("GC", i.glazecell);
  w.add("GWidth", i.gwidth);
  w.add("GDepth", i.gdepth);
  w.add("Form", i.labsupplyformcode);
  w.flag("URG", i.urgentrequest);
  w.flag("Nothin", i.withoutprismthinning);
  w.flag("K/E", i.Knifeedge);
  w.flag("F/B", i.Flatterbase);
  w.add("CN", i.CourierNo);
  w.add("P2", i.SecondPair);
  if (i.ExpressDelivery) w.add("XP", i.ExpressDeliverycode.empty() ? "1" : i.ExpressDeliverycode);
  w.add("XW", i.ExtendedWarranty);
  w.add("PV", i.Promovoucher);
  w.add("PR", i.Promovalue);
  if (!i.framename.empty()) i.sendinframe = i.framename;
  w.add("Sendinframe", i.sendinframe);
  w.add("LibFramecode", i.libframecode);
  w.add("LibFramedescrip", i.libframedescrip);
  w.add("LibFrameOPC", i.LibFrameOPC);
  w.add("Eye", i.libframeeye);
  w.add("Dbl", i.libframedbl);
  // The library frame's sizes default to the ordered ones for the readers
  // that follow; the lines above keep what the order said.
  if (strtofloatsafe(i.libframeeye) == 0 && strtointrounded(i.framea) != 0)
    i.libframeeye = std::to_string(strtointrounded(i.framea));
  if (strtofloatsafe(i.libframedbl) == 0 && strtointrounded(i.framedbl) != 0)
    i.libframedbl = std::to_string(strtointrounded(i.framedbl));
}

void writeframeextras(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  w.add("Colourcode", i.libframecolourcode);
  w.add("Colourdescrip", i.libframecolourdescrip);
  w.add("LFR", i.libframeretail);
  w.flag("FrameWait", i.Waitingforframe);
  w.flag("GenFrm", i.GenericFrame);
  w.add("Case", i.fcase[0]);
  w.add("Cth", i.fcase[1]);
  w.add("Cln", i.fcase[2]);
  w.add("Trf", i.Trafficcode);
  w.rl("PAL", i.rputaway, i.lputaway);
  w.add("PAF", i.fputaway);
}

void writelenses(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  const bool powers = i.rightentered() || i.leftentered();
  w.rl("LQty", i.rlensqty, i.llensqty);
  if (i.rboxes != 0 || i.lboxes != 0) w.rlint("LBox", i.rboxes, i.lboxes);
  w.rl("Lens", i.rlenscode, i.llenscode);
  w.rl("Lensdesc", i.rlensdescrip, i.llensdescrip);
  if (powers) w.rlint("Lensform", i.rlensform, i.llensform);
  if (powers) w.rlint("Lensindex", i.rrefindex, i.lrefindex);
  w.rlchar("Lensmat", i.rlensmat, i.llensmat);
  w.rl("Coat", i.rcoatcode, i.lcoatcode);
  w.rl("Coatdesc", i.rcoatdescrip, i.lcoatdescrip);
  w.rl("CF", i.rcoatform, i.lcoatform);
  w.rl("Tint", i.rtintcode, i.ltintcode);
  w.rl("Tintdesc", i.rtintdescrip, i.ltintdescrip);
  if (i.rusertintdescrip != i.rtintdescrip || i.lusertintdescrip != i.ltintdescrip)
    w.rl("Reqtintdesc", i.rusertintdescrip, i.lusertintdescrip);
  w.rl("UV", i.ruvcode, i.luvcode);
  w.rl("UVDesc", i.ruvdescrip, i.luvdescrip);
  w.flag("Grad", i.rgradtint || i.lgradtint);
  w.rl("Dia", i.rphysicaldia, i.lphysicaldia);
  w.rl("Ver", i.rvertdia, i.lvertdia);
  w.rl("Opt", i.ropticaldia, i.lopticaldia);
  if (i.rcatdia != 0 || i.lcatdia != 0) w.rlint("Cat", i.rcatdia, i.lcatdia);
  if (i.rfindia != 0 || i.lfindia != 0) w.rlint("Fin", i.rfindia, i.lfindia);
}

void writeprescription(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  w.rl("Sph", i.rsph, i.lsph);
  w.rl("Cyl", i.rcyl, i.lcyl);
  w.rl("Axis", i.raxis, i.laxis);
  w.rl("Add", i.radd, i.ladd);
  w.rl("HPrism", i.rhprism, i.lhprism);
  w.rl("HPrismdir", i.rhprismdir, i.lhprismdir);
  w.rl("VPrism", i.rvprism, i.lvprism);
  w.rl("VPrismdir", i.rvprismdir, i.lvprismdir);
  w.rl("SPrism", i.rsprism, i.lsprism);
  w.rl("SPbase", i.rsprismbase, i.lsprismbase);
  w.rl("decbypsm", i.rdecbyprism, i.ldecbyprism);
  w.rl("pd", i.rpd, i.lpd);
  w.rl("Nearpd", i.rnearpd, i.lnearpd);
  w.rl("OrdPD", i.rorderpd, i.lorderpd);
  w.rl("DBP", i.rdecbyprism, i.ldecbyprism);
  w.rl("Height", i.rht, i.lht);
  if (!i.rht.empty() || !i.lht.empty()) w.rlint("Htdir", i.rhtdircode, i.lhtdircode);
  w.rl("Boxht", i.rboxht, i.lboxht);
  w.rl("OCht", i.rocht, i.locht);
  if (!i.rocht.empty() || !i.locht.empty()) w.rlint("OChtdir", i.rochtdircode, i.lochtdircode);
  w.rl("Cent", i.rcent, i.lcent);
  w.rl("Edge", i.redge, i.ledge);
  w.rl("Base", i.rbase, i.lbase);
  w.rl("EstCent", i.r_estcentre, i.l_estcentre);
  w.rl("EstEdge", i.r_estthinedge, i.l_estthinedge);
  w.rl("Corr", i.rcorridor, i.lcorridor);
  w.flag("CM", i.corridorinput);
  w.rl("LFS", i.rlifestyle, i.llifestyle);
  w.rl("Sup", i.Rsupplier, i.Lsupplier);
  if (i.rightentered() || i.leftentered()) w.rlint("Form2", i.rlabsupplyformcode, i.llabsupplyformcode);
}

void writeextras(const tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  w.add("Room", i.HotelRoom);
  w.add("PW", i.Putaway);
  w.add("SPC", i.Suppliercode);
  w.flag("NORC", i.NoRangecheck);
  w.flag("FDIA", i.forcedia);
  if (i.ExternalJobnum != 0) w.integer("ExternalJobNum", i.ExternalJobnum);
  w.add("Rmk", i.RemakeCode);
  w.add("Sell", i.reqsell);
  w.add("Cost", i.reqcost);
  w.add("Rtl", i.retailsell);
  w.add("Mark", i.Markingstr);
  w.add("CC", i.Carecard);
  w.add("SE", i.SupplierEngraving);
  w.add("FFData", i.freeformanswerstr);
  w.add("Kit", i.Kitting);
  w.rl("Clc", i.RCalcEnginecode, i.LCalcenginecode);
  w.add("CMP", i.CompStr);
  w.add("FFError", i.freeformerror);
  w.add("TrialData", i.trialframeanswerstr);
  w.add("TrialError", i.trialframeerror);
  w.add("Auth", i.Authorisation);
  w.add("CustCD", i.CustCD);
  w.add("ADL", i.Frontlensorderdata);
  w.rl("RCS", i.rcatsupp, i.lcatsupp);
  w.add("XYZ", i.XYZfile);
  w.flag("OAG", i.OrderasGlazed);
  w.flag("STA", i.StoreAssembly);
  w.flag("PRO", i.PriorityOrder);
  w.flag("AOS", i.AutoOrdering);
  w.add("GMS", i.Guidancemessage);
  w.add("PMS", i.Prodmessage);
  w.add("IGN", i.ignoreflags);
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
    if (i.externaltraceflag.empty() && session.omafile) {
      session.omafile->encodebase64();
      tracedata = !session.omafile->omastrasbase64.empty();
      w.add("Tracedata", session.omafile->omastrasbase64);
    }
    w.add("Tracefilename", getfilenamepart(i.tracefilename));
  }
  w.add("TD", i.externaltraceflag);
  const int dbl = session.inpshapelist ? session.inpshapelist->dbl : 0;
  if (!tracedata && dbl != 0) w.add("ODBL", dotdecimal(hundredthstostr(dbl)));
}

// The names, streets, town and company are read with their escapes undone,
// so their backslashes are written escaped.
void writeaddress(jobdatawriter& w, std::string_view prefix, const Addressdefn& a) {
  const std::string p(prefix);
  w.add(p + "Title", a.Title);
  w.add(p + "FirstName", escapebackslashes(a.FirstName));
  w.add(p + "LastName", escapebackslashes(a.LastName));
  w.add(p + "Street1", escapebackslashes(a.StreetName1));
  w.add(p + "Street2", escapebackslashes(a.StreetName2));
  w.add(p + "Town", escapebackslashes(a.Town));
  w.add(p + "County", a.County);
  w.add(p + "Country", a.Country);
  w.add(p + "Postcode", a.PostCode);
  w.add(p + "Note", a.DelInstructions);
  w.add(p + "Tel", a.Telephone);
  w.add(p + "Company", escapebackslashes(a.Company));
}

void writetail(tQVRDatadefn& session, jobdatawriter& w) {
  const tInputdefn& i = session.inp;
  w.add("Want", i.WantedDate);
  w.add("Ship", i.Shipto);
  w.add("SB", i.Shipby);
  w.add("Comment", i.specins);
  w.add("Sundries", i.sundries);
  w.add("PassThroughData", i.PassThroughData);
  w.add("PricesData", i.PricesDataStr);
  w.add("LoginUser", session.Usersessiondata->LoginUser);
  w.add("Lock", i.LockReason);
  writeaddress(w, "Del", session.DelAddress);
  writeaddress(w, "Inv", session.InvAddress);
}

void writeprivate(tInputdefn& i, StringList& list, bool KeepPrivate) {
  if (i.privatedatastr.empty()) return;
  std::erase_if(i.privatedatastr, [](char c) { return c == '\r' || c == '\n'; });
  if (KeepPrivate) {
    list.push_back("PrivateData=" + i.privatedatastr);
    return;
  }
  StringList fields;
  splitdelimited(i.privatedatastr, fields, '|');
  list.insert(list.end(), fields.begin(), fields.end());
}

}  // namespace

// The reader trims the whole value before it splits it and then each part,
// so a part keeps no blanks at its ends: a blank before a double quote
// would otherwise be lost and the quote open a field.
std::string jobdatapart(std::string_view text) {
  return safedelimitedfield(trimstr(linebreakstoblanks(text)), ';');
}

void makejobdatalist(tQVRDatadefn& session, StringList& list, bool KeepPrivate) {
  list.clear();
  tInputdefn& i = session.inp;
  jobdatawriter w(list, session.rightentered(), session.leftentered());
  if (i.cusno.empty()) i.cusno = session.Usersessiondata->UserAccount;
  writeheader(session, w);
  if (i.ordertypecode == "31") {
    writewholesale(session, w);
  } else {
    writeframe(session, w);
    writeframeextras(session, w);
    writelenses(session, w);
    writeprescription(session, w);
    writeextras(session, w);
    writetrace(session, w);
  }
  writetail(session, w);
  writeprivate(i, list, KeepPrivate);
}

}  // namespace brevanth
