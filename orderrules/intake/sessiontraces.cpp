// The shape traces of the session intake: the trace file an order names, a
// trace sent as Base64 text, a radii text and the shape made from the box
// sizes. Every name built from a parameter (account, trace ID, file name,
// library code, reference) passes the safe-name check first.
#include <filesystem>
#include <system_error>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/encodings.h"
#include "foundation/fileops.h"
#include "foundation/rounding.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/ownfile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The part after the last "/" or "\".
std::string filenamepart(std::string_view path) {
  // Both separators are looked for, so a path written in either style is cut: "in\a.oma" gives
  // "a.oma". A name without a separator comes back whole, and a path that ends in one gives an
  // empty name.
  const size_t at = path.find_last_of("/\\");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

// Only the last part is searched, so a dot in a folder name does not count: "v1.2/abc" has no
// extension.
bool hasextension(std::string_view path) { return filenamepart(path).find('.') != std::string::npos; }

// `name` in `folder` when it is a plain file name; empty otherwise.
std::string safepath(const std::string& folder, std::string_view name) {
  // Without a folder the answer is the same empty text as for a refused name, so callers need just
  // one test.
  if (folder.empty()) return std::string();
  auto p = SafeChild(folder, name);
  return p ? p->string() : std::string();
}

// The height rounded to a multiple of 0.50 mm above the rim, or nullopt when
// it already is a multiple of 0.50 mm.
bool roundheight(std::string& height, int code, int32_t depth) {
  // The test is on the height as entered, in hundredths of a millimetre, while the rounding is on
  // the height above the rim: 1820 above the rim is 36.4 steps of 50 and becomes 1800. False
  // leaves the text as it was; true tells the caller that the height now counts from the rim and
  // its direction code must follow.
  const int32_t h = strtohundredths(height);
  if (h % 50 == 0) return false;
  const int32_t aboverim = calcheightaboverim(code, h, depth);
  height = hundredthstostr(roundtoint(aboverim / 50.0) * 50);
  return true;
}

}  // namespace

// Tries the sources in turn: trace ID, trace file name, library code, Base64 text. Each load
// clears the file object and the shape list, so the last source loaded is the one that stays.
// Base64 text rules out the library trace and is loaded after the others.
void tQVRDatadefn::findintaketrace(tintaketrace& t) {
  if (!t.TraceID.empty() || !t.Tracedata.empty() || !inp.tracefilename.empty()) {
    t.tracefolder = safepath(filesfolder() + "trace_files", inp.cusno);
    if (t.tracefolder.empty())
      addsessionlog("Trace folder refused: the account \"" + inp.cusno + "\" is not a plain file name");
    else
      addsessionlog("Tracefilefolder = " + t.tracefolder);
  }
  if (!t.TraceID.empty()) {
    addsessionlog("Traceid = " + t.TraceID);
    std::string found;
    if (!IsSafeFileName(t.TraceID + ".oma")) {
      addsessionlog("Trace name refused: \"" + t.TraceID + "\" is not a plain file name");
    } else {
      // The file may be stored under the plain ID or under its URL-encoded form. The plain one is
      // tried first, and the first hit is kept.
      const std::string encoded = urlencodetext(t.TraceID, false, false);
      auto lookin = [&](const std::string& folder) {
        for (const std::string& id : {t.TraceID, encoded}) {
          const std::string p = safepath(folder, id + ".oma");
          if (found.empty() && !p.empty() && fileexists(p)) found = p;
        }
      };
      lookin(t.tracefolder);
      // The tracer folder is searched only when the customer's folder has no such trace. Its path
      // is kept in t.tracerfolder because loadintaketrace compares it with the start of the file's
      // path; the trailing delimiter stops a folder whose name merely begins the same from
      // matching.
      if (found.empty() && !Tracerfolder.empty()) {
        t.tracerfolder = IncludeTrailingPathDelimiter(NativePath(Tracerfolder));
        addsessionlog("Tracerfolder = " + t.tracerfolder);
        lookin(t.tracerfolder);
      }
      if (found.empty()) addsessionlog("Not found " + t.TraceID + ".oma");
    }
    addsessionlog(found);
    if (!found.empty()) loadintaketrace(t, found);
  }
  // A trace ID that gave a shape has set this name as well, so that trace is then read again, this
  // time from the customer's folder.
  if (!inp.tracefilename.empty()) {
    // Any folder in the given name is dropped; the file is looked for in the customer's trace
    // folder alone.
    const std::string p = safepath(t.tracefolder, filenamepart(inp.tracefilename));
    if (p.empty())
      addsessionlog("Trace file refused: \"" + inp.tracefilename + "\"");
    else
      loadintaketrace(t, p);
  }
  const std::string& libfolder = Usersessiondata->LabLibframetracefolder;
  if (t.Tracedata.empty() && !inp.libframecode.empty() && !libfolder.empty()) {
    const std::string p = safepath(libfolder, trimstr(inp.libframecode) + ".oma");
    if (p.empty())
      addsessionlog("Library trace refused: \"" + inp.libframecode + "\"");
    else
      loadintaketrace(t, p);
  }
  if (!t.Tracedata.empty()) {
    loadintakebase64trace(t);
    inp.shapesource = "2";
  } else if (inp.shapesource == "2" && (!omafile || omafile->omastr.empty())) {
    // Source "2" cannot stand without trace text. A shape number such as "12" turns it into "0",
    // and a shape number of zero into "1".
    inp.shapesource = strtointsafe(t.Shapeno) != 0 ? "0" : "1";
  }
}

// The selected trace's picture, under a name of its own in the user-files
// folder (made when missing), which other programs share; empty when none
// could be made.
std::string tQVRDatadefn::intakepicturename() const {
  // The folder is joined to the file name as it stands, so the option has to end with a path
  // delimiter.
  const std::string& folder = catalogueoptions.Userfilesfolder;
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, reserving the file in it
  // fails and the caller gets an empty name.
  if (!folder.empty()) std::filesystem::create_directories(NativePath(folder), ec);
  std::string name;
  // A picture of the shape alone: readable by others, as pictures are.
  if (!ReserveOwnFile(NativePath(folder + "__TMPSelected" + nowhhmmss(false)), ".jpg", name, nullptr, 0644)) return {};
  return name;
}

// Replaces the session's trace and shape by those of the file at `path`, takes the box sizes from
// it and copies the file to the customer's folder where that applies. The path is taken by value
// because the extension may be added to it.
void tQVRDatadefn::loadintaketrace(tintaketrace& t, std::string path) {
  if (!hasextension(path)) path += ".oma";
  if (!omafile) omafile = makeslot<tomafileobj>();
  if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *inpshapelist;
  omafile->clear();
  // No result is checked here; a file that gives no radii is noticed by the empty shape list
  // below.
  omafile->readomafile(path);
  omafile->omastrtolist();
  shape.clear();
  shape.extractradiilistfromomalist(omafile->omalist, true);
  std::string picture = intakepicturename();
  addsessionlog("Oma:" + path + "  " + picture);
  if (shape.count() == 0) {
    // The picture file was reserved before it was known whether there is a shape, so it is removed
    // again.
    erasefile(picture);
    // findintaketrace and finishintakeshape test the trace text to see whether there is a trace,
    // so a file without a shape must not leave its text behind.
    omafile->clear();
  } else {
    addsessionlog(picture.empty() ? "No jpeg: no picture file could be made" : "Make jpeg");
    if (!picture.empty()) shape.makejpeg(110, 110, 0, picture);
    omafile->omajpegfilename = picture;
    // Has to come before the sizes are read from the shape below.
    shape.findabed();
    inp.tracefilename = filenamepart(path);
    inp.framea = wholemillimetres(shape.a);
    inp.frameb = wholemillimetres(shape.b);
    inp.framedbl = wholemillimetres(shape.dbl);
  }
  addsessionlog(path + " ~ " + t.tracerfolder);
  // A trace from elsewhere is kept with the customer's traces. A library
  // trace loaded without any trace parameter has no customer folder to go to.
  if (t.tracefolder.empty() || (!t.tracerfolder.empty() && path.rfind(t.tracerfolder, 0) != 0)) return;
  const std::string target = safepath(t.tracefolder, filenamepart(path));
  std::error_code ec;
  std::filesystem::create_directories(t.tracefolder, ec);
  // An answer of -1 means the customer already has a trace of that name, which is left alone.
  // Neither that nor a copy error undoes the load: the shape stays in the session.
  const int code = copyfilebyblocks(path, target);
  if (code == -1)
    addsessionlog("Trace exists");
  else if (code != 0)
    addsessionlog("Error " + inttostrsafe(code) + " copying " + path + " " + target + " -1");
}

// Does for trace text sent with the order what loadintaketrace does for a file. The steps build on
// each other: decode the text, split it into lines, then extract the radii.
void tQVRDatadefn::loadintakebase64trace(tintaketrace& t) {
  if (!omafile) omafile = makeslot<tomafileobj>();
  if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *inpshapelist;
  omafile->omastrasbase64 = strtoansistring(t.Tracedata);
  omafile->decodebase64();
  omafile->omastrtolist();
  shape.clear();
  shape.extractradiilistfromomalist(omafile->omalist, true);
  std::string picture = intakepicturename();
  addsessionlog("Extract shape from omalist " + picture);
  // Without a shape the order's sizes and trace file name stay as they were.
  if (shape.count() == 0) {
    addsessionlog("No shape");
    erasefile(picture);
    return;
  }
  if (picture.empty())
    addsessionlog("No jpeg: no picture file could be made");
  else
    shape.makejpeg(110, 110, 0, picture);
  omafile->omajpegfilename = picture;
  addsessionlog("Set image:" + picture);
  shape.findabed();
  // Sent text has no file name of its own, so it is kept under the job reference.
  const std::string target = safepath(t.tracefolder, trimstr(inp.jobreference) + ".oma");
  if (target.empty()) {
    addsessionlog("Trace not kept: the reference \"" + inp.jobreference + "\" is not a plain file name");
  } else {
    inp.tracefilename = target;
    // A trace already kept under this reference is not overwritten, though the session goes on
    // with the shape just decoded.
    if (!fileexists(target)) {
      std::error_code ec;
      std::filesystem::create_directories(t.tracefolder, ec);
      if (!omafile->writeomafile(target)) addsessionlog("Cannot write " + target);
    }
  }
  inp.framea = wholemillimetres(shape.a);
  inp.frameb = wholemillimetres(shape.b);
  // A trace may carry no bridge width; the one entered in the order then stays.
  if (shape.dbl > 0) inp.framedbl = wholemillimetres(shape.dbl);
}

// Makes the shape from a radii text, unless the order names a library frame, whose shape comes
// from findintakelibraryframe.
void tQVRDatadefn::makeradiishape(tintaketrace& t, std::string_view radii) {
  const int source = strtointsafe(inp.shapesource);
  if (!inp.libframecode.empty() || !inp.libframedescrip.empty()) return;
  // Radii are used only while the source is empty, 0, 1 or 5; with source "2" the trace's shape is
  // left in place.
  if (radii.empty() || !(inp.shapesource.empty() || inp.shapesource == "5" || source == 0 || source == 1)) {
    // nothing to make
  } else {
    if (inp.shapesource.empty() || source == 0) inp.shapesource = "1";
    // Only a number that starts with 1 to 9 is kept: "12" stays, while an empty text or "07"
    // becomes 99, the number used here for a user shape.
    if (t.Shapeno.empty() || t.Shapeno[0] < '1' || t.Shapeno[0] > '9') {
      t.Shapeno = "99";
      inp.Shapeselected = 99;
    }
    if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
    tradiilist& shape = *inpshapelist;
    shape.clear();
    shape.loadfromradiistr(radii);
    shape.amendshape(strtointsafe(inp.framea), strtointsafe(inp.frameb));
    shape.findabed();
    shape.dbl = strtohundredths(inp.framedbl);
    // More than 100 mm cannot be a bridge width, so the text is taken to have been in hundredths
    // already: "18" gives 1800 and stays, "1800" gives 180000 and is brought back to 1800.
    if (shape.dbl > 10000) shape.dbl /= 100;
    // Needs the depth that findabed has just worked out.
    roundradiiheights(shape.b);
    if (dataobj) {
      if (!dataobj->UserShapelist) dataobj->UserShapelist = std::make_unique<tradiilist>();
      dataobj->UserShapelist->copyradii(&shape);
    }
  }
  // True only when no radii text was given, since the branch above fills an empty source. The
  // shape then comes from the trace that the ID named.
  if (!t.TraceID.empty() && inpshapelist && inpshapelist->a != 0 && inp.shapesource.empty()) {
    addsessionlog("User shape made from trace file");
    inp.shapesource = "1";
    t.Shapeno = "99";
    inp.Shapeselected = 99;
  }
}

// Rounds both fitting heights and sets direction code 3 for each one that changed.
void tQVRDatadefn::roundradiiheights(int32_t depth) {
  // Kept because the rounding overwrites the right height. A left height with the same text takes
  // over the right one's result, so an equal pair stays equal.
  const std::string right = inp.rht;
  if (roundheight(inp.rht, inp.rhtdircode, depth)) {
    inp.rhtdircode = 3;
    if (inp.lht == right) {
      inp.lht = inp.rht;
      inp.lhtdircode = 3;
    }
  }
  if (inp.lht != inp.rht && roundheight(inp.lht, inp.lhtdircode, depth)) inp.lhtdircode = 3;
}

void tQVRDatadefn::finishintakeshape(const tintaketrace& t) {
  const bool noshape = !inpshapelist || inpshapelist->count() == 0;
  // Shape 99 with neither radii nor trace text has nothing behind it and is withdrawn. A given
  // source of 5 is spared because its shape is made from the box sizes just below.
  if (inp.Shapeselected == 99 && t.givensource != 5 && noshape && (!omafile || omafile->omastr.empty())) {
    inp.Shapeselected = 0;
    inp.shapesource = "0";
  }
  // Tests the source as given, since inp.shapesource may have been rewritten by the earlier steps.
  if (t.givensource == 5 && noshape) {
    if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
    const int32_t dbl = strtohundredths(inp.framedbl);
    // Half sizes in hundredths: a width of 50 mm is 5000 and is passed as 2500.
    inpshapelist->makeabed(strtohundredths(inp.framea) / 2, strtohundredths(inp.frameb) / 2,
                           strtohundredths(inp.frameed) / 2, dbl, 128);
    inpshapelist->dbl = dbl;
  }
}

void tQVRDatadefn::findintakelibraryframe(int IWWidth, int IWHeight, bool& framefound) {
  framefound = false;
  if (!dataobj) return;
  tdataobj& d = *dataobj;
  if (d.Framedatalist.empty()) d.LoadFramelist();
  // Declared outside the loop because the matching frame is used after it.
  framedetaildefn frame;
  for (const std::string& line : d.Framedatalist) {
    frame.framedecode(line);
    const bool sizeandcolour =
        asciiequalnocase(trimstr(frame.incode), inp.libframecode) && frame.ineye == inp.libframeeye &&
        frame.indbl == inp.libframedbl &&
        (frame.incolourcode == inp.libframecolourcode ||
         asciiequalnocase(frame.incolourdescrip, inp.libframecolourdescrip));
    // An OPC match is enough by itself, whatever the eye size, bridge or colour; otherwise code,
    // eye and bridge must agree along with the colour code or the colour description. The first
    // match in the list wins.
    const bool byopc = !inp.LibFrameOPC.empty() && asciiequalnocase(trimstr(frame.inOPC), inp.LibFrameOPC);
    if (sizeandcolour || byopc) {
      framefound = true;
      break;
    }
  }
  if (!framefound) {
    // An unknown frame still gets a description to show: its code.
    if (inp.libframedescrip.empty()) inp.libframedescrip = inp.libframecode;
    return;
  }
  // After an OPC match these may differ from what the order held, and the shape data below is
  // looked up by them.
  inp.libframeeye = frame.ineye;
  inp.libframedbl = frame.indbl;
  fillfromframe(inp, frame);
  inp.frametype = frame.inframetype;
  inp.frametypecode = strtoframetype(frame.inframetype);
  inp.GenericFrame = frame.indescrip.find('?') != std::string::npos;

  frameshapedetaildefn shapeline;
  // A frame without shape data still counts as found; the order's sizes and picture are left
  // alone.
  if (!d.ReadShapedata(trimstr(inp.libframecode), inp.libframeeye, inp.libframedbl, shapeline)) return;
  if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
  tradiilist& shape = *inpshapelist;
  shape.copyradii(&shapeline.inradiilist);
  if (shape.a == 0) shape.findabed();
  inp.framea = wholemillimetres(shape.a);
  inp.frameb = wholemillimetres(shape.b);
  inp.framedbl = wholemillimetres(shape.dbl);
  std::string picture =
      safepath(catalogueoptions.Userfilesfolder,
               Usersessiondata->UniqueWorkfileid + trimstr(inp.libframecode) + inp.libframeeye + inp.libframedbl + ".jpg");
  if (picture.empty()) {
    addsessionlog("No frame picture: \"" + inp.libframecode + "\" is not a plain file name");
    return;
  }
  // The name is built from the same parts for the same frame, so an earlier picture may still
  // stand there.
  erasefile(picture);
  if (!omafile) omafile = makeslot<tomafileobj>();
  shape.makejpeg(IWWidth, IWHeight, 0, picture);
  omafile->omajpegfilename = picture;
}

}  // namespace brevanth
