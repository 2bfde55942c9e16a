// The session intake's order, prescription, heights, options and shape
// steps, and the sequence of the whole call.
#include "orderrules/intake/sessionintake.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/rounding.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/orderfieldreads.h"
#include "orderrules/input/userparams.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/usersession.h"
#include "platform/asciicase.h"

namespace brevanth {

void tQVRDatadefn::extractuserparams(int IWWidth, int IWHeight, std::string_view /*IWfilename*/,
                                     bool& rlensfound, bool& llensfound, bool& framefound,
                                     bool& validcoat, bool& validtint, bool& validuv,
                                     std::string& userrlenscode, std::string& userllenscode,
                                     std::string& userrlensdescrip,
                                     std::string& userllensdescrip, bool /*LoadingDraft*/) {
  if (!Autoflags.ScanMode && !readparam(Usersessiondata->UserParams, "scanfile").empty())
    Autoflags.ScanMode = true;
  if (Autoflags.CloseRequest) return;
  if (Autoflags.ScanMode) scaninbox();
  tsessionintakeresult out;
  out.framefound = framefound;
  out.userrlenscode = userrlenscode;
  out.userllenscode = userllenscode;
  out.userrlensdescrip = userrlensdescrip;
  out.userllensdescrip = userllensdescrip;
  tsessionintake(*this, out, IWWidth, IWHeight).run();
  rlensfound = out.rlensfound;
  llensfound = out.llensfound;
  framefound = out.framefound;
  validcoat = out.validcoat;
  validtint = out.validtint;
  validuv = out.validuv;
  userrlenscode = out.userrlenscode;
  userllenscode = out.userllenscode;
  userrlensdescrip = out.userrlensdescrip;
  userllensdescrip = out.userllensdescrip;
}

tsessionintake::tsessionintake(tQVRDatadefn& session, tsessionintakeresult& result, int width,
                               int height)
    : s(session), inp(session.inp), out(result), IWWidth(width), IWHeight(height) {}

void tsessionintake::run() {
  readorder();
  readprescription();
  readheights();
  readoptions();
  lefttorightreference();
  readshape();
  readtraces();
  readlenses();
  readtreatments();
  readlast();
}

// --- readers ---

std::string tsessionintake::raw(std::string_view name) const {
  return readparam(s.Usersessiondata->UserParams, name);
}

std::string tsessionintake::single(std::string_view name) const {
  return readsingleparam(s.Usersessiondata->UserParams, name);
}

void tsessionintake::eye(std::string_view name, std::string& right, std::string& left) const {
  readeyeparam(s.Usersessiondata->UserParams, name, true, right, left);
}

teyeread tsessionintake::eyeread() const {
  return [this](std::string_view name, std::string& right, std::string& left) { eye(name, right, left); };
}

bool tsessionintake::flag(std::string_view name) const { return single(name) == "1"; }

std::string tsessionintake::whole(std::string_view name) const {
  const int32_t n = roundtoint(strtohundredths(single(name)) / 100.0);
  return n == 0 ? std::string() : inttostrsafe(n);
}

std::string tsessionintake::treatment(std::string_view name, std::string& right,
                                      std::string& left) const {
  const std::string value = raw(name);
  const size_t semi = value.find(';');
  right = value.substr(0, semi);
  left = semi == std::string::npos ? value : value.substr(semi + 1);
  return trimstr(right.empty() ? left : right);
}

// --- order and prescription ---

void tsessionintake::readorder() {
  inp.answertoclipboard = !raw("clipboard").empty();
  inp.cusno = raw("user");
  inp.jobreference = urldecodetext(raw("Refer"));
  inp.CustReference = raw("Custreference");
  inp.CustAccount = raw("CustAccount");
  inp.jobtray = raw("Tray");
  const std::string ot = raw("OT");
  ordertype = strtointsafe(ot);
  if (ot.empty()) return;
  switch (ordertype) {
    case 0: inp.ordertypecode = "0"; break;
    case 1: inp.ordertypecode = "1"; break;
    case 2: case 11: inp.ordertypecode = "11"; break;
    case 3: case 21: inp.ordertypecode = "21"; break;
    case 4: case 41: inp.ordertypecode = "41"; break;
    case 51: inp.ordertypecode = "51"; break;
    default: inp.ordertypecode = ot; break;
  }
}

namespace {

// A cylinder without an axis lies at 180; no cylinder, no axis.
void fixaxis(const std::string& cyl, std::string& axis) {
  if (!cyl.empty() && isnumericorblank(axis) && strtohundredths(axis) == 0) axis = "180";
  if (strtohundredths(cyl) == 0 && strtohundredths(axis) != 0) axis = "0";
}

// The user's own word for a direction becomes the stored English one.
void englishdirection(tQVRDatadefn& s, std::string& dir, std::string_view a, std::string_view b) {
  if (asciiequalnocase(dir, s.getmess(a)))
    dir = std::string(a);
  else if (asciiequalnocase(dir, s.getmess(b)))
    dir = std::string(b);
}

}  // namespace

void tsessionintake::readprescription() {
  eye("lqty", inp.rlensqty, inp.llensqty);
  readeyediameters(inp, eyeread());
  readeyepowers(inp, eyeread());
  fixaxis(inp.rcyl, inp.raxis);
  fixaxis(inp.lcyl, inp.laxis);
  readeyesingleprism(inp, eyeread());
  englishdirection(s, inp.rvprismdir, "DOWN", "UP");
  englishdirection(s, inp.lvprismdir, "DOWN", "UP");
  englishdirection(s, inp.rhprismdir, "IN", "OUT");
  englishdirection(s, inp.lhprismdir, "IN", "OUT");
}

void tsessionintake::readheights() {
  readeyepds(inp, eyeread());
  eye("height", inp.rht, inp.lht);
  eye("Boxht", inp.rboxht, inp.lboxht);
  eye("Htdir", htdirr, htdirl);
  if (!htdirr.empty()) inp.rhtdircode = strtointsafe(htdirr);
  if (!htdirl.empty()) inp.lhtdircode = strtointsafe(htdirl);
  if ((!htdirr.empty() || !htdirl.empty()) && inp.rht.empty() && inp.lht.empty())
    eye("Ht", inp.rht, inp.lht);
  // A lens without an add has no fitting height of its own: measured on
  // the box centre line, unless the lab measures from the bottom rim only.
  const auto defaultheight = [&](std::string& ht, std::string& boxht, int& code,
                                 const std::string& add) {
    if (!ht.empty() || s.Usersessiondata->BottomRimOnly || !add.empty()) return;
    ht = "0";
    boxht = ht;
    code = 0;
  };
  defaultheight(inp.rht, inp.rboxht, inp.rhtdircode, inp.radd);
  defaultheight(inp.lht, inp.lboxht, inp.lhtdircode, inp.ladd);
  readeyeocheights(inp, eyeread(), htdirr, htdirl);
  readeyethickness(inp, eyeread());
  inp.rreqedge = inp.redge;
  inp.lreqedge = inp.ledge;
  eye("Clc", inp.RCalcEnginecode, inp.LCalcenginecode);
}

void tsessionintake::readoptions() {
  inp.corridorinput = flag("CM");
  inp.pairs = flag("Prs");
  inp.specins = single("Comment");
  inp.sundries = single("Sundries");
  eye("Sup", inp.Rsupplier, inp.Lsupplier);
  eye("RCS", inp.rcatsupp, inp.lcatsupp);
  inp.WantedDate = single("Want");
  inp.Shipto = single("Ship");
  inp.Shipby = single("SB");
  inp.RemakeCode = single("Rmk");
  readorderoptions(inp, [this](std::string_view name) { return single(name); });
  inp.ExpressDelivery = !inp.ExpressDeliverycode.empty() && inp.ExpressDeliverycode != "0";
  inp.labsupplyformcode = single("Form");
  inp.sendinframe = single("Frame");
  if (inp.sendinframe.empty()) inp.sendinframe = single("SendinFrame");
  inp.framea = whole("FrameA");
  inp.frameb = whole("FrameB");
  inp.framedbl = whole("FrameDBL");
}

void tsessionintake::lefttorightreference() {
  if (htdirr == htdirl || inp.rht.empty() || inp.lht.empty() || strtointsafe(htdirr) != 3) return;
  int32_t left = calcheightaboverim(inp.lhtdircode, strtohundredths(inp.lht),
                                    strtohundredths(inp.frameb));
  const int32_t right = strtohundredths(inp.rht);
  if (left >= right - 30 && left <= right + 30) left = right;
  inp.lht = hundredthstostr(left);
  inp.lhtdircode = 3;
  inp.lboxht = inp.lht;
}

// --- shape, frame and traces ---

void tsessionintake::readshape() {
  inp.shapesource = single("Shapesource");
  trace.givensource = strtointsafe(inp.shapesource);
  if ((ordertype == 2 || ordertype == 11) && inp.shapesource.empty()) {
    inp.shapesource = "2";
    traceexpected = true;
  }
  trace.Shapeno = single("Shapeno");
  const int shapeno = strtointsafe(trace.Shapeno);
  if (shapeno >= 1 && shapeno <= 29) {
    inp.Shapeselected = shapeno;
    if (trace.givensource != 1 && trace.givensource != 2) inp.shapesource = "1";
  } else if (shapeno == 99) {
    inp.Shapeselected = 99;
    if (trace.givensource != 5 && trace.givensource != 2) inp.shapesource = "1";
  }
  if (trace.givensource == 5) inp.frameed = whole("ED");
  if (inp.shapesource.empty() && ordertype == 2) inp.shapesource = "2";

  inp.frameactioncode = single("FrameAction");
  const std::string ftype = single("Ftypecode");
  inp.frametypecode = !ftype.empty() ? strtointsafe(ftype) : strtoframetype(single("Frametype"));
  inp.frametype = frametypetostr(inp.frametypecode);
  inp.Waitingforframe = flag("FrameWait");

  readglazingparams(s.Usersessiondata->UserParams, inp);
  inp.urgentrequest = flag("URG");

  inp.libframecode = single("Libframecode");
  inp.libframedescrip = single("Libframedescrip");
  inp.LibFrameOPC = single("LibFrameOPC");
  if ((!inp.libframecode.empty() || !inp.libframedescrip.empty()) &&
      (inp.shapesource.empty() || strtointsafe(inp.ordertypecode) == 21))
    inp.shapesource = "3";
}

void tsessionintake::readtraces() {
  trace.Tracedata = single("Tracedata");
  trace.TraceID = single("TraceID");
  inp.tracefilename = single("Tracefilename");
  if (traceexpected && trace.Tracedata.empty() && trace.TraceID.empty() &&
      inp.tracefilename.empty())
    inp.tracefilename = makesafename(inp.jobreference, false) + ".oma";
  s.findintaketrace(trace);

  inp.libframeeye = single("Eye");
  inp.libframedbl = single("DBL");
  inp.libframecolourcode = single("Colourcode");
  inp.libframecolourdescrip = single("Colourdescrip");
  inp.libframeretail = single("LFR");
  inp.fcase[0] = single("Case");
  inp.fcase[1] = single("Cth");
  inp.fcase[2] = single("Cln");
  inp.GenericFrame = flag("GenFrm");

  s.makeradiishape(trace, raw("Radii"));
  if (strtointsafe(inp.shapesource) == 3) s.findintakelibraryframe(IWWidth, IWHeight, out.framefound);
  s.finishintakeshape(trace);
}

// --- the last parameters ---

void tsessionintake::readlast() {
  const auto plain = [&](std::string_view name) { return trimstr(raw(name)); };
  const std::string notes = plain("Notes");
  if (!notes.empty()) inp.specins = trimstr(inp.specins) + " " + notes;
  inp.reqsell = plain("Sell");
  inp.reqcost = plain("Cost");
  inp.retailsell = plain("Rtl");
  inp.Markingstr = plain("Mark");
  inp.Carecard = plain("CC");
  inp.SupplierEngraving = plain("SE");
  inp.CompStr = plain("CMP");
  inp.Kitting = plain("Kit");
  inp.freeformanswerstr = plain("FFData");
  inp.freeformerror = plain("FFError");
  inp.trialframeanswerstr = plain("TrialData");
  inp.trialframeerror = plain("TrialError");
  inp.Authorisation = plain("Auth");
  inp.CustCD = plain("CustCD");
  inp.PassThroughData = plain("PassThroughData");
  inp.Frontlensorderdata = plain("FrontlensorderData");
  inp.ignoreflags = plain("IGN");
  inp.EntryOperator = plain("OP");
  inp.VersionID = plain("VN");
  inp.Salesman = plain("SAL");
  inp.NoValidationOnLoad = flag("NoValid");
  inp.PassUnusualvalues = flag("PassUnusual");
  findranges();
  inp.privatedatastr = single("PrivateData");
  inp.inpallow0axis = s.Usersessiondata->LabAllow0Axis;
}

}  // namespace brevanth
