// Fuzz target of the VCA record reader: the input is the bytes of a record
// file. It is split as text and as bytes, its traces are read in every form
// (radii and heights, both eyes, checking on and off), checked, written back
// and read again, its drill lines decoded, edited and drawn, and its tag set
// edited, its traces transformed, its blocking values recomputed and a
// device record built from it; the input also goes through the hex and
// Base64 decoders, the trace codecs and the surfacing-results row decoders
// directly. The only check is that nothing crashes, hangs or
// trips a sanitizer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/labfiles/quellbrand.h"
#include "lenscalc/labfiles/quellbranddefn.h"
#include "lenscalc/output/omaoutput.h"
#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/drilllist.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/tracecoding.h"
#include "lenscalc/vca/omafile.h"
#include "platform/canvas.h"

// Turns one fuzz input into two record objects, text filled through ansistringtostr and raw
// through the byte members, and drives the readers, editors and decoders from them. The helpers
// share no state except the record or line list passed to them, and drop nearly all results. Order
// matters in the entry point: the helpers that only read text.omalist run before tagedits, which
// changes that record in place. transforms works on its own copy of raw, so raw can be reused
// afterwards for the hex and Base64 calls. fuzztokens returns a pointer to a function-local
// static, valid until the process exits.
const std::vector<std::string>* fuzztokens() {
  static const std::vector<std::string> tokens = {
      "\r\n",    "\r\n",    "\r\n",    ";",         ";",          ";",         "=",
      "|",       "\x1c",    "\x1d",    "\x1e",      "\x1b",       "\x80",      "0",
      "1",       "2",       "3",       "4",         "5",          "9",         "-",
      ".",       ",",       "TRCFMT=", "TRCFMT=1;", "TRCFMT=3;",  "TRCFMT=4;", "TRCFMT=B;",
      "ZFMT=1;", "ZFMT=3;", ";E;R;F",  ";U;L;F",    ";E;L",       ";U;R;P",    "R=",
      "A=",      "Z=",      "ZA=",     "2500;",     "12;",        "400;",      "DBL=",
      "CIRC=",   "HBOX=",   "FTYP=",   "ETYP=",     "_PDOFFSET=", "DRILL=",    "DRILLE=",
      "R;",      "L;",      "B;",      "C;",        "EN;",        "ET;",       "-23.40;",
      "5,10;",   "1.40;",   "REQ=FIL", "JOB=",      "SPH=-1,25;", "CRC=",      "\0"};
  return &tokens;
}

namespace brevanth {
namespace {

// Both trcfmt values run with fresh lists, so nothing read in the first pass can hide a failure in
// the second.
void readtraces(const StringList& list, bool checking) {
  for (bool trcfmt : {true, false}) {
    tradiilist shape, right, left;
    shape.checkinggoodtrace = checking;
    shape.extractradiilistfromomalist2(list, &right, &left, trcfmt);
    // Nothing checks first that the extraction found an eye, so goodtrace also meets the lists
    // that a record without traces leaves behind.
    right.goodtrace();
    left.goodtrace();
    shape.extractframedata(list);
    StringList rightangles, leftangles;
    shape.extractanglelistfromomalist2(list, rightangles, leftangles, trcfmt);

    // Written back and read again, as the exchange files do.
    StringList copy = list;
    // The traces go into a copy because the second trcfmt pass must start from the same record.
    shape.passradiilisttoomalist2(copy, &right, &left, trcfmt);
    tradiilist again;
    again.extractradiilistfromomalist(copy, trcfmt);

    // Drawn small, holes and all.
    static TBitmapImage image(48, 40);
    // checking also selects polygon drawing and the 1 or 0 given to drawshape, so the two calls
    // from the entry point cover both ways of drawing.
    shape.polygondraw = checking;
    shape.drawcross = true;
    shape.drawcentring = true;
    shape.adddrawedgedata(45, 2500, 255);
    shape.drawshape(image.Canvas(), 48, 40, checking ? 1 : 0, true);
  }
}

// Every line of the record is decoded, not just the drill lines, so the decoder also meets other
// tags and broken text. The edits run one after another on the same object, each starting from
// what the last one left.
void drilllines(const StringList& list) {
  tdrilllist holes;
  for (const std::string& line : list) {
    drilllinedefn d;
    d.decodedrill(line);
    d.encodedrill();
    d.mirror();
    d.movedrill(100, 200, 300, 400);
    d.toDrillE();
    d.fromDrillE();
    // The line is collected as it was read, not as edited above, so mirrordrilllines does its own
    // decoding of raw input.
    holes.drilllines.push_back(line);
  }
  holes.mirrordrilllines();
}

void tagedits(tomafileobj& record) {
  record.checkvalidtrace();
  record.lastvalidtracemess();
  record.goodtrace(true);
  record.HasBeenMirrored();
  record.deduceframetype();
  record.numberofpoints();
  record.traceformat();
  record.zformat();
  record.IsPattern();
  StringList visual;
  record.makevisuallist(&visual);
  StringList drills;
  record.extractdrilllines(&drills);
  record.ValidateSeparators();
  record.todrille();
  // drills was filled before todrille ran, so this puts the earlier lines back into a record that
  // has been converted since.
  record.loaddrilllines(&drills);
  record.keeptracedata(true);
  record.removezdata();
  record.removecrc();
  record.removetracedata(true);
  record.listtoomastr();
}

void transforms(const tomafileobj& original) {
  tomafileobj record = original;
  StringList copy;
  record.omafileasascii(&copy, true, 50, true);
  record.evenformat(&copy);
  record.RecalcBoxAndCirc(copy);
  record.MakeMirror();
  record.docalchboxvbox();
  record.recalcglazeblocking(true);
  record.setocht(false);

  static const StringList tags = {"SPH;CYL;AX",
                                  "LTYPE",
                                  "LTYP;IPD;NPD;OCHT;SEGHT",
                                  "KPRVM;RPRVM",
                                  "GAX;PRVM;PRVA;LNAM;SBSGUP;SBOCUP;LMATID",
                                  "DRILL;ENGMARK"};
  // The variants are opposites: variant 0 uses "1;400;U;B;F" with the on flags false and the !on
  // flags true, variant 1 uses "3;100;E;B;F" with both groups reversed. A new flag belongs in one
  // of the groups so that both its values are run.
  for (int variant = 0; variant < 2; ++variant) {
    ttrcfmtsetting tf, zf;
    tf.decodetrcfmtstr(variant ? "3;100;E;B;F" : "1;400;U;B;F");
    zf.decodetrcfmtstr("1;100;E;B;F");
    tomaoutputobj device;
    device.setoutput(&tf, &zf, variant == 1, false, &tags);
    const bool on = variant == 1;
    device.MirrorGlazing = device.SendNearasfar = device.SendExcessPrism = on;
    device.SendUptoMaxPrism = device.SegVertRev = device.PrisminRadians = on;
    device.BanLohZeroAxis = device.minuscyl = device.BriotAxcell = device.LimitLnam = on;
    device.SendExecasSV = device.UsePalBlocking = device.SendExact = !on;
    device.UseDefaultLMatid = !on;
    device.IgnoreZ = !on;
    device.radiicompensation = 50;
    device.bevelcompensation = 0.5;
    device.MaxTransmitPrism = 200;
    device.UseMacroObj->d[0] = {'O', 1490, 1510, 12, "", 70, ""};
    StringList out;
    record.createoutputfile(device, out);
  }

  record.upsize(50);
  record.altertrcfmt(100, true);
  // The sizes are the record's own HBOX and VBOX text, so malformed numbers reach addcircle.
  record.addcircle(record.findvalue("HBOX"), record.findvalue("VBOX"), "1;100;E;B;F");
}

void surfacingrows(const StringList& lines) {
  QuellbrandDefn row;
  for (const std::string& line : lines) {
    row.decode(line);
    row.decode2(line);
    row.keydecode(line);
    // The key is built from the fields as keydecode, the last of the three decoders, left them.
    QBObj::makeQBkey2(row.framechange(), row.Sph, row.Cyl, row.Axis, row.OrdPD, row.OrdHt,
                      row.OverallAdd);
    QBObj::xmakeQBkey(row.framechange(), row.Sph, row.Cyl, row.OrdPD, row.OverallAdd);
  }
}

void codecs(std::string_view bytes) {
  std::vector<int32_t> values;
  const std::string raw = unescapetracebytes(bytes);
  decodebinarytrace(raw, 100000, values);
  decodepackedtrace(raw, values);
  decodejtstrace(raw, 100000, values);
  decodeasciitrace(bytes, values);
  const std::string back = escapetracebytes(encodebinarytrace(values));
  // Emptied so that the round trip decodes into a fresh vector; the steps then undo the encoding
  // in reverse order, unescaping before decoding.
  values.clear();
  decodebinarytrace(unescapetracebytes(back), 100000, values);
}

}  // namespace
}  // namespace brevanth

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanth;
  // Bounds the work of one run: 16384 bytes are still processed, 16385 are skipped.
  if (size > 16384) return 0;
  // Built with an explicit length, so zero bytes inside the input are kept.
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  tomafileobj text;
  text.omastr = ansistringtostr(bytes);
  text.omastrtolist();
  tomafileobj raw;
  raw.omastrasansi = bytes;
  raw.ansiomastrtolist();

  readtraces(text.omalist, false);
  readtraces(text.omalist, true);
  drilllines(text.omalist);
  transforms(raw);
  surfacingrows(text.omalist);
  tagedits(text);

  raw.omastrashex = bytes;
  raw.decodehex();
  raw.encodehex();
  raw.omastrasbase64 = bytes;
  raw.decodebase64();
  raw.encodebase64();
  codecs(bytes);
  return 0;
}
