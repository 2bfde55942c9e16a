// The session intake's order, prescription, heights, options and shape
// steps, and the sequence of the whole call.
#include "orderrules/intake/sessionintake.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/rounding.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/input/orderfieldreads.h"
#include "orderrules/input/userparams.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/usersession.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace k = jobdatakey;

// Runs one intake: an inbox file may first replace the parameter list, then a tsessionintake fills
// the session's order from that list. The lens texts and framefound are copied into the result
// beforehand and everything is copied back afterwards. The lens and treatment flags are not copied
// in, so what the caller had in them does not count.
void tQVRDatadefn::extractuserparams(int IWWidth, int IWHeight, std::string_view /*IWfilename*/,
                                     bool& rlensfound, bool& llensfound, bool& framefound,
                                     bool& validcoat, bool& validtint, bool& validuv,
                                     std::string& userrlenscode, std::string& userllenscode,
                                     std::string& userrlensdescrip,
                                     std::string& userllensdescrip, bool /*LoadingDraft*/) {
  // Looked at before the scan, because scaninbox clears the parameter list and "scanfile" goes
  // with it. The mode stays on in Autoflags, so later calls need no such parameter; an inbox
  // without order files turns it off.
  if (!Autoflags.ScanMode && !readparam(Usersessiondata->UserParams, "scanfile").empty())
    Autoflags.ScanMode = true;
  // Leaves the caller's values untouched. The test comes before the scan, so a close requested by
  // scaninbox takes effect at the next call, while this one still runs on the emptied list.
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

// Only references are held: the session and the result must outlive this object, and every write
// to inp goes straight into the session's order.
tsessionintake::tsessionintake(tQVRDatadefn& session, tsessionintakeresult& result, int width,
                               int height)
    : s(session), inp(session.inp), out(result), IWWidth(width), IWHeight(height) {}

// The order of steps matters. readorder sets ordertype for readshape; readheights leaves the
// height directions for lefttorightreference; readshape prepares the trace that readtraces looks
// up; readlenses stores the allowed lists that readtreatments checks; and findranges, called by
// readlast, needs the lens codes and found flags.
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

// The function returned holds this object's pointer, so it must not be kept beyond the intake. The
// same goes for reads().
teyeread tsessionintake::eyeread() const {
  return [this](std::string_view name, std::string& right, std::string& left) { eye(name, right, left); };
}

// Only the exact text "1" is true; a missing value or any other text is false.
bool tsessionintake::flag(std::string_view name) const { return single(name) == "1"; }

std::string tsessionintake::plain(std::string_view name) const { return trimstr(raw(name)); }

tvalueread tsessionintake::reads(std::string (tsessionintake::*read)(std::string_view) const) const {
  return [this, read](std::string_view name) { return (this->*read)(name); };
}

// Rounds by way of hundredths: "52.60" becomes 5260, then 52.6, then "53". A value that rounds to
// 0 gives an empty text, so zero and missing look the same to the caller.
std::string tsessionintake::whole(std::string_view name) const {
  const int32_t n = roundtoint(strtohundredths(single(name)) / 100.0);
  return n == 0 ? std::string() : inttostrsafe(n);
}

std::string tsessionintake::treatment(std::string_view name, std::string& right,
                                      std::string& left) const {
  const std::string value = raw(name);
  // "A;B" gives right "A", left "B" and returns "A"; ";B" returns "B". Without a semicolon the
  // search gives npos, so both eyes get the whole value. Only the returned text is trimmed.
  const size_t semi = value.find(';');
  right = value.substr(0, semi);
  left = semi == std::string::npos ? value : value.substr(semi + 1);
  return trimstr(right.empty() ? left : right);
}

// --- order and prescription ---

void tsessionintake::readorder() {
  inp.answertoclipboard = !raw("clipboard").empty();
  readorderidentity(inp, reads(&tsessionintake::raw));
  inp.jobreference = urldecodetext(raw(k::refer.name));
  const std::string ot = raw(k::OT.name);
  ordertype = strtointsafe(ot);
  // Tested on the text, not the number, since 0 is an order type of its own: without a type the
  // order's code stays as it was.
  if (ot.empty()) return;
  // The short numbers 2, 3 and 4 are stored as "11", "21" and "41", so either form gives one code.
  // ordertype keeps the number as given, which is why readshape tests both 2 and 11.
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
  // The order of the two lines counts: a cylinder "0.00" with a blank axis first gets 180, and the
  // second line turns that into "0". With "-1.00" the 180 stays. Axis text that is not numeric is
  // left by the first line.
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
  eye(k::LQty.name, inp.rlensqty, inp.llensqty);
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
  readeyeheights(inp, eyeread(), htdirr, htdirl);
  // Directions were given but neither eye has a height, so the heights are tried once more under
  // the name "Ht".
  if ((!htdirr.empty() || !htdirl.empty()) && inp.rht.empty() && inp.lht.empty())
    eye("Ht", inp.rht, inp.lht);
  // A lens without an add has no fitting height of its own: measured on
  // the box centre line, unless the lab measures from the bottom rim only.
  const auto defaultheight = [&](std::string& ht, std::string& boxht, int& code,
                                 const std::string& add) {
    // The add is tested as text: an add of "0.00" counts as given and gets no default height.
    if (!ht.empty() || s.Usersessiondata->BottomRimOnly || !add.empty()) return;
    ht = "0";
    boxht = ht;
    code = 0;
  };
  defaultheight(inp.rht, inp.rboxht, inp.rhtdircode, inp.radd);
  defaultheight(inp.lht, inp.lboxht, inp.lhtdircode, inp.ladd);
  readeyeocheights(inp, eyeread(), htdirr, htdirl);
  readeyethickness(inp, eyeread());
  // Copied now because readlenses clears the edge of a deleted eye; the requested edge keeps what
  // was read.
  inp.rreqedge = inp.redge;
  inp.lreqedge = inp.ledge;
}

void tsessionintake::readoptions() {
  const tvalueread singles = reads(&tsessionintake::single);
  readorderrequests(inp, singles);
  readeyesources(inp, eyeread());
  readorderoptions(inp, singles);
  inp.ExpressDelivery = !inp.ExpressDeliverycode.empty() && inp.ExpressDeliverycode != "0";
  inp.labsupplyformcode = single(k::Form.name);
  readsendinframe(inp, singles);
  readframebox(inp, reads(&tsessionintake::whole));
}

void tsessionintake::lefttorightreference() {
  // Goes on only when both heights are present, the directions differ and the right one is 3, so
  // it is the left height that has to be converted.
  if (htdirr == htdirl || inp.rht.empty() || inp.lht.empty() || strtointsafe(htdirr) != 3) return;
  int32_t left = calcheightaboverim(inp.lhtdircode, strtohundredths(inp.lht),
                                    strtohundredths(inp.frameb));
  const int32_t right = strtohundredths(inp.rht);
  // Within 30 hundredths the two heights count as equal: with the right at 2000, a left of 1985
  // becomes 2000, while 1960 stays.
  if (left >= right - 30 && left <= right + 30) left = right;
  inp.lht = hundredthstostr(left);
  inp.lhtdircode = 3;
  inp.lboxht = inp.lht;
}

// --- shape, frame and traces ---

void tsessionintake::readshape() {
  inp.shapesource = single(k::Shapesource.name);
  // Kept apart because inp.shapesource may be replaced below, while later tests still ask what the
  // user gave.
  trace.givensource = strtointsafe(inp.shapesource);
  // Noting that a trace is expected lets readtraces make up a file name when none is given.
  if ((ordertype == 2 || ordertype == 11) && inp.shapesource.empty()) {
    inp.shapesource = "2";
    traceexpected = true;
  }
  trace.Shapeno = single(k::Shapeno.name);
  const int shapeno = strtointsafe(trace.Shapeno);
  if (shapeno >= 1 && shapeno <= 29) {
    inp.Shapeselected = shapeno;
    // A shape number overrides any source but 1 and 2: shape 12 with source 3 ends as "1", with
    // source 2 it stays "2". For shape 99 the sources kept are 5 and 2.
    if (trace.givensource != 1 && trace.givensource != 2) inp.shapesource = "1";
  } else if (shapeno == 99) {
    inp.Shapeselected = 99;
    if (trace.givensource != 5 && trace.givensource != 2) inp.shapesource = "1";
  }
  if (trace.givensource == 5) inp.frameed = whole(k::ED.name);
  if (inp.shapesource.empty() && ordertype == 2) inp.shapesource = "2";

  inp.frameactioncode = single(k::FrameAction.name);
  const std::string ftype = single(k::Ftypecode.name);
  // A numeric code wins over the name. The name is then rebuilt from the code, so the two agree in
  // the order.
  inp.frametypecode = !ftype.empty() ? strtointsafe(ftype) : strtoframetype(single(k::Frametype.name));
  inp.frametype = frametypetostr(inp.frametypecode);

  readglazingparams(s.Usersessiondata->UserParams, inp);
  inp.urgentrequest = flag(k::URG.name);

  readlibraryframe(inp, reads(&tsessionintake::single));
  // A library frame fills an empty source, but replaces one already set only for order code 21,
  // which includes orders given as type 3.
  if ((!inp.libframecode.empty() || !inp.libframedescrip.empty()) &&
      (inp.shapesource.empty() || strtointsafe(inp.ordertypecode) == 21))
    inp.shapesource = "3";
}

void tsessionintake::readtraces() {
  trace.Tracedata = single(k::Tracedata.name);
  trace.TraceID = single("TraceID");
  inp.tracefilename = single(k::Tracefilename.name);
  // With no trace data, ID or file name, the name is built from the job reference. This has to
  // come before the trace look-up.
  if (traceexpected && trace.Tracedata.empty() && trace.TraceID.empty() &&
      inp.tracefilename.empty())
    inp.tracefilename = makesafename(inp.jobreference, false) + ".oma";
  s.findintaketrace(trace);

  readlibraryframedetails(inp, reads(&tsessionintake::single));

  s.makeradiishape(trace, raw(k::Radii.name));
  // Uses the source as settled by the steps before; with any other source framefound goes back as
  // the caller gave it.
  if (strtointsafe(inp.shapesource) == 3) s.findintakelibraryframe(IWWidth, IWHeight, out.framefound);
  s.finishintakeshape(trace);
}

// --- the last parameters ---

void tsessionintake::readlast() {
  const std::string notes = plain("Notes");
  if (!notes.empty()) inp.specins = trimstr(inp.specins) + " " + notes;
  inp.reqsell = plain(k::Sell.name);
  inp.reqcost = plain(k::Cost.name);
  inp.retailsell = plain(k::Rtl.name);
  const tvalueread plains = reads(&tsessionintake::plain);
  readordermarkings(inp, plains);
  readorderstatements(inp, plains);
  inp.ignoreflags = plain(k::IGN.name);
  inp.NoValidationOnLoad = flag("NoValid");
  inp.PassUnusualvalues = flag("PassUnusual");
  findranges();
  inp.privatedatastr = single(k::PrivateData.name);
  inp.inpallow0axis = s.Usersessiondata->LabAllow0Axis;
}

}  // namespace brevanth
