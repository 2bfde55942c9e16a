/*
 * Turns an order's parameter lines into a filled input record by running a fixed sequence of steps
 * on one intake object. The steps pass results to each other through the object's references to
 * the caller's record, lists and error text rather than through return values. Reading comes
 * first, then the library frame lookup and the lens step, which work with what was read, and the
 * remaining front data last. Small read wrappers bind the parameter list and are handed as
 * callables to the shared field readers, which store the values in the record.
 */
#include "orderrules/intake/orderintake.h"

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "catalogue/lensdetail.h"
#include "catalogue/treatdetail.h"
#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/input/orderfieldreads.h"
#include "orderrules/input/userparams.h"
#include "orderrules/session/usersession.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// A per-eye whole number: read into texts that start empty, so an absent
// parameter gives 0 for both eyes.
void readeyenumbers(const tuserparamsintake& intake, std::string_view name, int& right,
                    int& left) {
  std::string r, l;
  intake.readeyeparam(name, r, l);
  right = strtointsafe(r);
  left = strtointsafe(l);
}

}  // namespace

bool createfromuserparams(tdataobj& dataobj, StringList& userlist, StringList& actionlist,
                          tInputdefn& inp, usersessiondefn& usersessiondata,
                          tradiilist& inpshapelist, std::string& errorstr, bool isdecoded) {
  // The intake holds references to these arguments, so they must outlive it; it ends with this
  // call.
  tuserparamsintake intake(dataobj, userlist, actionlist, inp, usersessiondata, inpshapelist,
                           errorstr, isdecoded);
  return intake.run();
}

tuserparamsintake::tuserparamsintake(tdataobj& dataobj_, StringList& userlist_,
                                     StringList& actionlist_, tInputdefn& inp_,
                                     usersessiondefn& usersessiondata_, tradiilist& inpshapelist_,
                                     std::string& errorstr_, bool isdecoded_)
    : dataobj(dataobj_),
      userlist(userlist_),
      actionlist(actionlist_),
      inp(inp_),
      usersessiondata(usersessiondata_),
      inpshapelist(inpshapelist_),
      errorstr(errorstr_),
      isdecoded(isdecoded_) {}

// Defined here because the header merely forward-declares the record types, and unique_ptr needs
// them complete to delete them.
tuserparamsintake::~tuserparamsintake() = default;

bool tuserparamsintake::run() {
  result = true;
  errorstr.clear();
  actionlist.clear();
  readcustomer();
  readprescription();
  readpdsandheights();
  readoptions();
  // Must follow readoptions, which assigns shapesource: this step fills in "3" when that field is
  // empty, and the other order would overwrite it.
  readlibraryframe();
  traceintake();

  actionlist.push_back("1");
  // Created before the lookup, because reportlibraryframe reads the glazeable flag from framedata.
  framedata = std::make_unique<framedetaildefn>();
  shapedata = std::make_unique<frameshapedetaildefn>();
  // A frame given by description alone gets here too, as readlibraryframe sets source 3 for it
  // when the order names no source.
  if (strtointsafe(inp.shapesource) == 3 || !inp.libframecode.empty())
    reportlibraryframe(findlibraryframe());

  lensdata = std::make_unique<lens_detaildefn>();
  treatdata = std::make_unique<treatdetaildefn>();
  readframecase(inp, singleread());
  lensstep();

  readfrontdata();
  // The records are kept until the lens step is over; readfrontdata does not use them.
  framedata.reset();
  shapedata.reset();
  lensdata.reset();
  treatdata.reset();
  return result;
}

// --- reading rules ---

std::string tuserparamsintake::readparam(std::string_view name) const {
  // The namespace is spelled out because this member hides the free function of the same name; the
  // same holds for the other wrappers.
  return brevanth::readparam(userlist, name);
}

std::string tuserparamsintake::readsingleparam(std::string_view name) const {
  return brevanth::readsingleparam(userlist, name);
}

void tuserparamsintake::readeyeparam(std::string_view name, std::string& right, std::string& left,
                                     bool decode) const {
  // Decoding happens at most once. A second pass would change values that hold a literal percent
  // sign: "%2541" decodes to "%41", and again to "A".
  brevanth::readeyeparam(userlist, name, decode && !isdecoded, right, left);
}

teyeread tuserparamsintake::eyeread() const {
  // The callable captures this, so it must not outlive the intake. It leaves decode at its default
  // of true.
  return [this](std::string_view name, std::string& right, std::string& left) {
    readeyeparam(name, right, left);
  };
}

tvalueread tuserparamsintake::singleread() const {
  return [this](std::string_view name) { return readsingleparam(name); };
}

tvalueread tuserparamsintake::rawread() const {
  return [this](std::string_view name) { return readparam(name); };
}

bool tuserparamsintake::readflag(std::string_view name) const {
  return readsingleparam(name) == "1";
}

void tuserparamsintake::fail(std::string_view text) {
  result = false;
  // Replaces any earlier text, so with several failures the latest one is what remains.
  errorstr = std::string(text);
}

// --- customer and order ---

void tuserparamsintake::readcustomer() {
  readorderidentity(inp, rawread());
  // The reference travels in 8-bit files; what they cannot hold is replaced
  // now, so every later copy agrees.
  inp.jobreference = AnsiToUtf8(Utf8ToAnsi(readparam(k::refer.name)));
  std::string ot = readparam(k::OT.name);
  // Short type numbers map to codes, so "3" becomes "21". An absent type reads as 0 and gives "0",
  // while a text already in code form, such as "11", falls to the default and passes unchanged.
  switch (strtointsafe(ot)) {
    case 0: inp.ordertypecode = "0"; break;
    case 1: inp.ordertypecode = "1"; break;
    case 2: inp.ordertypecode = "11"; break;
    case 3: inp.ordertypecode = "21"; break;
    case 4: inp.ordertypecode = "41"; break;
    default: inp.ordertypecode = ot; break;
  }
}

// --- prescription and diameters ---

void tuserparamsintake::readprescription() {
  const teyeread eye = eyeread();
  readeyediameters(inp, eye);
  // Done before the finished-lens rule below, so that a diameter copied to the optical field has
  // the stripped form too.
  inp.rphysicaldia = stripzerofraction(inp.rphysicaldia);
  inp.lphysicaldia = stripzerofraction(inp.lphysicaldia);
  readeyenumbers(*this, k::Cat.name, inp.rcatdia, inp.lcatdia);
  readeyenumbers(*this, k::Fin.name, inp.rfindia, inp.lfindia);
  std::string r, l;
  readeyeparam("fpk", r, l);
  inp.finright = r == "1";
  inp.finleft = l == "1";
  // A finished lens is cut from its stock diameter: its optical diameter is
  // the physical one.
  if (inp.finright && inp.rfindia != 0 && inp.ropticaldia != inp.rphysicaldia)
    inp.ropticaldia = inp.rphysicaldia;
  // Both the flag and a nonzero finished diameter are needed. With flag "1", finished 70, physical
  // "70" and optical "65", the optical diameter becomes "70"; with finished 0 it stays "65".
  if (inp.finleft && inp.lfindia != 0 && inp.lopticaldia != inp.lphysicaldia)
    inp.lopticaldia = inp.lphysicaldia;
  readeyepowers(inp, eye);
  inp.SetAxisint();
  readeyesingleprism(inp, eye);
  inp.checksingleprism();
  normaliseprismdirs();
}

void tuserparamsintake::normaliseprismdirs() {
  // Matching ignores case, so "Down" becomes "DOWN". A text that matches neither word, an empty
  // one included, is left alone.
  auto fix = [](std::string& dir, std::string_view a, std::string_view b) {
    if (asciiequalnocase(dir, a))
      dir = std::string(a);
    else if (asciiequalnocase(dir, b))
      dir = std::string(b);
  };
  fix(inp.rvprismdir, "DOWN", "UP");
  fix(inp.lvprismdir, "DOWN", "UP");
  fix(inp.rhprismdir, "IN", "OUT");
  fix(inp.lhprismdir, "IN", "OUT");
}

// --- PDs, heights and thickness ---

void tuserparamsintake::readpdsandheights() {
  const teyeread eye = eyeread();
  readeyepds(inp, eye);
  readeyeheights(inp, eye, htdirr, htdirl);
  // A lens without an add has no fitting height of its own: measured on
  // the box centre line.
  if (inp.rht.empty() && inp.radd.empty()) {
    // Height, box height and direction code are set together so that they agree. An eye with an
    // add but no height keeps its height empty.
    inp.rht = "0";
    inp.rboxht = inp.rht;
    inp.rhtdircode = 0;
  }
  if (inp.lht.empty() && inp.ladd.empty()) {
    inp.lht = "0";
    inp.lboxht = inp.lht;
    inp.lhtdircode = 0;
  }
  // Shares the height direction's texts, which serve when it is absent.
  readeyeocheights(inp, eye, htdirr, htdirl);
  readeyethickness(inp, eye);
  // A thickness of zero, such as "0.00", counts as not given. Clearing comes before the copies
  // below, so the requested edge is empty as well.
  if (strtohundredths(inp.redge) == 0) inp.redge.clear();
  if (strtohundredths(inp.ledge) == 0) inp.ledge.clear();
  inp.rreqedge = inp.redge;
  inp.lreqedge = inp.ledge;
}

// --- order options ---

void tuserparamsintake::readoptions() {
  const tvalueread single = singleread();
  readorderrequests(inp, single);
  inp.retailsell = readsingleparam(k::Rtl.name);
  readsendinframe(inp, single);
  readframebox(inp, single);
  inp.shapesource = readsingleparam(k::Shapesource.name);
  shapenotext = readsingleparam(k::Shapeno.name);
  standardshaperules();
  inp.frameactioncode = readsingleparam(k::FrameAction.name);
  frametyperules();
  readglazingparams(userlist, inp);
  inp.labsupplyformcode = readsingleparam(k::Form.name);
  inp.urgentrequest = readflag(k::URG.name);
  readorderoptions(inp, single);
  // The flag is raised here but not lowered: an empty code or "0" leaves it as it was.
  if (!inp.ExpressDeliverycode.empty() && inp.ExpressDeliverycode != "0")
    inp.ExpressDelivery = true;
  inp.Prodmessage = readsingleparam(k::PMS.name);
  inp.Guidancemessage = readsingleparam(k::GMS.name);
  inp.ignoreflags = readsingleparam(k::IGN.name);
  inp.StoreAssembly = readflag(k::STA.name);
  inp.OrderasGlazed = readflag(k::OAG.name);
  inp.PriorityOrder = readflag(k::PRO.name);
  inp.AutoOrdering = readflag(k::AOS.name);
  inp.XYZfile = readparam(k::XYZ.name);
}

void readglazingparams(const StringList& params, tInputdefn& inp) {
  // Binds the given list itself, so it can be called without an intake object.
  readglazingfields(
      inp, [&params](std::string_view name) { return brevanth::readsingleparam(params, name); }, false);
}

// --- library frame ---

void tuserparamsintake::readlibraryframe() {
  const tvalueread single = singleread();
  brevanth::readlibraryframe(inp, single);
  // A quoted code is a placeholder text from a form, not a frame.
  if (!inp.libframecode.empty() && inp.libframecode.front() == '"') inp.libframecode.clear();
  if (!inp.libframedescrip.empty()) inp.framename = inp.libframedescrip;
  // Tested after quoted codes are dropped, so a placeholder alone does not select the library
  // source. A source given by the order is kept.
  if ((!inp.libframecode.empty() || !inp.libframedescrip.empty()) && inp.shapesource.empty())
    inp.shapesource = "3";
  readlibraryframedetails(inp, single);
  // An eye size that rounds to 0 is taken from the frame box in whole units: a framea of "52.4"
  // gives "52". The DBL follows the same rule.
  if (strtointrounded(inp.libframeeye) == 0 && strtointrounded(inp.framea) != 0)
    inp.libframeeye = inttostrsafe(strtointrounded(inp.framea));
  if (strtointrounded(inp.libframedbl) == 0 && strtointrounded(inp.framedbl) != 0)
    inp.libframedbl = inttostrsafe(strtointrounded(inp.framedbl));
}

void tuserparamsintake::reportlibraryframe(bool accepted) {
  if (accepted) {
    actionlist.push_back("2");
    // A missing frame record is treated like a frame that is not glazeable.
    if (!framedata || !framedata->inglazeable) actionlist.push_back("8");
    return;
  }
  // Holds the text findlibraryframe left. From "X unknown" the action line becomes "Invalid X
  // unknown" and the error text "Invalid Frame X unknown".
  std::string message = errorstr;
  actionlist.push_back("3");
  actionlist.push_back("Invalid " + message);
  actionlist.push_back("2");
  fail("Invalid Frame " + message);
  // Copied after fail, so the record carries the same prefixed text as the caller's error.
  inp.Frameerrlab = errorstr;
}

// --- free-form, trial frame and pass-through data ---

void tuserparamsintake::addfreeformparam(std::string_view name) {
  std::string value = readparam(name);
  if (value.empty()) return;
  // Panto 8 and WKD 40 give "Panto=8|WKD=40"; parameters without a value leave no entry.
  appenddelimitedfield(inp.freeformanswerstr, std::string(name) + "=" + value, '|');
}

void tuserparamsintake::readfrontdata() {
  std::string notes = readsingleparam("Notes");
  if (!notes.empty()) inp.specins = trimstr(inp.specins) + " " + trimstr(notes);
  std::string trace = readsingleparam("TraceID");
  // TraceID wins over the trace file name; when both are empty, the record's tracefilename is not
  // touched.
  if (trace.empty()) trace = readsingleparam(k::Tracefilename.name);
  if (!trace.empty()) inp.tracefilename = trace;
  readordermarkings(inp, rawread());
  // Tested once before the loop, so the first parameter added does not shut out the other three.
  // Answers already present are kept whole.
  if (inp.freeformanswerstr.empty()) {
    for (std::string_view name : {"Panto", "Ztilt", "WKD", "BVD"}) addfreeformparam(name);
  }
  readorderstatements(inp, singleread());
  // A trial frame error hides the free-form one, as the label holds a single text.
  inp.Freeformerrlab = inp.trialframeerror.empty() ? inp.freeformerror : inp.trialframeerror;
  readeyesources(inp, eyeread());
  inp.privatedatastr = readparam(k::PrivateData.name);
  inp.inpallow0axis = usersessiondata.LabAllow0Axis;
}

}  // namespace brevanth
