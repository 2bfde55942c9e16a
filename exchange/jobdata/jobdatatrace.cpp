// The job data list reader's trace, shape and address steps, and the
// address lines as the readers take them.
#include <string>

#include "catalogue/dataobj.h"
#include "exchange/jobdata/jobdatadecoder.h"
#include "exchange/jobdata/jobdatareader.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// A traced DBL outside (0, 30.00 mm] is a tracer's error, not a bridge.
constexpr int32_t kMaxTraceDbl = 3000;

// The user name of the built-in guest account, whose users share one trace
// folder of that name.
constexpr const char* kGuestAccount = "guest";

// Standard shapes are numbered 1 to 29; a shape of fewer points than this
// came from one.
constexpr int kFirstStandardShape = 1;
constexpr int kLastStandardShape = 29;
constexpr int kStandardShapeMaxPoints = 100;

}  // namespace

// Trace data inside the list takes precedence, and the named file is opened only when there is
// none. Both ways leave the decoded record in `s_.omafile`, but only the inline data also builds a
// shape and sets the frame size.
void tjobdatadecoder::trace() {
  // Any folder in the stored name is dropped; the folder is chosen in `tracefromfile`.
  i_.tracefilename = getfilenamepart(value(k::Tracefilename));
  tracetext_ = strtoansistring(rawvalue(k::Tracedata.name));
  if (ordertype_ == 11 && tracetext_.empty())
    s_.addsessionlog("Tracedata not found for remote edged job " + i_.cusno + " " + i_.jobreference + " " +
                     i_.tracefilename);
  if (!tracetext_.empty()) {
    tracefromtext();
  } else if (!i_.tracefilename.empty()) {
    tracefromfile();
  }
  read(k::TD);
  // ODBL is a fallback for external traces only, used when the trace itself gave no usable DBL.
  if (i_.externaltraceflag == "1" && tracedbl_ == 0) tracedbl_ = strtohundredths(value(k::ODBL));
}

// Decodes the text into records, draws the radii from them and rebuilds the order's shape. The
// traced A and B then replace the frame sizes read from the list, so this must run after `frame`.
void tjobdatadecoder::tracefromtext() {
  if (!s_.omafile) s_.omafile = makeslot<tomafileobj>();
  tomafileobj& record = *s_.omafile;
  record.omastrasbase64 = tracetext_;
  record.decodebase64();
  record.omastrtolist();
  if (record.findvalue("TRCFMT").empty())
    s_.addsessionlog("No trace format in decoded tracedata. Line count = " +
                     inttostrpadded6(static_cast<int64_t>(record.omalist.size())) + " " + i_.cusno + " " +
                     i_.jobreference);
  tradiilist traced;
  traced.extractradiilistfromomalist(record.omalist, true);
  const std::string radii = traced.makeradiistr(true);
  const int32_t dbl = strtohundredths(record.findvalue("DBL"));
  // Counted in hundredths of a millimetre: 18.50 is 1850 and is kept, 30.00 is 3000 and just
  // passes, while 3001 or a negative value becomes 0, which later steps take as no traced DBL.
  tracedbl_ = dbl > 0 && dbl <= kMaxTraceDbl ? dbl : 0;

  if (!s_.inpshapelist) s_.inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *s_.inpshapelist;
  shape.clear();
  shape.loadfromradiistr(radii);
  shape.dbl = tracedbl_;
  // Must come after the radii are loaded and before `a` and `b` are read below.
  shape.findabed();
  i_.framea = wholemillimetres(shape.a);
  i_.frameb = wholemillimetres(shape.b);
  // The library frame's DBL, else the frame's.
  std::string framedbl = value(k::Dbl);
  // A library DBL of "0" counts as missing, just like an empty one.
  if (strtohundredths(framedbl) == 0) framedbl = value(k::FrameDBL);
  if (tracedbl_ > 0) {
    i_.framedbl = wholemillimetres(tracedbl_);
  } else {
    // An empty DBL stays empty, so that it is not turned into an entered 0.
    i_.framedbl = framedbl.empty() ? framedbl : wholemillimetres(strtohundredths(framedbl));
  }
}

void tjobdatadecoder::tracefromfile() {
  const usersessiondefn& u = *s_.Usersessiondata;
  const std::string folder =
      u.Labtracefolder.empty() ? s_.filesfolder() + "trace_files" : NativePath(u.Labtracefolder);
  // Guests share one folder; otherwise the order's account is used, and the user's own account
  // when the order has none.
  const std::string account = u.GuestUser ? std::string(kGuestAccount) : !i_.cusno.empty() ? i_.cusno : u.UserAccount;
  // Account and file name come from the list: a name the path checker
  // refuses is looked for nowhere, as if the file were missing.
  const auto accountfolder = SafeChild(folder, account);
  const auto path = accountfolder ? SafeChild(*accountfolder, i_.tracefilename) : std::nullopt;
  if (!s_.omafile) s_.omafile = makeslot<tomafileobj>();
  tomafileobj& record = *s_.omafile;
  // A refused name and an unreadable file end alike: one log line, with the order's fields
  // unchanged.
  if (!path || !record.readomafile(path->string())) {
    s_.addsessionlog("Missing " + JoinPath(JoinPath(folder, account), i_.tracefilename));
    return;
  }
  i_.trackdatatext = record.omastr;
  record.omastrtolist();
}

// Radii in the list replace the shape built from the trace; without them that shape stands. Only
// the full read outside report mode fills `radii_`, through `glazing`.
void tjobdatadecoder::shape() {
  if (radii_.empty()) return;
  s_.inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *s_.inpshapelist;
  shape.loadfromradiistr(radii_);
  // The DBL is taken from the trace first, then from the radii text, and last from the frame.
  if (tracedbl_ > 0) shape.dbl = tracedbl_;
  if (shape.dbl == 0) shape.dbl = strtohundredths(i_.framedbl);
  standardshape_ = false;
  tdataobj* catalogue = s_.dataobj.get();
  if (shape.count() < kStandardShapeMaxPoints) {
    i_.Shapeselected = strtointsafe(shapeno_);
    if (strtointsafe(i_.shapesource) == 1 && catalogue != nullptr) {
      // The load comes before the checks, which accept the catalogue's shape only if its number is
      // 1 to 29, that very number is the one now loaded, and it has more than 10 points. Otherwise
      // the order keeps its own few radii.
      catalogue->LoadshapelistfromOMA(i_.Shapeselected);
      const tradiilist* standard = catalogue->Currentshapelist.get();
      if (i_.Shapeselected >= kFirstStandardShape && i_.Shapeselected <= kLastStandardShape && standard &&
          catalogue->Currentloaded == i_.Shapeselected && standard->count() > 10) {
        shape.copyradii(standard);
        // The standard outline is fitted to the order's A and B, and the DBL is set again from the
        // frame after the copy.
        shape.amendshape(strtohundredths(i_.framea), strtohundredths(i_.frameb));
        shape.dbl = strtohundredths(i_.framedbl);
        standardshape_ = true;
      }
    }
  }
  // A frame without an A takes both sizes from the shape, written with a point: 5025 hundredths
  // becomes "50.25".
  if (strtointrounded(i_.framea) == 0) {
    if (shape.a == 0) shape.findabed();
    i_.framea = dotdecimal(hundredthstostr(shape.a));
    i_.frameb = dotdecimal(hundredthstostr(shape.b));
  }
  if (catalogue != nullptr) {
    if (catalogue->Currentshapelist) catalogue->Currentshapelist->copyradii(&shape);
    if (catalogue->UserShapelist) catalogue->UserShapelist->copyradii(&shape);
    // -1 matches no standard number, so the order's own radii now in the catalogue's list cannot
    // pass for a loaded standard shape in the check above.
    catalogue->Currentloaded = standardshape_ ? i_.Shapeselected : -1;
  }
  // 99 stands for a shape outside the numbered ones; `framename` likewise treats numbers below 99
  // differently.
  if (i_.Shapeselected == 0) i_.Shapeselected = 99;
}

// Looks only at trace data held in the list, not at a trace file. The flags are only ever set
// here: ETYP 34 with FTYP 201 gives a stepped and inclined bevel, while an ETYP of 30 or less
// returns before FTYP is looked at.
void tjobdatadecoder::bevelfromtrace() {
  if (tracetext_.empty()) return;
  if (!s_.omafile) s_.omafile = makeslot<tomafileobj>();
  tomafileobj& record = *s_.omafile;
  record.omastrasbase64 = tracetext_;
  record.decodebase64();
  record.omastrtolist();
  const int etyp = strtointsafe(getrightvalue(record.findvalue("ETYP")));
  if (etyp <= 30) return;
  if (etyp == 33 || etyp == 36) i_.bevelT = true;
  if (etyp == 34 || etyp == 37) i_.bevelstep = true;
  const std::string ftyp = getrightvalue(record.findvalue("FTYP"));
  if (ftyp == "201" || ftyp == "202") i_.bevelincline = true;
  if (getrightvalue(record.findvalue("_ETYP2")) == "1") i_.bevelincline = true;
}

void tjobdatadecoder::addresses() {
  auto readaddress = [this](std::string_view prefix, Addressdefn& a) {
    for (const taddresskey& key : addresskeys) {
      const std::string v = value(std::string(prefix) + std::string(key.suffix));
      // Only keys marked as escaped are unescaped; in the other fields a backslash is ordinary
      // text and must stay.
      a.*key.field = key.escaped ? mysqlunescape(v) : v;
    }
  };
  readaddress(DeliveryAddressPrefix, s_.DelAddress);
  readaddress(InvoiceAddressPrefix, s_.InvAddress);
}

std::string jobdatalineasread(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::string(line);
  const std::string_view name = line.substr(0, eq);
  for (std::string_view prefix : {DeliveryAddressPrefix, InvoiceAddressPrefix}) {
    if (name.size() <= prefix.size() || !asciiequalnocase(name.substr(0, prefix.size()), prefix)) continue;
    // Unescaping comes before the blanks, because an escaped line break becomes a real one only
    // then and would split the line in two.
    for (const taddresskey& key : addresskeys)
      if (key.escaped && asciiequalnocase(name.substr(prefix.size()), key.suffix))
        return std::string(name) + "=" + linebreakstoblanks(mysqlunescape(line.substr(eq + 1)));
  }
  return std::string(line);
}

}  // namespace brevanth
