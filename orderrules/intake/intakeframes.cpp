// The frame and shape step of the order intake: standard shapes, frame
// types, the trace sent with the order, the radii fallback and the library
// frame with its catalogue shape.
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/keyindex.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/vcacodes.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/usersession.h"
#include "platform/paths.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace k = jobdatakey;

namespace {

namespace fs = std::filesystem;

// The text of a VCA value up to its first ";" (the right eye's part).
std::string_view firstfield(std::string_view value) { return value.substr(0, value.find(';')); }

// The frame box of a shape in whole millimetres; the DBL falls back to the
// catalogue line's own when the shape carries none.
void wholeboxfrom(const tradiilist& shape, std::string_view linedbl, tInputdefn& inp) {
  inp.framea = wholemillimetres(shape.a);
  inp.frameb = wholemillimetres(shape.b);
  inp.framedbl = shape.dbl != 0 ? wholemillimetres(shape.dbl) : std::string(linedbl);
}

// A catalogue trace file name gets ".oma" when it has no extension.
std::string withomaextension(const std::string& name) {
  const size_t lastsep = name.find_last_of("\\/");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (lastsep != std::string::npos && dot < lastsep))
    return name + ".oma";
  return name;
}

bool isfile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ResolveNoCase(path), ec);
}

// Standard shape n (1 to 29) scaled to the order's box; other numbers
// have no standard shape.
void loadstandardshape(tuserparamsintake& in, int n) {
  if (n < 1 || n > 29) return;
  in.dataobj.LoadshapelistfromOMA(n);
  in.inpshapelist.copyradii(in.dataobj.Currentshapelist.get());
  in.inpshapelist.amendshape(strtohundredths(in.inp.framea), strtohundredths(in.inp.frameb));
}

// The frame DBL as sent: "DBL", else "FRAMEDBL" when that reads as nothing.
std::string readframedbl(const tuserparamsintake& in) {
  std::string dbl = in.readsingleparam(k::Dbl.name);
  if (strtohundredths(dbl) == 0) dbl = in.readsingleparam(k::FrameDBL.name);
  return dbl;
}

// The order's trace from the radii text alone, measured, without a DBL.
void loadshapefromradii(tuserparamsintake& in) {
  in.inpshapelist.clear();
  in.inpshapelist.loadfromradiistr(in.radiistr);
  in.inpshapelist.dbl = 0;
  in.inpshapelist.findabed();
}

// The catalogue keeps the last shape built from radii as the user's own.
void keepusershape(tuserparamsintake& in) {
  if (in.dataobj.UserShapelist) in.dataobj.UserShapelist->copyradii(&in.inpshapelist);
}

// The library frame's shape from the frame shapes catalogue: its radii, or
// its trace file, or the order's own trace when it has one.
bool findlibraryshape(tuserparamsintake& in) {
  tInputdefn& inp = in.inp;
  tdataobj& dataobj = in.dataobj;
  tradiilist& inpshapelist = in.inpshapelist;
  const usersessiondefn& usersessiondata = in.usersessiondata;
  frameshapedetaildefn& shape = *in.shapedata;
  if (dataobj.Frameshapedatalist.empty()) dataobj.Loadframeshapelist();
  const int entry = dataobj.shapehashedlist.indexofname(trimstr(inp.libframecode));
  if (entry < 0) return true;  // no catalogue shape: the order's own stands

  const std::string value = getvaluepart(dataobj.shapehashedlist.line(entry));
  const size_t colon = value.find(':');
  StringList numbers;
  splitdelimited(value, numbers, colon != std::string::npos && colon >= 1 ? ':' : ';');
  const std::string tracefolder = !usersessiondata.Labtracefolder.empty()
                                      ? usersessiondata.Labtracefolder
                                      : dataobj.tracefolder;
  for (const std::string& number : numbers) {
    const int index = strtointsafe(number);
    if (index < 0 || index >= static_cast<int>(dataobj.Frameshapedatalist.size())) continue;
    shape.frameshapedecode(dataobj.Frameshapedatalist[static_cast<size_t>(index)]);
    if (shape.ineye != inp.libframeeye || shape.indbl != inp.libframedbl) continue;
    if (shape.inoma.empty()) {
      shape.inradiilist.findabed();
      inp.framea = wholemillimetres(shape.inradiilist.a);
      inp.frameb = wholemillimetres(shape.inradiilist.b);
      inp.framedbl = wholemillimetres(shape.inradiilist.dbl);
      inpshapelist.copyradii(&shape.inradiilist);
      return true;
    }
    const std::string name = withomaextension(shape.inoma);
    std::string found;
    for (const std::string& candidate :
         {tracefolder.empty() ? std::string() : JoinPath(tracefolder, name),
          usersessiondata.Commonfolder.empty() ? std::string()
                                               : JoinPath(usersessiondata.Commonfolder, name),
          NativePath(name)}) {
      if (isfile(candidate)) {
        found = ResolveNoCase(candidate);
        break;
      }
    }
    if (!found.empty()) {
      if (inp.tracefilename.empty()) inp.tracefilename = found;
      inpshapelist.clear();
      inpshapelist.extractradiilistfromomafile(found, true);
      inpshapelist.convertshape(128);
      inpshapelist.findabed();
      shape.inradiilist.copyradii(&inpshapelist);
      wholeboxfrom(inpshapelist, shape.indbl, inp);
      return true;
    }
    if (shape.inradiilist.readcount() > 10) {
      shape.inradiilist.findabed();
      wholeboxfrom(shape.inradiilist, shape.indbl, inp);
      inpshapelist.copyradii(&shape.inradiilist);
      return true;
    }
  }
  if (inpshapelist.readcount() > 10) {
    shape.inradiilist.copyradii(&inpshapelist);
    wholeboxfrom(inpshapelist, shape.indbl, inp);
    return true;
  }
  in.errorstr = "Missing Shape";
  return false;
}

}  // namespace

void fillfromframe(tInputdefn& inp, const framedetaildefn& frame) {
  inp.libframedescrip = frame.indescrip;
  inp.libframecolourcode = frame.incolourcode;
  inp.libframecolourdescrip = frame.incolourdescrip;
  inp.libframeretail = frame.inretail;
  inp.libframebrand = frame.findbrand();
  inp.libframesupplier = frame.insupplier;
  inp.libframefamily = frame.infamily;
}

void tuserparamsintake::standardshaperules() {
  if (strtointrounded(inp.framea) > 0 && shapenotext == "0") shapenotext = "99";
  const int n = strtointsafe(shapenotext);
  if (n >= 1 && n <= 29) {
    inp.Shapeselected = n;
    inp.framename = "Shape " + shapenotext;
    if (strtointsafe(inp.shapesource) != 1 && !inp.framea.empty() && !inp.frameb.empty() &&
        !inp.framedbl.empty())
      inp.shapesource = "1";
    loadstandardshape(*this, n);
  } else if (n == 99) {
    inp.Shapeselected = 99;
    if (!inp.sendinframe.empty()) {
      inp.framename = "OWN Shape";
    } else {
      inp.framename.clear();
    }
    const int ordertype = strtointsafe(inp.ordertypecode);
    if (ordertype == 11) {
      inp.shapesource = "2";
    } else if (!(ordertype == 41 && strtointsafe(inp.shapesource) == 2)) {
      inp.shapesource = "1";
    }
  }
  if (inp.Shapeselected == 0 && inp.shapesource == "1") fail("Missing Shape number");
}

void tuserparamsintake::frametyperules() {
  const std::string code = readsingleparam(k::Ftypecode.name);
  if (!code.empty()) {
    const int n = strtointsafe(code);
    if (n >= 0 && n <= 8) {
      inp.frametypecode = n;
      inp.frametype = frametypetostr(n);
    }
    return;
  }
  const int n = strtoframetype(readsingleparam(k::Frametype.name));
  if (n >= 0 && n <= 8) {
    inp.frametypecode = n;
  } else {
    inp.libframecode = readsingleparam(k::LibFramecode.name);
    decodeownframecode(inp.libframecode, inp.frametypecode);
  }
  inp.frametype = frametypetostr(inp.frametypecode);
}

void tuserparamsintake::traceintake() {
  radiistr = readparam(k::Radii.name);
  const std::string encoded = readparam(k::Tracedata.name);
  if (!encoded.empty()) {
    // The record arrives from outside: the Base64 decoder skips foreign
    // characters and drops a partial last group, and the trace reader reads
    // only the bytes it was given, so a cut or forged text yields a short or
    // empty shape, never a read past the data.
    tomafileobj record;
    record.omastrasbase64 = strtoansistring(encoded);
    record.decodebase64();
    record.omastrtolist();
    {
      tradiilist trace;
      trace.extractradiilistfromomalist(record.omalist, true);
      radiistr = trace.makeradiistr(true);
    }
    tracedbl = record.findvalue("DBL");
    const int32_t dbl = strtohundredths(tracedbl);
    if (dbl < 1 || dbl > 3000) tracedbl.clear();
    if (strtointsafe(inp.ordertypecode) == 11) writeintaketrace(record);
    traceFTYP = record.findvalue("FTYP");
    traceETYP = record.findvalue("ETYP");
    traceETYP2 = record.findvalue("_ETYP2");

    inpshapelist.clear();
    inpshapelist.loadfromradiistr(radiistr);
    inpshapelist.dbl = strtohundredths(tracedbl);
    inpshapelist.findabed();
    inp.framea = tenthsmillimetres(inpshapelist.a);
    inp.frameb = tenthsmillimetres(inpshapelist.b);
    inp.framedbl = readframedbl(*this);
    if (strtohundredths(inp.framedbl) == 0) inp.framedbl = tracedbl;
    if (!inp.framedbl.empty()) inp.framedbl = tenthsmillimetres(strtohundredths(inp.framedbl));
    if (inp.frametypecode < 0 && !traceFTYP.empty() && !traceETYP.empty()) {
      inp.frametypecode = ftyptoframetype(strtointsafe(traceFTYP), strtointsafe(traceETYP), "");
      inp.frametype = frametypetostr(inp.frametypecode);
    }
    setbevelflagsfromtrace();
  }

  // The shape when no library frame gives one.
  if (inp.libframecode.empty() && inp.libframedescrip.empty()) {
    if (inp.rphysicaldia.empty() && inp.lphysicaldia.empty() &&
        (inp.shapesource == "0" || inp.shapesource.empty()) && !radiistr.empty()) {
      inp.shapesource = "1";
      inp.Shapeselected = 99;
      loadshapefromradii(*this);
      inp.framea = wholemillimetres(inpshapelist.a);
      inp.frameb = wholemillimetres(inpshapelist.b);
      keepusershape(*this);
    } else {
      if (inp.shapesource == "1" && inp.Shapeselected == 0) inp.Shapeselected = 99;
      if (inp.shapesource == "1" && inp.Shapeselected == 99) {
        loadshapefromradii(*this);
        inp.framea = wholemillimetres(inpshapelist.a);
        inp.frameb = wholemillimetres(inpshapelist.b);
        if (!tracedbl.empty()) {
          inp.framedbl = tracedbl;
        } else if (strtohundredths(inp.framedbl) == 0) {
          inp.framedbl = readframedbl(*this);
        }
        if (!inp.framedbl.empty()) inp.framedbl = wholemillimetres(strtohundredths(inp.framedbl));
        inpshapelist.dbl = strtohundredths(!tracedbl.empty() ? tracedbl : inp.framedbl);
        keepusershape(*this);
      }
      if (inp.shapesource == "1" && inpshapelist.readcount() == 0)
        loadstandardshape(*this, inp.Shapeselected);
    }
  }

  // Radii given but not yet a shape, or a shape without its box sizes.
  const auto sizefromshape = [&] {
    inp.framea = wholemillimetres(inpshapelist.a);
    inp.frameb = wholemillimetres(inpshapelist.b);
    inp.framedbl = readframedbl(*this);
    if (!inp.framedbl.empty()) {
      inpshapelist.dbl = strtohundredths(inp.framedbl);
      inp.framedbl = wholemillimetres(strtohundredths(inp.framedbl));
    }
    keepusershape(*this);
  };
  if (radiistr.empty() || inpshapelist.readcount() > 0) {
    if (inpshapelist.readcount() > 0 && (inp.framea.empty() || inp.frameb.empty())) {
      if (inpshapelist.a == 0) inpshapelist.findabed();
      sizefromshape();
    }
  } else {
    loadshapefromradii(*this);
    sizefromshape();
  }

  // An order left without shape points has no shape to speak of.
  if ((inp.shapesource.empty() || inp.Shapeselected == 99) && inpshapelist.readcount() == 0)
    inp.shapesource = "0";
  if (inp.Shapeselected == 99 && inpshapelist.readcount() == 0) {
    inp.shapesource = "0";
    inp.Shapeselected = 0;
  }
}

void tuserparamsintake::writeintaketrace(const tomafileobj& record) {
  std::string files = dataobj.options.filesfolder;
  if (files.empty()) files = getfilesfolder();
  const std::string tracefolder = JoinPath(files, "trace_files");
  usersessiondata.Labtracefolder = tracefolder;
  // The customer number comes with the order: it names a folder only when
  // it is one plain name that stays under the trace folder.
  const auto customerfolder = SafeChild(tracefolder, inp.cusno);
  if (!customerfolder) {
    callglobalsessionlog("Trace not written: customer number \"" + inp.cusno +
                        "\" is not a usable folder name");
    return;
  }
  std::error_code ec;
  fs::create_directories(*customerfolder, ec);
  const auto file = SafeChild(*customerfolder, makesafename(inp.jobreference, false) + ".oma");
  if (!file) return;
  inp.tracefilename = file->string();
  callglobalsessionlog("Write " + inp.tracefilename);
  // Written whole under a temporary name, so a reader never sees half a trace.
  tomafileobj copy = record;
  copy.writeomafile(inp.tracefilename);
}

void tuserparamsintake::setbevelflagsfromtrace() {
  const std::string_view ftyp = firstfield(traceFTYP);
  const std::string_view etyp = firstfield(traceETYP);
  if (ftyp == "201" || ftyp == "202") inp.bevelincline = true;
  if (etyp == "33" || etyp == "36") inp.bevelT = true;
  if (etyp == "34" || etyp == "37") inp.bevelstep = true;
  if (firstfield(traceETYP2) == "1") inp.bevelincline = true;
}

bool tuserparamsintake::findlibraryframe() {
  if (!framedata) framedata = std::make_unique<framedetaildefn>();
  if (uppercasestr(trimstr(inp.libframecode)).substr(0, 3) == "OWN") {
    // The customer's own frame has no catalogue line, so nothing says the
    // lab may glaze it (a decoded empty line would read as glazeable).
    framedata->clear();
    framedata->inglazeable = false;
    return true;
  }
  if (!shapedata) shapedata = std::make_unique<frameshapedetaildefn>();
  framedetaildefn& frame = *framedata;

  errorstr.clear();
  int matchcount = 0;
  std::string chosen, opcline, codeasopcline;
  const bool opcgiven = !inp.LibFrameOPC.empty();
  if (dataobj.Framedatalist.empty()) dataobj.LoadFramelist();

  if (inp.libframecode.empty() && opcgiven &&
      dataobj.ReadframedataviaOPC(inp.LibFrameOPC, frame)) {
    inp.libframecode = frame.incode;
    inp.libframeeye = frame.ineye;
    inp.libframedbl = frame.indbl;
    fillfromframe(inp, frame);
  }
  // Taken after the product code filled in its size, so that the code's
  // first line cannot stand in for the size the product code named.
  const bool noeyeordbl = inp.libframeeye.empty() && inp.libframedbl.empty();

  StringList lines;
  gethashlines(dataobj.framehashedlist, dataobj.Framedatalist, inp.libframecode, lines, ':');
  bool matched = false;
  for (const std::string& line : lines) {
    frame.framedecode(line);
    if (opcgiven) {
      if (sametextignorecase(frame.inOPC, inp.LibFrameOPC)) opcline = line;
      if (sametextignorecase(frame.incode, inp.LibFrameOPC)) codeasopcline = line;
    }
    if (!sametextignorecase(trimstr(frame.incode), inp.libframecode)) continue;
    if (++matchcount == 1) chosen = line;
    if (noeyeordbl) {
      inp.libframecode = frame.incode;
      inp.libframeeye = frame.ineye;
      inp.libframedbl = frame.indbl;
      fillfromframe(inp, frame);
      inp.LibFrameOPC = frame.inOPC;
      matched = true;
    } else if (inp.libframeeye == frame.ineye && inp.libframedbl == frame.indbl &&
               (inp.libframecolourcode == frame.incolourcode ||
                sametextignorecase(inp.libframecolourdescrip, frame.incolourdescrip))) {
      chosen = line;
      fillfromframe(inp, frame);
      inp.LibFrameOPC = frame.inOPC;
      matched = true;
    }
    if (matched) break;
  }
  if (!matched) {
    if (!codeasopcline.empty()) {
      chosen = codeasopcline;
      matched = true;
    } else if (!opcline.empty()) {
      chosen = opcline;
      matched = true;
    } else if (lines.size() == 1) {
      frame.framedecode(lines.front());
      if (sametextignorecase(trimstr(frame.incode), inp.libframecode)) {
        chosen = lines.front();
        matched = true;
      }
    }
  }

  if (!matched) {
    if (inp.libframedescrip.empty()) inp.libframedescrip = inp.libframecode;
    if (matchcount >= 1) {
      errorstr = "Not Matching Eye/DBL" + inp.libframeeye + " " + inp.libframedbl + " " +
                 inp.libframecolourcode + " " + inp.libframecolourdescrip;
    } else {
      errorstr = "Frame not found " + inp.libframecode + " " + inp.libframeeye + " " +
                 inp.libframedbl + " " + inp.libframecolourcode;
    }
    return false;
  }

  frame.framedecode(chosen);
  inp.libframeeye = frame.ineye;
  inp.libframedbl = frame.indbl;
  inp.libframecode = frame.incode;
  fillfromframe(inp, frame);
  if (inp.LibFrameOPC.empty() && !frame.inOPC.empty()) inp.LibFrameOPC = frame.inOPC;
  inp.GenericFrame = frame.incode.find('?') != std::string::npos;
  inp.frametype = frame.inframetype;
  inp.frametypecode = strtoframetype(inp.frametype);
  return findlibraryshape(*this);
}

}  // namespace brevanth
